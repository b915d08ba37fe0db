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

namespace detail
{
// clang-format off
// flags, masks R G B A, unit, bytes, bits, components, bits R G B A, shifts R G B A,
// indexes R G B A, block width, height, depth, minimum size
const SPixelFormatDesc PFDTable[EPF_UNKNOWN + 1] = {
    // L8
    {EPFF_LUMINANCE, 0xff, 0xff, 0xff, 0x0, EU_U8, 1, 8, 1,
     8, 8, 8, 0, 0, 0, 0, 0, 0, 0, 0, 255, 1, 1, 1, 0},
    // L16
    {EPFF_LUMINANCE, 0xffff, 0xffff, 0xffff, 0x0, EU_U16, 2, 16, 1,
     16, 16, 16, 0, 0, 0, 0, 0, 0, 0, 0, 255, 1, 1, 1, 0},
    // A8
    {EPFF_ALPHA, 0x0, 0x0, 0x0, 0xff, EU_U8, 1, 8, 1,
     0, 0, 0, 8, 0, 0, 0, 0, 255, 255, 255, 0, 1, 1, 1, 0},
    // A8L8
    {EPFF_ALPHA | EPFF_LUMINANCE, 0xff00, 0xff00, 0xff00, 0xff, EU_U8, 2, 16, 2,
     8, 8, 8, 8, 8, 8, 8, 0, 1, 1, 1, 0, 1, 1, 1, 0},
    // L8A8
    {EPFF_ALPHA | EPFF_LUMINANCE, 0xff, 0xff, 0xff, 0xff00, EU_U8, 2, 16, 2,
     8, 8, 8, 8, 0, 0, 0, 8, 0, 0, 0, 1, 1, 1, 1, 0},
    // R5G6B5
    {EPFF_PACKED, 0xf800, 0x7e0, 0x1f, 0x0, EU_U16, 2, 16, 3,
     5, 6, 5, 0, 11, 5, 0, 0, 255, 255, 255, 255, 1, 1, 1, 0},
    // A4R4G4B4
    {EPFF_ALPHA | EPFF_PACKED, 0xf00, 0xf0, 0xf, 0xf000, EU_U16, 2, 16, 4,
     4, 4, 4, 4, 8, 4, 0, 12, 255, 255, 255, 255, 1, 1, 1, 0},
    // R4G4B4A4
    {EPFF_ALPHA | EPFF_PACKED, 0xf000, 0xf00, 0xf0, 0xf, EU_U16, 2, 16, 4,
     4, 4, 4, 4, 12, 8, 4, 0, 255, 255, 255, 255, 1, 1, 1, 0},
    // A1R5G5B5
    {EPFF_ALPHA | EPFF_PACKED, 0x7c00, 0x3e0, 0x1f, 0x8000, EU_U16, 2, 16, 4,
     5, 5, 5, 1, 10, 5, 0, 15, 255, 255, 255, 255, 1, 1, 1, 0},
    // R5G5B5A1
    {EPFF_ALPHA | EPFF_PACKED, 0xf800, 0x7c0, 0x3e, 0x1, EU_U16, 2, 16, 4,
     5, 5, 5, 1, 11, 6, 1, 0, 255, 255, 255, 255, 1, 1, 1, 0},
    // R8G8B8
    {0, 0xff, 0xff00, 0xff0000, 0x0, EU_U8, 3, 24, 3,
     8, 8, 8, 0, 0, 8, 16, 0, 0, 1, 2, 255, 1, 1, 1, 0},
    // B8G8R8
    {0, 0xff0000, 0xff00, 0xff, 0x0, EU_U8, 3, 24, 3,
     8, 8, 8, 0, 16, 8, 0, 0, 2, 1, 0, 255, 1, 1, 1, 0},
    // A8R8G8B8
    {EPFF_ALPHA, 0xff00, 0xff0000, 0xff000000, 0xff, EU_U8, 4, 32, 4,
     8, 8, 8, 8, 8, 16, 24, 0, 1, 2, 3, 0, 1, 1, 1, 0},
    // B8G8R8A8
    {EPFF_ALPHA, 0xff0000, 0xff00, 0xff, 0xff000000, EU_U8, 4, 32, 4,
     8, 8, 8, 8, 16, 8, 0, 24, 2, 1, 0, 3, 1, 1, 1, 0},
    // R8G8B8A8
    {EPFF_ALPHA, 0xff, 0xff00, 0xff0000, 0xff000000, EU_U8, 4, 32, 4,
     8, 8, 8, 8, 0, 8, 16, 24, 0, 1, 2, 3, 1, 1, 1, 0},
    // A8B8G8R8
    {EPFF_ALPHA, 0xff000000, 0xff0000, 0xff00, 0xff, EU_U8, 4, 32, 4,
     8, 8, 8, 8, 24, 16, 8, 0, 3, 2, 1, 0, 1, 1, 1, 0},
    // A2B10G10R10
    {EPFF_ALPHA | EPFF_PACKED, 0x3ff, 0xffc00, 0x3ff00000, 0xc0000000, EU_U32, 4, 32, 4,
     10, 10, 10, 2, 0, 10, 20, 30, 255, 255, 255, 255, 1, 1, 1, 0},
    // COMPRESSED_RGB_S3TC_DXT1
    {EPFF_COMPRESSED, 0x0, 0x0, 0x0, 0x0, EU_U8, 8, 4, 3,
     0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 4, 4, 1, 0},
    // COMPRESSED_RGBA_S3TC_DXT1
    {EPFF_ALPHA | EPFF_COMPRESSED, 0x0, 0x0, 0x0, 0x0, EU_U8, 8, 4, 4,
     0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 4, 4, 1, 0},
    // COMPRESSED_RGBA_S3TC_DXT3
    {EPFF_ALPHA | EPFF_COMPRESSED, 0x0, 0x0, 0x0, 0x0, EU_U8, 16, 8, 4,
     0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 4, 4, 1, 0},
    // COMPRESSED_RGBA_S3TC_DXT5
    {EPFF_ALPHA | EPFF_COMPRESSED, 0x0, 0x0, 0x0, 0x0, EU_U8, 16, 8, 4,
     0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 4, 4, 1, 0},
    // COMPRESSED_RGB_PVRTC_2BPP
    {EPFF_COMPRESSED, 0x0, 0x0, 0x0, 0x0, EU_U8, 8, 2, 3,
     0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 8, 4, 1, 32},
    // COMPRESSED_RGBA_PVRTC_2BPP
    {EPFF_ALPHA | EPFF_COMPRESSED, 0x0, 0x0, 0x0, 0x0, EU_U8, 8, 2, 4,
     0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 8, 4, 1, 32},
    // COMPRESSED_RGB_PVRTC_4BPP
    {EPFF_COMPRESSED, 0x0, 0x0, 0x0, 0x0, EU_U8, 8, 4, 3,
     0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 4, 4, 1, 32},
    // COMPRESSED_RGBA_PVRTC_4BPP
    {EPFF_ALPHA | EPFF_COMPRESSED, 0x0, 0x0, 0x0, 0x0, EU_U8, 8, 4, 4,
     0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 4, 4, 1, 32},
    // RGB16F
    {EPFF_FLOAT, 0x0, 0x0, 0x0, 0x0, EU_F16, 6, 48, 3,
     16, 16, 16, 0, 0, 0, 0, 0, 0, 1, 2, 255, 1, 1, 1, 0},
    // RGBA16F
    {EPFF_ALPHA | EPFF_FLOAT, 0x0, 0x0, 0x0, 0x0, EU_F16, 8, 64, 4,
     16, 16, 16, 16, 0, 0, 0, 0, 0, 1, 2, 3, 1, 1, 1, 0},
    // RGB32F
    {EPFF_FLOAT, 0x0, 0x0, 0x0, 0x0, EU_F32, 12, 96, 3,
     32, 32, 32, 0, 0, 0, 0, 0, 0, 1, 2, 255, 1, 1, 1, 0},
    // RGBA32F
    {EPFF_ALPHA | EPFF_FLOAT, 0x0, 0x0, 0x0, 0x0, EU_F32, 16, 128, 4,
     32, 32, 32, 32, 0, 0, 0, 0, 0, 1, 2, 3, 1, 1, 1, 0},
    // DEPTH16
    {EPFF_DEPTH, 0xffff, 0x0, 0x0, 0x0, EU_U16, 2, 16, 1,
     16, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 1, 1, 1, 0},
    // DEPTH24
    {EPFF_DEPTH | EPFF_PACKED, 0xffffff00, 0x0, 0x0, 0x0, EU_U32, 4, 32, 1,
     24, 0, 0, 0, 8, 0, 0, 0, 0, 255, 255, 255, 1, 1, 1, 0},
    // DEPTH32
    {EPFF_DEPTH, 0xffffffff, 0x0, 0x0, 0x0, EU_U32, 4, 32, 1,
     32, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 1, 1, 1, 0},
    // DEPTH24_STENCIL8
    {EPFF_DEPTH | EPFF_STENCIL | EPFF_PACKED, 0xffffff00, 0xff, 0x0, 0x0, EU_U32, 4, 32, 2,
     24, 8, 0, 0, 8, 0, 0, 0, 255, 255, 255, 255, 1, 1, 1, 0},
    // STENCIL1
    {EPFF_STENCIL | EPFF_PACKED, 0xfffffffe, 0x0, 0x0, 0x0, EU_NONE, 1, 1, 1,
     1, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 1, 1, 1, 0},
    // STENCIL4
    {EPFF_STENCIL | EPFF_PACKED, 0xfffffff8, 0x0, 0x0, 0x0, EU_NONE, 1, 4, 1,
     4, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 1, 1, 1, 0},
    // STENCIL8
    {EPFF_STENCIL, 0xfffffff0, 0x0, 0x0, 0x0, EU_U8, 1, 8, 1,
     8, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 1, 1, 1, 0},
    // unknown
    {0, 0, 0, 0, 0, 0, 0, 0, 0,
     0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0},
};
// clang-format on
}  // namespace detail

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

core::u8* computeRelativeSwizzleTable(core::u32 source, core::u32 destination, core::u8* table)
{
    const SPixelFormatDesc& s = getDesc(source);
    const SPixelFormatDesc& d = getDesc(destination);
    // A position of 255 (a component the destination lacks) is skipped rather than written
    // past the table.
    const auto set = [table](core::u8 position, core::u8 value)
    {
        if (position < 4)
        {
            table[position] = value;
        }
    };
    set(d.RedIndex, s.RedIndex);
    if ((d.Flags & EPFF_LUMINANCE) == 0)
    {
        set(d.GreenIndex, s.GreenIndex);
        set(d.BlueIndex, s.BlueIndex);
    }
    if ((s.Flags & EPFF_ALPHA) != 0 && (d.Flags & EPFF_ALPHA) != 0)
    {
        set(d.AlphaIndex, s.AlphaIndex);
    }
    return table;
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
