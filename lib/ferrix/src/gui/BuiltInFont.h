#pragma once

#include "ferrix/core/types.h"

namespace ferrix::gui
{

/// The built-in font image (a marker-framed 4-bit BMP) compiled into the engine; generated at
/// build time from data/fonts/builtin_font.txt.
extern const core::u8 BuiltInFontData[];
extern const core::u32 BuiltInFontDataSize;

}  // namespace ferrix::gui
