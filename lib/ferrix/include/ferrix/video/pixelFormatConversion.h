#pragma once

#include "ferrix/core/types.h"
#include "ferrix/video/EPixelFormat.h"

namespace ferrix::video::pixel_format
{

/// Converts a width × height rectangle of sourceFormat pixels at source into destinationFormat
/// pixels at destination (a pitch of 0 is the format's natural pitch). With flip the first
/// source row becomes the last destination row. Source and destination may be the same memory
/// when both formats have the same natural pitch. False (logged, except for the silent
/// refusals) when the pair of formats or the parameters are not supported; nothing is written
/// then.
[[nodiscard]] bool convert(E_PIXEL_FORMAT sourceFormat, const void* source, core::u32 sourcePitch,
                           E_PIXEL_FORMAT destinationFormat, void* destination,
                           core::u32 destinationPitch, core::u32 width, core::u32 height,
                           bool flip);

/// Expands palette indices of bitsPerIndex (1, 2, 4 or 8) bits, most significant first, into
/// paletteFormat pixels copied from palette, which must hold 2^bitsPerIndex entries. A source
/// pitch of 0 is the packed index row; a destination pitch of 0 the palette format's natural
/// pitch. False (logged) for in-place requests, other index widths and palette entries that are
/// not 1, 2 or 4 bytes.
[[nodiscard]] bool unpackPalettized(const void* source, core::u32 sourcePitch,
                                    core::u8 bitsPerIndex, E_PIXEL_FORMAT paletteFormat,
                                    const void* palette, void* destination,
                                    core::u32 destinationPitch, core::u32 width, core::u32 height,
                                    bool flip);

}  // namespace ferrix::video::pixel_format
