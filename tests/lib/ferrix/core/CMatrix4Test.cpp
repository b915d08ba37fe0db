#include "ferrix/core/CMatrix4.h"

#include "core/mathTestSupport.h"
#include "ferrix/core/quaternion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using ferrix::core::aabbox3df;
using ferrix::core::IdentityMatrix;
using ferrix::core::matrix4;
using ferrix::core::u32;
using ferrix::core::vector3df;
using math_test::generalMatrix;
using math_test::near;

matrix4 identityValuedWithoutFlag()
{
    matrix4 m;
    m[0] = 1.0f;  // a write clears the flag even when the value stays the identity's
    return m;
}

matrix4 translation(const vector3df& t)
{
    matrix4 m;
    m.setTranslation(t);
    return m;
}

matrix4 scale(const vector3df& s)
{
    matrix4 m;
    m.setScale(s);
    return m;
}

matrix4 diagonal(float first)
{
    matrix4 m(matrix4::EM4CONST_NOTHING);
    for (u32 i = 0; i < 16; ++i)
    {
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    }
    m[0] = first;
    return m;
}

TEST(CMatrix4Test, EqualityUsesTheFlagAsAShortcutOnly)
{
    struct Case
    {
        std::string name;
        matrix4 lhs;
        matrix4 rhs;
        bool equal;
    };
    const std::vector<Case> cases = {
        {"both flagged", matrix4(), IdentityMatrix, true},
        {"flagged and identity values", matrix4(), identityValuedWithoutFlag(), true},
        {"flagged and other values", matrix4(), translation({1, 0, 0}), false},
        {"equal elements", translation({1, 2, 3}), translation({1, 2, 3}), true},
        {"one element differs", translation({1, 2, 3}), translation({1, 2, 4}), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.lhs == c.rhs, c.equal);
        EXPECT_EQ(c.rhs == c.lhs, c.equal);
    }
    EXPECT_FALSE(identityValuedWithoutFlag().getDefinitelyIdentityMatrix());
    EXPECT_TRUE(identityValuedWithoutFlag().isIdentity());
}

TEST(CMatrix4Test, FlagIsSetByIdentityCarriedByCopiesAndClearedByWrites)
{
    const matrix4 flagged;
    matrix4 inverted = flagged;
    ASSERT_TRUE(inverted.makeInverse());
    const matrix4 general = generalMatrix();
    struct Case
    {
        std::string name;
        matrix4 m;
        bool flag;
    };
    const std::vector<Case> cases = {
        {"default constructor", matrix4(), true},
        {"IdentityMatrix", IdentityMatrix, true},
        {"nothing constructor", matrix4(matrix4::EM4CONST_NOTHING), false},
        {"copy", matrix4(flagged, matrix4::EM4CONST_COPY), true},
        {"transpose", flagged.getTransposed(), true},
        {"transposed constructor", matrix4(flagged, matrix4::EM4CONST_TRANSPOSED), true},
        {"inverse constructor", matrix4(flagged, matrix4::EM4CONST_INVERSE), true},
        {"inverse transposed constructor", matrix4(flagged, matrix4::EM4CONST_INVERSE_TRANSPOSED),
         true},
        {"makeInverse", inverted, true},
        {"product of flagged", flagged * flagged, true},
        {"flagged times general", flagged * general, false},
        {"product of identity values", identityValuedWithoutFlag() * identityValuedWithoutFlag(),
         false},
        {"makeIdentity", matrix4(general).makeIdentity(), true},
        {"setTranslation", translation({0, 0, 0}), false},
        {"quaternion matrix", ferrix::core::quaternion().getMatrix(), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.m.getDefinitelyIdentityMatrix(), c.flag);
    }
}

TEST(CMatrix4Test, TransformVectUsesColumnsAsAxesAndTheLastOneAsTranslation)
{
    matrix4 m = translation({10, 20, 30});
    m[4] = 2.0f;  // y feeds x
    m[9] = 3.0f;  // z feeds y
    vector3df p(1, 2, 3);
    m.transformVect(p);
    EXPECT_EQ(p, vector3df(1 + 2 * 2 + 10, 2 + 3 * 3 + 20, 3 + 30));
    vector3df out;
    m.transformVect(out, vector3df(1, 0, 0));
    EXPECT_EQ(out, vector3df(11, 20, 30));
}

TEST(CMatrix4Test, ProductAppliesTheRightOperandFirst)
{
    const matrix4 t = translation({1, 0, 0});
    const matrix4 s = scale({2, 2, 2});
    vector3df p(1, 1, 1);
    (t * s).transformVect(p);
    EXPECT_EQ(p, vector3df(3, 2, 2));
    p.set(1, 1, 1);
    (s * t).transformVect(p);
    EXPECT_EQ(p, vector3df(4, 2, 2));

    const matrix4 a = generalMatrix();
    matrix4 b;
    b.setRotationDegrees(vector3df(-20, 45, 10));
    b.setTranslation(vector3df(-1, 0.5f, 3));
    vector3df viaProduct(0.5f, -2.0f, 3.0f);
    vector3df stepwise = viaProduct;
    (a * b).transformVect(viaProduct);
    b.transformVect(stepwise);
    a.transformVect(stepwise);
    EXPECT_TRUE(near(viaProduct, stepwise, 0.0001f));
    EXPECT_EQ(IdentityMatrix * a, a);
    EXPECT_EQ(a * IdentityMatrix, a);
}

TEST(CMatrix4Test, InverseUndoesTheMatrix)
{
    matrix4 projective = generalMatrix();
    projective[3] = 0.25f;
    projective[11] = -0.5f;
    for (const matrix4& m : {generalMatrix(), projective})
    {
        matrix4 inverse(matrix4::EM4CONST_NOTHING);
        ASSERT_TRUE(m.getInverse(inverse));
        EXPECT_FALSE(inverse.getDefinitelyIdentityMatrix());
        EXPECT_TRUE(near(m * inverse, identityValuedWithoutFlag()));
        EXPECT_TRUE(near(inverse * m, identityValuedWithoutFlag()));
        matrix4 inPlace = m;
        ASSERT_TRUE(inPlace.makeInverse());
        EXPECT_EQ(inPlace, inverse);
    }
}

TEST(CMatrix4Test, NearlySingularMatrixHasNoInverse)
{
    const matrix4 singular = diagonal(0.0000005f);
    matrix4 out = translation({7, 8, 9});
    const matrix4 untouched = out;
    EXPECT_FALSE(singular.getInverse(out));
    EXPECT_EQ(out, untouched);

    matrix4 inPlace = singular;
    EXPECT_FALSE(inPlace.makeInverse());
    EXPECT_EQ(inPlace, singular);

    for (const auto kind : {matrix4::EM4CONST_INVERSE, matrix4::EM4CONST_INVERSE_TRANSPOSED})
    {
        const matrix4 zeros(singular, kind);
        for (u32 i = 0; i < 16; ++i)
        {
            EXPECT_EQ(zeros[i], 0.0f) << "kind " << kind << " element " << i;
        }
        EXPECT_FALSE(zeros.getDefinitelyIdentityMatrix());
    }

    EXPECT_TRUE(diagonal(0.0000011f).getInverse(out));
    EXPECT_FLOAT_EQ(out[0], 1.0f / 0.0000011f);
}

TEST(CMatrix4Test, KindConstructorBuildsFromTheSource)
{
    const matrix4 src = generalMatrix();
    matrix4 inverse(matrix4::EM4CONST_NOTHING);
    ASSERT_TRUE(src.getInverse(inverse));
    EXPECT_EQ(matrix4(src, matrix4::EM4CONST_COPY), src);
    EXPECT_TRUE(matrix4(src, matrix4::EM4CONST_IDENTITY).getDefinitelyIdentityMatrix());
    const matrix4 transposed(src, matrix4::EM4CONST_TRANSPOSED);
    for (u32 r = 0; r < 4; ++r)
    {
        for (u32 c = 0; c < 4; ++c)
        {
            EXPECT_EQ(transposed[r + 4 * c], src[c + 4 * r]);
        }
    }
    EXPECT_EQ(matrix4(src, matrix4::EM4CONST_INVERSE), inverse);
    EXPECT_EQ(matrix4(src, matrix4::EM4CONST_INVERSE_TRANSPOSED), inverse.getTransposed());
}

TEST(CMatrix4Test, EulerRotationRoundTripsThroughDegrees)
{
    const std::vector<vector3df> angles = {{0, 0, 0},   {30, 0, 0},   {0, -45, 0},
                                           {0, 0, 120}, {10, 20, 30}, {-170, 80, 5}};
    for (const vector3df& a : angles)
    {
        SCOPED_TRACE(testing::PrintToString(a));
        matrix4 m;
        m.setRotationDegrees(a);
        EXPECT_TRUE(near(m.getRotationDegrees(), a, 0.01f));
        for (u32 i = 0; i < 3; ++i)
        {
            m[4 + i] *= 3.0f;  // scaling an axis leaves the angles alone
        }
        EXPECT_TRUE(near(m.getRotationDegrees(), a, 0.01f));
        EXPECT_TRUE(near(m.getScale(), vector3df(1, 3, 1)));
    }
}

TEST(CMatrix4Test, TransformBoxExGivesTheBoundsOfTheTransformedBox)
{
    matrix4 m;
    m.setRotationDegrees(vector3df(0, 0, 90));  // (x, y, z) -> (y, -x, z)
    m.setTranslation(vector3df(10, 0, 0));
    aabbox3df box(0, 0, 0, 2, 1, 1);
    m.transformBoxEx(box);
    EXPECT_TRUE(near(box.minEdge, vector3df(10, -2, 0)));
    EXPECT_TRUE(near(box.maxEdge, vector3df(11, 0, 1)));
}

}  // namespace
