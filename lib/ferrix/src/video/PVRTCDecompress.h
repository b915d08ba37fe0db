#pragma once

#include "ferrix/core/types.h"

namespace ferrix::video::detail
{

/// Decodes a whole PVRTC image (twoBitMode: 2 bits per pixel in 8 × 4 blocks, else 4 bits in
/// 4 × 4 blocks, blocks in twiddled order) of width × height pixels into rgba, 4 bytes per pixel
/// (R, G, B, A), rows packed. data must hold at least 2 × 2 blocks and every block the size
/// covers (pixel_format::computeSizeInBytes of the format). False when the scratch memory for
/// the unpacked blocks cannot be had. Main thread (it uses the process scratch heap).
[[nodiscard]] bool PVRTCDecompress(const core::u8* data, bool twoBitMode, core::u32 width,
                                   core::u32 height, core::u8* rgba);

}  // namespace ferrix::video::detail
