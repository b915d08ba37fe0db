#include "video/COpenGLPixelFormatTable.h"

#include "video/COpenGLExtensionSet.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>

// The substitutes prefer the nearest format the context can store: 8-bit render targets only
// where an RGBA8 extension exists (16-bit ones otherwise), compressed formats fall back to
// uncompressed ones of the same channels where the CPU can decode them, float formats to the other
// float size, then to RGBA8.

namespace ferrix::video
{

namespace
{

constexpr core::u32 NO_UPLOAD = 0xFFFFFFFFu;

struct SEntryBuilder
{
    SOpenGLPixelFormat& entry;

    SEntryBuilder& formats(E_PIXEL_FORMAT texture, E_PIXEL_FORMAT renderTarget)
    {
        entry.TextureFormat = static_cast<core::u16>(texture);
        entry.RenderTargetFormat = static_cast<core::u16>(renderTarget);
        return *this;
    }
    SEntryBuilder& upload(core::u32 internalFormat, core::u32 format, core::u32 type)
    {
        entry.InternalFormat = internalFormat;
        entry.Format = format;
        entry.Type = type;
        return *this;
    }
    void renderBuffer(core::u32 format) { entry.RenderBufferFormat = format; }
};

/// The table being filled, entry by entry.
struct STable
{
    SOpenGLPixelFormat (&entries)[EPF_UNKNOWN];

    SEntryBuilder at(E_PIXEL_FORMAT format) const { return SEntryBuilder{entries[format]}; }
};

/// The 8-bit render targets the context offers, which most substitutes fall back to.
struct SColourTargets
{
    explicit SColourTargets(const COpenGLExtensionSet& ext)
        : rgb8(ext.has(EGE_OES_RGB8_RGBA8)),
          rgba8(rgb8 || ext.has(EGE_ARM_RGBA8)),
          rgba8Or4444(rgba8 ? EPF_R8G8B8A8 : EPF_R4G4B4A4),
          rgb8Target(rgb8 ? EPF_R8G8B8 : (ext.has(EGE_ARM_RGBA8) ? EPF_R8G8B8A8 : EPF_R5G6B5))
    {
    }

    bool rgb8;
    bool rgba8;
    E_PIXEL_FORMAT rgba8Or4444;
    E_PIXEL_FORMAT rgb8Target;
};

/// Uncompressed colour formats.
void fillColourFormats(const STable& table, const COpenGLExtensionSet& ext,
                       const SColourTargets& targets)
{
    table.at(EPF_L8)
        .formats(EPF_L8, targets.rgba8 ? EPF_R8G8B8A8 : EPF_R5G6B5)
        .upload(GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE);
    table.at(EPF_L16).formats(EPF_L8, targets.rgba8 ? EPF_R8G8B8A8 : EPF_R5G6B5);
    table.at(EPF_A8).formats(EPF_A8, EPF_R8G8B8A8).upload(GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE);
    table.at(EPF_A8L8)
        .formats(EPF_L8A8, targets.rgba8Or4444)
        .upload(NO_UPLOAD, NO_UPLOAD, NO_UPLOAD);
    table.at(EPF_L8A8)
        .formats(EPF_L8A8, targets.rgba8Or4444)
        .upload(GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE);
    table.at(EPF_R5G6B5)
        .formats(EPF_R5G6B5, EPF_R5G6B5)
        .upload(GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5)
        .renderBuffer(GL_RGB565);
    table.at(EPF_A4R4G4B4).formats(EPF_R4G4B4A4, EPF_R4G4B4A4);
    table.at(EPF_R4G4B4A4)
        .formats(EPF_R4G4B4A4, EPF_R4G4B4A4)
        .upload(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4)
        .renderBuffer(GL_RGBA4);
    table.at(EPF_A1R5G5B5).formats(EPF_R5G5B5A1, EPF_R5G5B5A1);
    table.at(EPF_R5G5B5A1)
        .formats(EPF_R5G5B5A1, EPF_R5G5B5A1)
        .upload(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1)
        .renderBuffer(GL_RGB5_A1);
    table.at(EPF_R8G8B8)
        .formats(EPF_R8G8B8, targets.rgb8Target)
        .upload(GL_RGB, GL_RGB, GL_UNSIGNED_BYTE)
        .renderBuffer(targets.rgb8 ? GL_RGB8_OES : 0);
    table.at(EPF_B8G8R8).formats(EPF_R8G8B8, targets.rgb8Target);
    table.at(EPF_A8R8G8B8).formats(EPF_R8G8B8A8, EPF_R8G8B8A8);

    const bool appleBgra = ext.has(EGE_APPLE_TEXTURE_FORMAT_BGRA8888);
    const bool extBgra = ext.has(EGE_EXT_TEXTURE_FORMAT_BGRA8888);
    SEntryBuilder bgra =
        table.at(EPF_B8G8R8A8)
            .formats(appleBgra || extBgra ? EPF_B8G8R8A8 : EPF_R8G8B8A8, targets.rgba8Or4444);
    if (appleBgra)
    {
        bgra.upload(GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE);
    }
    else if (extBgra)
    {
        bgra.upload(GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE);
    }
    table.at(EPF_R8G8B8A8)
        .formats(EPF_R8G8B8A8, targets.rgba8Or4444)
        .upload(GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE)
        .renderBuffer(targets.rgba8 ? GL_RGBA8_OES : 0);
    table.at(EPF_A8B8G8R8).formats(EPF_R8G8B8A8, targets.rgba8Or4444);

    const bool rev = ext.has(EGE_EXT_TEXTURE_TYPE_2_10_10_10_REV);
    SEntryBuilder packed = table.at(EPF_A2B10G10R10)
                               .formats(rev ? EPF_A2B10G10R10 : EPF_R8G8B8A8,
                                        targets.rgba8 ? EPF_R8G8B8A8 : EPF_R5G5B5A1);
    if (rev)
    {
        packed.upload(GL_RGBA, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV_EXT);
    }
}

/// S3TC formats where the context takes them, else none (nothing converts S3TC data); PVRTC
/// formats, or the uncompressed formats of their channels (decoded on the CPU).
void fillCompressedFormats(const STable& table, const COpenGLExtensionSet& ext,
                           const SColourTargets& targets, std::span<const core::s32> compressed)
{
    const auto taken = [compressed](core::u32 glFormat)
    {
        return std::find(compressed.begin(), compressed.end(), static_cast<core::s32>(glFormat)) !=
               compressed.end();
    };
    const bool dxt1 =
        ext.has(EGE_EXT_TEXTURE_COMPRESSION_DXT1) || ext.has(EGE_EXT_TEXTURE_COMPRESSION_S3TC);
    const bool s3tcAll = ext.has(EGE_EXT_TEXTURE_COMPRESSION_S3TC);
    const struct
    {
        E_PIXEL_FORMAT format;
        bool announced;
        E_PIXEL_FORMAT renderTarget;
        core::u32 glFormat;
    } s3tcFormats[] = {
        {EPF_COMPRESSED_RGB_S3TC_DXT1, dxt1, EPF_R5G6B5, GL_COMPRESSED_RGB_S3TC_DXT1_EXT},
        {EPF_COMPRESSED_RGBA_S3TC_DXT1, dxt1, EPF_R5G5B5A1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
        {EPF_COMPRESSED_RGBA_S3TC_DXT3, s3tcAll, targets.rgba8Or4444,
         GL_COMPRESSED_RGBA_S3TC_DXT3_EXT},
        {EPF_COMPRESSED_RGBA_S3TC_DXT5, s3tcAll, targets.rgba8Or4444,
         GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
    };
    for (const auto& format : s3tcFormats)
    {
        const bool usable = format.announced && taken(format.glFormat);
        table.at(format.format)
            .formats(usable ? format.format : EPF_UNKNOWN, format.renderTarget)
            .upload(usable ? format.glFormat : 0, 0, 0);
    }

    const bool pvrtc = ext.has(EGE_IMG_TEXTURE_COMPRESSION_PVRTC);
    const struct
    {
        E_PIXEL_FORMAT format;
        E_PIXEL_FORMAT renderTarget;
        core::u32 glFormat;
    } pvrtcFormats[] = {
        {EPF_COMPRESSED_RGB_PVRTC_2BPP, EPF_R5G6B5, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG},
        {EPF_COMPRESSED_RGBA_PVRTC_2BPP, EPF_R4G4B4A4, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG},
        {EPF_COMPRESSED_RGB_PVRTC_4BPP, EPF_R5G6B5, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG},
        {EPF_COMPRESSED_RGBA_PVRTC_4BPP, EPF_R4G4B4A4, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG}};
    for (const auto& format : pvrtcFormats)
    {
        table.at(format.format)
            .formats(pvrtc ? format.format : EPF_R8G8B8A8, format.renderTarget)
            .upload(pvrtc ? format.glFormat : 0, 0, 0);
    }
}

/// Half and full float formats.
void fillFloatFormats(const STable& table, const COpenGLExtensionSet& ext,
                      const SColourTargets& targets)
{
    const bool halfFloat = ext.has(EGE_OES_TEXTURE_HALF_FLOAT);
    const bool oesFloat = ext.has(EGE_OES_TEXTURE_FLOAT);
    const bool anyFloat = oesFloat || ext.has(EGE_ARB_TEXTURE_FLOAT);
    const bool halfTextures = (ext.has(EGE_ARB_TEXTURE_FLOAT) &&
                               (ext.has(EGE_ARB_HALF_FLOAT_PIXEL) || ext.has(EGE_NV_HALF_FLOAT))) ||
                              halfFloat;
    table.at(EPF_RGB16F)
        .formats(halfTextures ? EPF_RGB16F : (oesFloat ? EPF_RGB32F : EPF_R8G8B8A8),
                 targets.rgb8Target)
        .upload(halfFloat ? GL_RGB16F_EXT : 0, halfFloat ? GL_RGB : 0,
                halfFloat ? GL_HALF_FLOAT_OES : 0);
    table.at(EPF_RGBA16F)
        .formats(halfTextures ? EPF_RGBA16F : (oesFloat ? EPF_RGBA32F : EPF_R8G8B8A8),
                 targets.rgb8 ? EPF_R8G8B8 : (ext.has(EGE_ARM_RGBA8) ? EPF_R8G8B8A8 : EPF_R4G4B4A4))
        .upload(halfFloat ? GL_RGBA16F_EXT : 0, halfFloat ? GL_RGBA : 0,
                halfFloat ? GL_HALF_FLOAT_OES : 0);
    table.at(EPF_RGB32F)
        .formats(anyFloat ? EPF_RGBA32F : (halfFloat ? EPF_RGBA16F : EPF_R8G8B8A8),
                 targets.rgb8Target)
        .upload(oesFloat ? GL_RGB32F_EXT : 0, anyFloat ? GL_RGB : 0, anyFloat ? GL_FLOAT : 0);
    table.at(EPF_RGBA32F)
        .formats(anyFloat ? EPF_RGBA32F : (halfFloat ? EPF_RGBA16F : EPF_R8G8B8A8),
                 targets.rgba8Or4444)
        .upload(anyFloat ? GL_RGBA32F_EXT : 0, anyFloat ? GL_RGBA : 0, anyFloat ? GL_FLOAT : 0);
}

/// Depth and stencil formats.
void fillDepthStencilFormats(const STable& table, const COpenGLExtensionSet& ext, bool programmable)
{
    const bool depthTexture = ext.has(EGE_OES_DEPTH_TEXTURE);
    const bool depth24 = ext.has(EGE_OES_DEPTH24);
    const bool depth32 = ext.has(EGE_OES_DEPTH32);
    table.at(EPF_DEPTH16)
        .formats(depthTexture ? EPF_DEPTH16 : EPF_UNKNOWN, EPF_DEPTH16)
        .upload(depthTexture ? GL_DEPTH_COMPONENT : 0, depthTexture ? GL_DEPTH_COMPONENT : 0,
                depthTexture ? GL_UNSIGNED_SHORT : 0)
        .renderBuffer(GL_DEPTH_COMPONENT16);
    table.at(EPF_DEPTH24)
        .formats(depthTexture ? EPF_DEPTH16 : EPF_UNKNOWN, depth24 ? EPF_DEPTH24 : EPF_DEPTH16)
        .renderBuffer(depth24 ? GL_DEPTH_COMPONENT24_OES : 0);
    table.at(EPF_DEPTH32)
        .formats(depthTexture ? EPF_DEPTH32 : EPF_UNKNOWN,
                 depth32 ? EPF_DEPTH32 : (depth24 ? EPF_DEPTH24 : EPF_DEPTH16))
        .upload(depthTexture ? GL_DEPTH_COMPONENT : 0, depthTexture ? GL_DEPTH_COMPONENT : 0,
                depthTexture ? GL_UNSIGNED_INT : 0)
        .renderBuffer(depth32 ? GL_DEPTH_COMPONENT32_OES : 0);

    const bool packedDepthStencil = ext.has(EGE_EXT_PACKED_DEPTH_STENCIL) ||
                                    ext.has(EGE_NV_PACKED_DEPTH_STENCIL) ||
                                    ext.has(EGE_OES_PACKED_DEPTH_STENCIL);
    table.at(EPF_DEPTH24_STENCIL8)
        .formats(EPF_UNKNOWN, packedDepthStencil ? EPF_DEPTH24_STENCIL8 : EPF_UNKNOWN)
        .renderBuffer(packedDepthStencil ? GL_DEPTH24_STENCIL8_OES : 0);

    const bool stencil1 = ext.has(EGE_OES_STENCIL1);
    const bool stencil4 = ext.has(EGE_OES_STENCIL4);
    const bool stencil8 = ext.has(EGE_OES_STENCIL8);
    const E_PIXEL_FORMAT none = EPF_UNKNOWN;
    table.at(EPF_STENCIL1)
        .formats(none, stencil1   ? EPF_STENCIL1
                       : stencil4 ? EPF_STENCIL4
                       : stencil8 ? EPF_STENCIL8
                                  : none)
        .renderBuffer(stencil1 ? GL_STENCIL_INDEX1_OES : 0);
    table.at(EPF_STENCIL4)
        .formats(none, stencil4   ? EPF_STENCIL4
                       : stencil8 ? EPF_STENCIL8
                       : stencil1 ? EPF_STENCIL1
                                  : none)
        .renderBuffer(stencil4 ? GL_STENCIL_INDEX4_OES : 0);
    if (programmable)
    {
        table.at(EPF_STENCIL8).formats(none, EPF_STENCIL8).renderBuffer(GL_STENCIL_INDEX8);
    }
    else
    {
        table.at(EPF_STENCIL8)
            .formats(none, stencil8   ? EPF_STENCIL8
                           : stencil4 ? EPF_STENCIL4
                           : stencil1 ? EPF_STENCIL1
                                      : none)
            .renderBuffer(stencil8 ? GL_STENCIL_INDEX8 : 0);
    }
}

}  // namespace

void COpenGLPixelFormatTable::fill(const COpenGLExtensionSet& ext, bool programmable,
                                   std::span<const core::s32> compressed)
{
    for (SOpenGLPixelFormat& entry : m_entries)
    {
        entry = SOpenGLPixelFormat();
    }
    const STable table{m_entries};
    const SColourTargets targets(ext);
    fillColourFormats(table, ext, targets);
    fillCompressedFormats(table, ext, targets, compressed);
    fillFloatFormats(table, ext, targets);
    fillDepthStencilFormats(table, ext, programmable);
}

}  // namespace ferrix::video
