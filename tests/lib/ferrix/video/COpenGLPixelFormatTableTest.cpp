#include "video/COpenGLPixelFormatTable.h"

#include "video/COpenGLExtensionSet.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

namespace
{

using namespace ferrix::video;

/// The GL formats of every S3TC format, as a context that takes them lists them.
constexpr ferrix::core::s32 S3TC_FORMATS[] = {
    GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT,
    GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT};

COpenGLPixelFormatTable tableFor(const char* extensions, bool programmable,
                                 std::span<const ferrix::core::s32> compressed = S3TC_FORMATS)
{
    COpenGLExtensionSet set;
    set.parse(extensions);
    COpenGLPixelFormatTable table;
    table.fill(set, programmable, compressed);
    return table;
}

struct FormatCase
{
    const char* extensions;
    bool programmable;
    E_PIXEL_FORMAT format;
    E_PIXEL_FORMAT texture;
    E_PIXEL_FORMAT renderTarget;
    ferrix::core::u32 renderBuffer;
};

TEST(COpenGLPixelFormatTableTest, SubstitutesFollowTheExtensions)
{
    const FormatCase cases[] = {
        // Without an RGBA8 extension, 8-bit targets become 16-bit ones.
        {"", true, EPF_R8G8B8A8, EPF_R8G8B8A8, EPF_R4G4B4A4, 0},
        {"", true, EPF_R8G8B8, EPF_R8G8B8, EPF_R5G6B5, 0},
        {"GL_OES_rgb8_rgba8", true, EPF_R8G8B8A8, EPF_R8G8B8A8, EPF_R8G8B8A8, GL_RGBA8_OES},
        {"GL_OES_rgb8_rgba8", true, EPF_R8G8B8, EPF_R8G8B8, EPF_R8G8B8, GL_RGB8_OES},
        {"GL_ARM_rgba8", true, EPF_R8G8B8, EPF_R8G8B8, EPF_R8G8B8A8, 0},
        // Compressed formats without their extension are made uncompressed.
        {"", true, EPF_COMPRESSED_RGBA_PVRTC_4BPP, EPF_R8G8B8A8, EPF_R4G4B4A4, 0},
        {"GL_IMG_texture_compression_pvrtc", true, EPF_COMPRESSED_RGB_PVRTC_2BPP,
         EPF_COMPRESSED_RGB_PVRTC_2BPP, EPF_R5G6B5, 0},
        // S3TC data is never converted: without the extension there is no texture of it.
        {"", true, EPF_COMPRESSED_RGB_S3TC_DXT1, EPF_UNKNOWN, EPF_R5G6B5, 0},
        {"GL_EXT_texture_compression_dxt1", true, EPF_COMPRESSED_RGBA_S3TC_DXT1,
         EPF_COMPRESSED_RGBA_S3TC_DXT1, EPF_R5G5B5A1, 0},
        {"GL_EXT_texture_compression_dxt1", true, EPF_COMPRESSED_RGBA_S3TC_DXT5, EPF_UNKNOWN,
         EPF_R4G4B4A4, 0},
        // No depth textures without the extension; depth render buffers always.
        {"", true, EPF_DEPTH16, EPF_UNKNOWN, EPF_DEPTH16, GL_DEPTH_COMPONENT16},
        {"GL_OES_depth_texture GL_OES_depth24", true, EPF_DEPTH24, EPF_DEPTH16, EPF_DEPTH24,
         GL_DEPTH_COMPONENT24_OES},
        {"GL_OES_packed_depth_stencil", true, EPF_DEPTH24_STENCIL8, EPF_UNKNOWN,
         EPF_DEPTH24_STENCIL8, GL_DEPTH24_STENCIL8_OES},
        {"", true, EPF_DEPTH24_STENCIL8, EPF_UNKNOWN, EPF_UNKNOWN, 0},
        // 8-bit stencil buffers always exist on ES 2.0; on ES 1.1 only with their extension.
        {"", true, EPF_STENCIL8, EPF_UNKNOWN, EPF_STENCIL8, GL_STENCIL_INDEX8},
        {"", false, EPF_STENCIL8, EPF_UNKNOWN, EPF_UNKNOWN, 0},
        {"GL_OES_stencil4", false, EPF_STENCIL8, EPF_UNKNOWN, EPF_STENCIL4, 0},
        {"GL_OES_stencil8", false, EPF_STENCIL1, EPF_UNKNOWN, EPF_STENCIL8, 0},
        // Only the IMG BGRA extension announced: recorded as the APPLE one, so BGRA stays.
        {"GL_IMG_texture_format_BGRA8888", true, EPF_B8G8R8A8, EPF_B8G8R8A8, EPF_R4G4B4A4, 0},
        {"", true, EPF_B8G8R8A8, EPF_R8G8B8A8, EPF_R4G4B4A4, 0},
        {"GL_OES_texture_float", true, EPF_RGBA16F, EPF_RGBA32F, EPF_R4G4B4A4, 0},
    };
    for (const FormatCase& c : cases)
    {
        const COpenGLPixelFormatTable table = tableFor(c.extensions, c.programmable);
        const SOpenGLPixelFormat& entry = table.get(c.format);
        const std::string label = std::string(getPixelFormatName(c.format)) + " with '" +
                                  c.extensions + (c.programmable ? "' on ES 2.0" : "' on ES 1.1");
        EXPECT_EQ(entry.TextureFormat, c.texture) << label;
        EXPECT_EQ(entry.RenderTargetFormat, c.renderTarget) << label;
        EXPECT_EQ(entry.RenderBufferFormat, c.renderBuffer) << label;
    }
}

TEST(COpenGLPixelFormatTableTest, AnnouncedS3TCThatTheContextDoesNotListMakesNoTexture)
{
    // As OpenGL ES 1.1 over Mesa: the extension is announced, the formats are not taken.
    const COpenGLPixelFormatTable table =
        tableFor("GL_EXT_texture_compression_s3tc", false, std::span<const ferrix::core::s32>());
    for (const E_PIXEL_FORMAT format :
         {EPF_COMPRESSED_RGB_S3TC_DXT1, EPF_COMPRESSED_RGBA_S3TC_DXT1,
          EPF_COMPRESSED_RGBA_S3TC_DXT3, EPF_COMPRESSED_RGBA_S3TC_DXT5})
    {
        EXPECT_EQ(table.get(format).TextureFormat, EPF_UNKNOWN) << getPixelFormatName(format);
        EXPECT_EQ(table.get(format).InternalFormat, 0u);
    }
    const COpenGLPixelFormatTable listed = tableFor("GL_EXT_texture_compression_s3tc", false);
    EXPECT_EQ(listed.get(EPF_COMPRESSED_RGBA_S3TC_DXT5).InternalFormat,
              static_cast<ferrix::core::u32>(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT));
}

TEST(COpenGLPixelFormatTableTest, BgraUploadDependsOnWhichExtension)
{
    const SOpenGLPixelFormat apple =
        tableFor("GL_APPLE_texture_format_BGRA8888", true).get(EPF_B8G8R8A8);
    EXPECT_EQ(apple.InternalFormat, static_cast<ferrix::core::u32>(GL_RGBA));
    EXPECT_EQ(apple.Format, static_cast<ferrix::core::u32>(GL_BGRA_EXT));
    const SOpenGLPixelFormat ext =
        tableFor("GL_EXT_texture_format_BGRA8888", true).get(EPF_B8G8R8A8);
    EXPECT_EQ(ext.InternalFormat, static_cast<ferrix::core::u32>(GL_BGRA_EXT));
    EXPECT_EQ(ext.Format, static_cast<ferrix::core::u32>(GL_BGRA_EXT));
}

TEST(COpenGLPixelFormatTableTest, UnknownFormatsGetTheEmptyEntry)
{
    const COpenGLPixelFormatTable table = tableFor("GL_OES_rgb8_rgba8", true);
    for (ferrix::core::u32 format : {ferrix::core::u32(EPF_UNKNOWN), 200u})
    {
        EXPECT_EQ(table.get(format).TextureFormat, EPF_UNKNOWN);
        EXPECT_EQ(table.get(format).RenderBufferFormat, 0u);
    }
}

}  // namespace
