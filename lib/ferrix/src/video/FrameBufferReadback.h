#pragma once

#include "ferrix/core/dimension2d.h"
#include "ferrix/core/types.h"

#include <vector>

namespace ferrix::video
{

class IVideoDriver;

/// The current render target of driver, read back: its colour as RGBA bytes or, with depth,
/// its depth values as f32 (0 near to 1 far), four bytes a pixel, top row first, and its size.
/// False, logged, for a driver that draws into no GL context (the null driver), a target
/// without pixels, or a context that cannot read that buffer back. Main thread only.
[[nodiscard]] bool readFrameBuffer(IVideoDriver& driver, bool depth, std::vector<core::u8>& bytes,
                                   core::dimension2d<core::u32>& size);

}  // namespace ferrix::video
