#include "ferrix/video/EPixelFormat.h"

namespace ferrix::video
{

namespace
{

constexpr const char* PIXEL_FORMAT_NAMES[EPF_UNKNOWN + 1] = {"L8",
                                                             "L16",
                                                             "A8",
                                                             "A8L8",
                                                             "L8A8",
                                                             "R5G6B5",
                                                             "A4R4G4B4",
                                                             "R4G4B4A4",
                                                             "A1R5G5B5",
                                                             "R5G5B5A1",
                                                             "R8G8B8",
                                                             "B8G8R8",
                                                             "A8R8G8B8",
                                                             "B8G8R8A8",
                                                             "R8G8B8A8",
                                                             "A8B8G8R8",
                                                             "A2B10G10R10",
                                                             "COMPRESSED_RGB_S3TC_DXT1",
                                                             "COMPRESSED_RGBA_S3TC_DXT1",
                                                             "COMPRESSED_RGBA_S3TC_DXT3",
                                                             "COMPRESSED_RGBA_S3TC_DXT5",
                                                             "COMPRESSED_RGB_PVRTC_2BPP",
                                                             "COMPRESSED_RGBA_PVRTC_2BPP",
                                                             "COMPRESSED_RGB_PVRTC_4BPP",
                                                             "COMPRESSED_RGBA_PVRTC_4BPP",
                                                             "RGB16F",
                                                             "RGBA16F",
                                                             "RGB32F",
                                                             "RGBA32F",
                                                             "DEPTH16",
                                                             "DEPTH24",
                                                             "DEPTH32",
                                                             "DEPTH24_STENCIL8",
                                                             "STENCIL1",
                                                             "STENCIL4",
                                                             "STENCIL8",
                                                             nullptr};

}  // namespace

const char* const* getStringsInternal(E_PIXEL_FORMAT*)
{
    return PIXEL_FORMAT_NAMES;
}

const char* getPixelFormatName(core::u32 format)
{
    return format < EPF_UNKNOWN ? PIXEL_FORMAT_NAMES[format] : "unknown";
}

pixel_format::SBlockSize pixel_format::getBlockSize(core::u32 format)
{
    if (format >= EPF_COMPRESSED_RGB_S3TC_DXT1 && format <= EPF_COMPRESSED_RGBA_PVRTC_4BPP)
    {
        const bool pvrtc2 =
            format == EPF_COMPRESSED_RGB_PVRTC_2BPP || format == EPF_COMPRESSED_RGBA_PVRTC_2BPP;
        return {pvrtc2 ? 8u : 4u, 4u, 1u};
    }
    return {1u, 1u, 1u};
}

}  // namespace ferrix::video
