#pragma once

#include "ferrix/video/pixelFormatConversion.h"

namespace ferrix::video::pixel_format::detail
{

/// pixel_format::convert with every pair converted by the rules worked out at run time, none by
/// the rows compiled for the common pairs: the reference those rows must match.
[[nodiscard]] bool convertByRules(E_PIXEL_FORMAT sourceFormat, const void* source,
                                  core::u32 sourcePitch, E_PIXEL_FORMAT destinationFormat,
                                  void* destination, core::u32 destinationPitch, core::u32 width,
                                  core::u32 height, bool flip);

}  // namespace ferrix::video::pixel_format::detail
