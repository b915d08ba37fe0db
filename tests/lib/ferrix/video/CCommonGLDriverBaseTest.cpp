#include "video/CCommonGLDriverBase.h"

#include "ferrix/core/matrixBuilders.h"
#include "support/video/GLDriverFixture.h"

#include <gtest/gtest.h>

namespace
{

using namespace ferrix::video;
using ferrix::core::rect;
using ferrix::core::s32;
using testing_support::GLDriverFixture;

TEST(CCommonGLDriverBaseTest, ScreenAreasBecomeGLWindowCoordinates)
{
    GLDriverFixture f(320, 480);
    ASSERT_TRUE(f.ready());
    s32 x = -1;
    s32 y = -1;
    s32 width = -1;
    s32 height = -1;
    ASSERT_TRUE(
        f.driver->fixUpScreenArea(rect<s32>(10, 20, 110, 70), x, y, width, height, false, false));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 410);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 50);
    // Empty areas only where allowed.
    EXPECT_FALSE(
        f.driver->fixUpScreenArea(rect<s32>(10, 20, 10, 70), x, y, width, height, false, false));
    EXPECT_TRUE(
        f.driver->fixUpScreenArea(rect<s32>(10, 20, 10, 70), x, y, width, height, true, false));
}

TEST(CCommonGLDriverBaseTest, OrthographicProjectionsMapDepthToGLClipRange)
{
    GLDriverFixture f(64, 32);
    ASSERT_TRUE(f.ready());
    ferrix::core::matrix4 m =
        ferrix::core::buildProjectionMatrixOrtho(0.0f, 64.0f, 32.0f, 0.0f, -1.0f, 1.0f);
    f.driver->fixUpProjectionMatrix(m);
    // Clip z of a point at depth z: m[10] · z + m[14].
    EXPECT_FLOAT_EQ(m[10] * -1.0f + m[14], -1.0f);
    EXPECT_FLOAT_EQ(m[10] * 1.0f + m[14], 1.0f);
    EXPECT_FALSE(m.isIdentity());
}

}  // namespace
