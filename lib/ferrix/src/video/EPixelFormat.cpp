#include "ferrix/video/EPixelFormat.h"

#include "video/mipmapSide.h"

#include <algorithm>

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

namespace pixel_format
{

E_PIXEL_FORMAT getFormat(core::u32 redMask, core::u32 greenMask, core::u32 blueMask,
                         core::u32 alphaMask)
{
    for (core::u32 format = 0; format <= EPF_UNKNOWN; ++format)
    {
        const SPixelFormatDesc& desc = detail::PFDTable[format];
        if (desc.RedMask == redMask && desc.GreenMask == greenMask && desc.BlueMask == blueMask &&
            desc.AlphaMask == alphaMask)
        {
            return static_cast<E_PIXEL_FORMAT>(format);
        }
    }
    return EPF_UNKNOWN;
}

namespace
{

/// The row bytes of computePitch without the 32-bit cut.
core::u64 rowBytes(core::u32 format, core::u32 width)
{
    const SPixelFormatDesc& desc = getDesc(format);
    if (desc.BlockWidth <= 1)
    {
        return (static_cast<core::u64>(width) * desc.BitsPerPixel) >> 3;
    }
    return (static_cast<core::u64>(width) + desc.BlockWidth - 1) / desc.BlockWidth *
           desc.BytesPerPixel;
}

}  // namespace

core::u32 computePitch(core::u32 format, core::u32 width)
{
    return static_cast<core::u32>(rowBytes(format, width));
}

core::u64 computeSizeInBytes(core::u32 format, core::u32 width, core::u32 height, core::u32 depth)
{
    const SPixelFormatDesc& desc = getDesc(format);
    const core::u64 bytesPerRow = rowBytes(format, width);
    const core::u64 rows =
        desc.BlockHeight <= 1
            ? height
            : (static_cast<core::u64>(height) + desc.BlockHeight - 1) / desc.BlockHeight;
    const core::u64 size = std::max<core::u64>(bytesPerRow * rows, desc.MinimumSize);
    return size * depth;
}

core::u64 computeMipmapSizeInBytes(core::u32 format, core::u32 width, core::u32 height,
                                   core::u32 depth, core::u8 level, bool uniformPitch)
{
    return computeSizeInBytes(format, uniformPitch ? width : mipmapSide(width, level),
                              mipmapSide(height, level), mipmapSide(depth, level));
}

core::u64 computeMipmapSizeInBytes(core::u32 format, core::u32 width, core::u32 height,
                                   core::u8 level, bool uniformPitch)
{
    return computeMipmapSizeInBytes(format, width, height, 1, level, uniformPitch);
}

bool swapBytes(core::u32 format, const void* source, core::u32 size, bool littleEndian,
               void* destination)
{
    const SPixelFormatDesc& desc = getDesc(format);
    if ((desc.Flags & EPFF_COMPRESSED) != 0 || littleEndian || desc.Unit == EU_U8)
    {
        return false;
    }
    const auto* in = static_cast<const core::u8*>(source);
    auto* out = static_cast<core::u8*>(destination);
    const core::u32 whole = size / 4 * 4;
    const bool halves = desc.Unit == EU_U16 || desc.Unit == EU_F16;
    for (core::u32 i = 0; i < whole; i += 4)
    {
        const core::u8 b0 = in[i], b1 = in[i + 1], b2 = in[i + 2], b3 = in[i + 3];
        out[i] = halves ? b1 : b3;
        out[i + 1] = halves ? b0 : b2;
        out[i + 2] = halves ? b3 : b1;
        out[i + 3] = halves ? b2 : b0;
    }
    if (halves && size - whole >= 2)
    {
        const core::u8 b0 = in[whole], b1 = in[whole + 1];
        out[whole] = b1;
        out[whole + 1] = b0;
    }
    return true;
}

SBlockSize getBlockSize(core::u32 format)
{
    const SPixelFormatDesc& desc = getDesc(format);
    if (desc.BlockWidth == 0)
    {
        return {1u, 1u, 1u};
    }
    return {desc.BlockWidth, desc.BlockHeight, desc.BlockDepth};
}

}  // namespace pixel_format

}  // namespace ferrix::video
