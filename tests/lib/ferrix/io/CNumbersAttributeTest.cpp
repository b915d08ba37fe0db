#include "io/CNumbersAttribute.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

using namespace ferrix::io;
using namespace ferrix::core;
using ferrix::video::SColor;
using ferrix::video::SColorf;

TEST(CNumbersAttributeTest, TextPicksNumbersOutOfAnySeparators)
{
    const struct
    {
        const char* text;
        vector3df expected;
    } cases[] = {
        {"1, 2, 3", {1, 2, 3}},
        {"(1;2;3)", {1, 2, 3}},
        {"x1y2z3", {1, 2, 3}},
        {"1e5 2", {100000, 2, 0}},
        {"1e-05, 2, 3", {0.00001f, 2, 3}},
        {"1.5E3,-.5", {1500, -0.5f, 0}},
        {"1 2 3 4 5", {1, 2, 3}},
        {"", {0, 0, 0}},
        {"abc", {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        CVector3DAttribute attribute("v", vector3df(9, 9, 9), false);
        attribute.setString(c.text);
        EXPECT_EQ(attribute.getVector3d(), c.expected);
    }
}

TEST(CNumbersAttributeTest, FloatTextRoundTripsExactly)
{
    const float values[] = {0.1f,  1e-5f, 3.14159265f, -1234567.9f,
                            1e30f, -0.0f, 16777217.0f, std::numeric_limits<float>::denorm_min()};
    for (float value : values)
    {
        CVector2DAttribute out("v", vector2df(value, -value), false);
        CVector2DAttribute in("v", vector2df(), false);
        in.setString(out.getStringW().c_str());
        EXPECT_EQ(in.getVector2d().x, value) << out.getString();
        EXPECT_EQ(in.getVector2d().y, -value) << out.getString();
    }
    EXPECT_EQ(CVector3DAttribute("v", vector3df(1, 0.5f, -2), false).getString(), "1, 0.5, -2");
    EXPECT_EQ(CRectAttribute("r", recti(0, 0, 640, 480), false).getString(), "0, 0, 640, 480");
}

TEST(CNumbersAttributeTest, ShapesReadAndWriteAcrossKinds)
{
    CPosition2DAttribute position("p", position2di(10, 20), false);
    EXPECT_EQ(position.getRect(), recti(10, 20, 10, 20));
    position.setString("3.9, -3.9");
    EXPECT_EQ(position.getPosition(), position2di(3, -3));

    CRectAttribute rect("r", recti(), false);
    rect.setString("10, 20");
    EXPECT_EQ(rect.getRect(), recti(10, 20, 0, 0));

    CBBoxAttribute box("b", aabbox3df(1, 2, 3, 4, 5, 6), false);
    const matrix4 m = box.getMatrix();
    EXPECT_FALSE(m.getDefinitelyIdentityMatrix());
    EXPECT_EQ(m[5], 6.0f);
    EXPECT_EQ(m[6], 0.0f);
    EXPECT_EQ(m[10], 1.0f);
    box.setVector4d(vector4d<float>(1, 2, 3, 4));
    EXPECT_EQ(box.getBBox(), aabbox3df(1, 2, 3, 4, 0, 0));

    CVector3DAttribute v("v", vector3df(1, 2, 3), false);
    EXPECT_EQ(v.getMatrix().getTranslation(), vector3df(1, 2, 3));

    CQuaternionAttribute q("q", quaternion(1, 2, 3, 4), false);
    EXPECT_EQ(q.getPlane(), plane3df(vector3df(1, 2, 3), 4));
    CPlaneAttribute plane("p", plane3df(vector3df(0, 1, 0), 5), false);
    EXPECT_EQ(plane.getQuaternion(), quaternion(0, 1, 0, 5));

    CVector3DIAttribute vi("vi", vector3di(), false);
    vi.setInt(7);
    EXPECT_EQ(vi.getVector3di(), vector3di(7, 7, 7));
    vi.setFloat(2.5f);
    EXPECT_EQ(vi.getVector3di(), vector3di(2, 2, 2));
    vi.setVector2d(vector2df(1.9f, -1.9f));
    EXPECT_EQ(vi.getVector3di(), vector3di(1, -1, 0));

    CTriangleAttribute triangle("t", triangle3df(), false);
    triangle.setTriangle(triangle3df(vector3df(1, 2, 3), vector3df(4, 5, 6), vector3df(7, 8, 9)));
    EXPECT_EQ(triangle.getFloatArray()[8], 9.0f);
}

TEST(CNumbersAttributeTest, ColoursPackClampAndUseHexText)
{
    CColorfAttribute colorf("c", SColorf(2, -1, 0.5f, 1), false);
    const SColor clamped = colorf.getColor();
    EXPECT_EQ(clamped.getRed(), 255u);
    EXPECT_EQ(clamped.getGreen(), 0u);
    EXPECT_EQ(clamped.getBlue(), 127u);
    EXPECT_EQ(clamped.getAlpha(), 255u);

    CColorAttribute color("c", SColor(255, 255, 0, 0), false);
    EXPECT_EQ(color.getInt(), 65535);
    EXPECT_EQ(color.getStringW(), L"ffff0000");
    color.setString("80ff0000");
    EXPECT_EQ(color.getColor(), SColor(128, 255, 0, 0));
    EXPECT_EQ(color.getStringW(), L"80ff0000");
    EXPECT_EQ(color.getString().substr(0, 9), "1, 0, 0, ");
    color.setBool(true);
    EXPECT_EQ(color.getColor(), SColor(1, 0, 0, 0));
    color.setString("zz");
    EXPECT_EQ(color.getColor(), SColor(0, 0, 0, 0));

    CVector4DIAttribute ints("i", vector4d<int>(), false);
    ints.setColor(SColor(40, 10, 20, 30));
    EXPECT_EQ(ints.getColor(), SColor(40, 10, 20, 30));
}

TEST(CNumbersAttributeTest, QuaternionAndMatrixConvert)
{
    CQuaternionAttribute q("q", quaternion(0, 0, 0.70710678f, 0.70710678f), false);
    const matrix4 rotation = q.getMatrix();
    EXPECT_NEAR(rotation[1], -1.0f, 1e-6f);
    EXPECT_NEAR(rotation[4], 1.0f, 1e-6f);
    CMatrixAttribute m("m", rotation, false);
    const quaternion back = m.getQuaternion();
    EXPECT_NEAR(back.z, 0.70710678f, 1e-6f);
    EXPECT_NEAR(back.w, 0.70710678f, 1e-6f);
}

}  // namespace
