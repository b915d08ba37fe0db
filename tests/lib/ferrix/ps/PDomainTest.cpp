#include "ferrix/ps/PDomain.h"

#include "ferrix/ps/PDBox.h"
#include "ferrix/ps/PDCylinder.h"
#include "ferrix/ps/PDSphere.h"
#include "ferrix/ps/PSRandom.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ferrix;
using core::vector3df;

namespace
{

void expectNear(const vector3df& a, const vector3df& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

/// A quarter turn about z (x to y) followed by a move.
core::CMatrix4<float> turnedAndMoved(const vector3df& move)
{
    core::CMatrix4<float> m;
    m[0] = 0.0f;
    m[1] = 1.0f;
    m[4] = -1.0f;
    m[5] = 0.0f;
    m.setTranslation(move);
    return m;
}

}  // namespace

TEST(PDBox, CornersInAnyOrderAndAMoveThatForgetsTheirOffset)
{
    ps::PDBox box(vector3df(3, -1, 2), vector3df(1, 1, 6));
    expectNear(box.minCorner, {1, -1, 2}, "min");
    expectNear(box.maxCorner, {3, 1, 6}, "max");
    EXPECT_EQ(box.size(), 2.0f + 2.0f + 4.0f);
    EXPECT_TRUE(box.within({1, 1, 6}));
    EXPECT_FALSE(box.within({0.9f, 0, 3}));

    // Rebuilt around its own origin: the offset of the corners is gone.
    box.transform(core::CMatrix4<float>());
    expectNear(box.minCorner, {-1, -1, -2}, "rebuilt min");
    expectNear(box.maxCorner, {1, 1, 2}, "rebuilt max");
    EXPECT_EQ(box.size(), 8.0f);

    // A turned box draws along turned edges.
    ps::PDBox turned(2, 4, 6);
    turned.transform(turnedAndMoved({10, 0, 0}));
    expectNear(turned.edgeX, {0, 2, 0}, "edge x");
    expectNear(turned.edgeY, {-4, 0, 0}, "edge y");
    expectNear(turned.minCorner, {12, -1, -3}, "turned min");
    ps::PSRandom random;
    for (int i = 0; i < 100; ++i)
    {
        const vector3df p = turned.generate(random);
        ASSERT_TRUE(p.x >= 8 - 1e-4f && p.x <= 12 + 1e-4f && p.y >= -1 - 1e-4f &&
                    p.y <= 1 + 1e-4f && std::fabs(p.z) <= 3 + 1e-4f);
    }
}

TEST(PDSphere, ShellBetweenRadiiGivenInEitherOrder)
{
    const ps::PDSphere shell(vector3df(1, 0, 0), 3.0f, 2.0f);
    EXPECT_EQ(shell.outerRadius, 3.0f);
    EXPECT_EQ(shell.innerRadius, 2.0f);
    EXPECT_FALSE(shell.thinShell);
    EXPECT_NEAR(shell.size(), 4.0 / 3.0 * core::PI64 * (27 - 8), 1e-2);
    EXPECT_TRUE(shell.within({3.5f, 0, 0}));
    EXPECT_FALSE(shell.within({2.5f, 0, 0}));
    ps::PSRandom random;
    for (int i = 0; i < 1000; ++i)
    {
        const float d = shell.generate(random).getDistanceFrom({1, 0, 0});
        ASSERT_TRUE(d >= 2.0f - 1e-4f && d <= 3.0f + 1e-4f) << d;
    }
    const ps::PDSphere thin(vector3df(0, 0, 0), 2.0f, 2.0f);
    EXPECT_TRUE(thin.thinShell);
    EXPECT_NEAR(thin.size(), 4.0 * core::PI64 * 4.0, 1e-3);
    EXPECT_NEAR(thin.generate(random).getLength(), 2.0f, 1e-5f);

    // Only the translation of a matrix moves a sphere.
    ps::PDSphere moved(vector3df(0, 0, 0), 1.0f, 0.0f);
    moved.transform(turnedAndMoved({0, 5, 0}));
    expectNear(moved.center, {0, 5, 0}, "centre");
    EXPECT_EQ(moved.outerRadius, 1.0f);
}

TEST(PDCylinder, AlongYAroundTheOriginAndTurnedAndMovedWithTheWorld)
{
    ps::PDCylinder cylinder(4.0f, 1.0f);
    expectNear(cylinder.basePoint, {0, -2, 0}, "base");
    expectNear(cylinder.axis, {0, 4, 0}, "axis");
    expectNear(cylinder.radialU, {1, 0, 0}, "u");
    expectNear(cylinder.radialV, {0, 0, 1}, "v");
    EXPECT_NEAR(cylinder.size(), core::PI64 * 4.0, 1e-4);
    EXPECT_TRUE(cylinder.within({0.5f, 1.9f, 0.5f}));
    EXPECT_FALSE(cylinder.within({0.0f, 2.1f, 0.0f}));
    EXPECT_FALSE(cylinder.within({0.8f, 0.0f, 0.8f}));

    // Turned a quarter about z the axis lies along -x; the move is applied like the box's.
    cylinder.transform(turnedAndMoved({3, 1, -2}));
    expectNear(cylinder.basePoint, {5, 1, -2}, "turned base");
    expectNear(cylinder.axis, {-4, 0, 0}, "turned axis");
    EXPECT_TRUE(cylinder.within({3, 1.5f, -2}));
    EXPECT_FALSE(cylinder.within({0, 1, -2}));
    ps::PSRandom random;
    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_TRUE(cylinder.within(cylinder.generate(random)));
    }
    // A second placement starts again from the cylinder's own space.
    cylinder.transform(core::CMatrix4<float>());
    expectNear(cylinder.basePoint, {0, -2, 0}, "replaced base");

    const ps::PDCylinder flat(0.0f, 1.0f);
    EXPECT_EQ(flat.invAxisLengthSq, 0.0f);
    expectNear(flat.radialU, {1, 0, 0}, "flat u");
}

TEST(PDomain, CopiesKeepTheirClassAndFields)
{
    ps::PDSphere sphere(vector3df(1, 2, 3), 4.0f, 1.0f);
    ps::PDCylinder cylinder(2.0f, 0.5f);
    ps::PDBox box(1, 2, 3);
    for (const ps::PDomain* domain :
         {static_cast<ps::PDomain*>(&sphere), static_cast<ps::PDomain*>(&cylinder),
          static_cast<ps::PDomain*>(&box)})
    {
        const std::unique_ptr<ps::PDomain> copy = domain->copy();
        EXPECT_EQ(copy->getType(), domain->getType());
        EXPECT_EQ(copy->size(), domain->size());
        ps::PSRandom a;
        ps::PSRandom b;
        expectNear(copy->generate(a), domain->generate(b), "same draw");
    }
}
