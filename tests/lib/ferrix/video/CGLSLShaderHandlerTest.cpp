#include "ferrix/video/CGLSLShaderHandler.h"

#include "support/CapturingLogger.h"
#include "support/video/GLDriverFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace ferrix::video;
using ferrix::core::u32;

TEST(CGLSLShaderHandlerTest, VersionStringsGiveVersionNumbers)
{
    const struct
    {
        const char* text;
        u32 version;
        const char* cut;
    } cases[] = {
        {"OpenGL ES GLSL ES 1.0.16", 100, "1.0.16"},
        {"OpenGL ES GLSL ES 1.00 build 1", 100, "1.00"},
        {"1.00", 100, "1.00"},
        {"2", 200, "2"},
        {"GLSL without a version", 0, "GLSL without a version"},
    };
    for (const auto& c : cases)
    {
        char cut[32];
        EXPECT_EQ(CGLSLShaderHandler::parseGLSLVersion(c.text, cut, sizeof(cut)), c.version)
            << c.text;
        EXPECT_STREQ(cut, c.cut);
    }
    EXPECT_EQ(CGLSLShaderHandler::parseGLSLVersion(nullptr), 0u);
}

TEST(CGLSLShaderHandlerTest, CheckPassesOnAnES2ContextAndFailsBelowGL2)
{
    testing_support::GLDriverFixture gl(16, 16);
    if (!gl.ready())
    {
        GTEST_SKIP() << "no headless OpenGL ES 2.0 context";
    }
    testing_support::CapturingLogger log;
    CGLSLShaderHandler handler;
    EXPECT_TRUE(handler.initShaderHandler(nullptr));
    EXPECT_FALSE(handler.doVersionCheck(110, gl.driver->getGLCalls()));
    EXPECT_EQ(handler.getGLSLVersion(), 0u);
    ASSERT_TRUE(handler.doVersionCheck(200, gl.driver->getGLCalls()));
    EXPECT_GE(handler.getGLSLVersion(), 100u);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines[0].text.rfind("    GLSL|ES version: ", 0), 0u);
}

}  // namespace
