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
extern const SPixelFormatDesc PFDTable[EPF_UNKNOWN + 1];
}  // namespace detail

/// The descriptor of format; EPF_UNKNOWN's for values beyond the table.
inline const SPixelFormatDesc& getDesc(core::u32 format)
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
core::u8* computeRelativeSwizzleTable(core::u32 source, core::u32 destination, core::u8* table);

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
