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

namespace pixel_format
{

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
