#include "video/COpenGLExtensionSet.h"

#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace ferrix::video;

bool logged(const testing_support::CapturingLogger& logger, const std::string& text)
{
    for (const auto& line : logger.lines)
    {
        if (line.text == text)
        {
            return true;
        }
    }
    return false;
}

TEST(COpenGLExtensionSetTest, EveryNameCountsWithOrWithoutTrailingSpace)
{
    for (const char* text : {"GL_OES_depth24 GL_VENDOR_unknown GL_OES_rgb8_rgba8",
                             "GL_OES_depth24 GL_VENDOR_unknown GL_OES_rgb8_rgba8 "})
    {
        testing_support::CapturingLogger logger;
        COpenGLExtensionSet set;
        set.parse(text);
        EXPECT_TRUE(set.has(EGE_OES_DEPTH24)) << text;
        EXPECT_TRUE(set.has(EGE_OES_RGB8_RGBA8)) << text;
        EXPECT_EQ(set.count(), 2u) << text;
        // Unknown names are only logged, like the known ones.
        EXPECT_TRUE(logged(logger, "\tGL_VENDOR_unknown")) << text;
        EXPECT_TRUE(logged(logger, "\tGL_OES_rgb8_rgba8")) << text;
        EXPECT_EQ(logger.lines.size(), 4u) << text;
    }
}

TEST(COpenGLExtensionSetTest, NamesMatchExactlyAndNullLeavesTheSetEmpty)
{
    COpenGLExtensionSet set;
    set.parse(nullptr);
    EXPECT_EQ(set.count(), 0u);
    // Prefixes and case variants of a known name are other names.
    set.parse("GL_OES_depth GL_oes_depth24 GL_OES_depth240");
    EXPECT_EQ(set.count(), 0u);
}

TEST(COpenGLExtensionSetTest, ImgBgraIsRecordedAsTheAppleExtension)
{
    COpenGLExtensionSet set;
    set.parse("GL_IMG_texture_format_BGRA8888");
    EXPECT_FALSE(set.has(EGE_IMG_TEXTURE_FORMAT_BGRA8888));
    EXPECT_TRUE(set.has(EGE_APPLE_TEXTURE_FORMAT_BGRA8888));
}

TEST(COpenGLExtensionSetTest, NameTableFollowsTheEnumeration)
{
    const char* const* names = getStringsInternal(static_cast<E_GL_EXTENSION*>(nullptr));
    EXPECT_STREQ(names[EGE_ARB_MULTITEXTURE], "GL_ARB_multitexture");
    EXPECT_STREQ(names[EGE_OES_BLEND_EQUATION_SEPARATE], "GL_OES_blend_equation_separate");
    EXPECT_STREQ(names[EGE_EXT_TEXTURE_FILTER_ANISOTROPIC], "GL_EXT_texture_filter_anisotropic");
    EXPECT_EQ(EGE_OES_BLEND_EQUATION_SEPARATE, 364);
    EXPECT_STREQ(names[EGE_COUNT - 1], "GL_IMG_texture_format_BGRA8888");
    EXPECT_EQ(names[EGE_COUNT], nullptr);
}

}  // namespace
