#pragma once

#include "ferrix/core/types.h"

namespace ferrix::video
{

/// Pixel layouts of images, textures and render buffers; EPF_UNKNOWN is no format.
enum E_PIXEL_FORMAT
{
    EPF_L8 = 0,
    EPF_L16,
    EPF_A8,
    EPF_A8L8,
    EPF_L8A8,
    EPF_R5G6B5 = 5,
    EPF_A4R4G4B4,
    EPF_R4G4B4A4,
    EPF_A1R5G5B5,
    EPF_R5G5B5A1,
    EPF_R8G8B8 = 10,
    EPF_B8G8R8,
    EPF_A8R8G8B8,
    EPF_B8G8R8A8,
    EPF_R8G8B8A8,
    EPF_A8B8G8R8,
    EPF_A2B10G10R10,
    EPF_COMPRESSED_RGB_S3TC_DXT1 = 17,
    EPF_COMPRESSED_RGBA_S3TC_DXT1,
    EPF_COMPRESSED_RGBA_S3TC_DXT3,
    EPF_COMPRESSED_RGBA_S3TC_DXT5,
    EPF_COMPRESSED_RGB_PVRTC_2BPP = 21,
    EPF_COMPRESSED_RGBA_PVRTC_2BPP,
    EPF_COMPRESSED_RGB_PVRTC_4BPP,
    EPF_COMPRESSED_RGBA_PVRTC_4BPP,
    EPF_RGB16F = 25,
    EPF_RGBA16F,
    EPF_RGB32F,
    EPF_RGBA32F,
    EPF_DEPTH16 = 29,
    EPF_DEPTH24,
    EPF_DEPTH32,
    EPF_DEPTH24_STENCIL8,
    EPF_STENCIL1,
    EPF_STENCIL4,
    EPF_STENCIL8 = 35,
    EPF_UNKNOWN = 36
};

/// The 36 display names in value order, then a null entry; the pointer only selects the table.
const char* const* getStringsInternal(E_PIXEL_FORMAT*);

/// The display name of format; "unknown" for EPF_UNKNOWN and values beyond the table.
const char* getPixelFormatName(core::u32 format);

/// Kind bits of a pixel format descriptor.
enum E_PIXEL_FORMAT_FLAG : core::u32
{
    EPFF_ALPHA = 0x01,
    EPFF_FLOAT = 0x02,
    EPFF_LUMINANCE = 0x04,
    EPFF_COMPRESSED = 0x08,
    EPFF_DEPTH = 0x10,
    EPFF_STENCIL = 0x20,
    /// Fields do not fall on unit boundaries.
    EPFF_PACKED = 0x40
};

namespace pixel_format
{

/// Storage unit of one component (SPixelFormatDesc::Unit).
enum E_UNIT : core::u8
{
    EU_U8 = 0,
    EU_U16 = 1,
    EU_U32 = 2,
    EU_F16 = 3,
    EU_F32 = 4,
    EU_NONE = 255
};

/// Every property of one pixel format. Masks and shifts describe the pixel read as one
/// little-endian integer as wide as its bytes; an index of 255 means absent or packed.
struct SPixelFormatDesc
{
    core::u32 Flags;
    core::u32 RedMask;
    core::u32 GreenMask;
    core::u32 BlueMask;
    core::u32 AlphaMask;
    core::u8 Unit;
    /// Bytes of one pixel, or of one block for compressed formats.
    core::u8 BytesPerPixel;
    /// Bits of one pixel (average bits for compressed formats).
    core::u8 BitsPerPixel;
    core::u8 ComponentCount;
    core::u8 RedBits;
    core::u8 GreenBits;
    core::u8 BlueBits;
    core::u8 AlphaBits;
    core::u8 RedShift;
    core::u8 GreenShift;
    core::u8 BlueShift;
    core::u8 AlphaShift;
    core::u8 RedIndex;
    core::u8 GreenIndex;
    core::u8 BlueIndex;
    core::u8 AlphaIndex;
    core::u8 BlockWidth;
    core::u8 BlockHeight;
    core::u8 BlockDepth;
    /// Smallest byte size of one image of the format.
    core::u8 MinimumSize;
};

namespace detail
{
/// The descriptors of the 36 formats and of EPF_UNKNOWN, indexed by format value.
// clang-format off
// flags, masks R G B A, unit, bytes, bits, components, bits R G B A, shifts R G B A,
// indexes R G B A, block width, height, depth, minimum size
inline constexpr SPixelFormatDesc PFDTable[EPF_UNKNOWN + 1] = {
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

/// The descriptor of format; EPF_UNKNOWN's for values beyond the table.
constexpr const SPixelFormatDesc& getDesc(core::u32 format)
{
    return detail::PFDTable[format < EPF_UNKNOWN ? format : core::u32(EPF_UNKNOWN)];
}
/// Whether format is block-compressed.
inline bool isCompressed(core::u32 format)
{
    return (getDesc(format).Flags & EPFF_COMPRESSED) != 0;
}
/// Whether format has an alpha channel.
inline bool hasAlpha(core::u32 format)
{
    return (getDesc(format).Flags & EPFF_ALPHA) != 0;
}
/// Whether format has a depth or stencil field.
inline bool isDepthOrStencil(core::u32 format)
{
    return (getDesc(format).Flags & (EPFF_DEPTH | EPFF_STENCIL)) != 0;
}
/// Bytes of one pixel (of one block for compressed formats); 0 for EPF_UNKNOWN.
inline core::u32 getBytesPerPixel(core::u32 format)
{
    return getDesc(format).BytesPerPixel;
}
/// Bits of one pixel (average bits for compressed formats).
inline core::u32 getBitsPerPixel(core::u32 format)
{
    return getDesc(format).BitsPerPixel;
}

/// The first format (in value order, EPF_UNKNOWN last) whose four masks equal the given ones;
/// four zero masks give EPF_COMPRESSED_RGB_S3TC_DXT1, no match EPF_UNKNOWN.
E_PIXEL_FORMAT getFormat(core::u32 redMask, core::u32 greenMask, core::u32 blueMask,
                         core::u32 alphaMask);

/// Bytes of one packed row (one row of blocks for compressed formats); meaningful while the row
/// fits 32 bits (computeSizeInBytes never wraps).
core::u32 computePitch(core::u32 format, core::u32 width);

/// Bytes of an image of width × height × depth, never below the format's minimum size per
/// image. The result is 64-bit so that file-supplied sizes cannot wrap.
core::u64 computeSizeInBytes(core::u32 format, core::u32 width, core::u32 height, core::u32 depth);

/// Bytes of mip level of an image whose level 0 is width × height × depth; with uniformPitch
/// every level keeps the width of level 0.
core::u64 computeMipmapSizeInBytes(core::u32 format, core::u32 width, core::u32 height,
                                   core::u32 depth, core::u8 level, bool uniformPitch);
core::u64 computeMipmapSizeInBytes(core::u32 format, core::u32 width, core::u32 height,
                                   core::u8 level, bool uniformPitch);

/// Fills, for each component position of destination, the position in source to copy; entries
/// no step writes keep their value. Returns table.
constexpr core::u8* computeRelativeSwizzleTable(core::u32 source, core::u32 destination,
                                                core::u8* table)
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

/// Turns size bytes of big-endian component data into little-endian order (source and
/// destination may be equal). False, writing nothing, for compressed or single-byte formats or
/// data that is already little-endian.
[[nodiscard]] bool swapBytes(core::u32 format, const void* source, core::u32 size,
                             bool littleEndian, void* destination);

/// Pixels per compression block of a format (1 × 1 × 1 for uncompressed formats and for
/// EPF_UNKNOWN).
struct SBlockSize
{
    core::u32 width;
    core::u32 height;
    core::u32 depth;
};

/// The block size of format.
SBlockSize getBlockSize(core::u32 format);

}  // namespace pixel_format

}  // namespace ferrix::video
