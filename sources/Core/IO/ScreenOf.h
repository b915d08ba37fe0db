#pragma once

#include "ferrix/core/rect.h"

namespace ferrix::gui
{
class IGUIEnvironment;
}  // namespace ferrix::gui

/// The screen gui draws on, in pixels: its driver's current render target (the landscape
/// screen the game shows), or the 480 x 320 points of the view without one.
[[nodiscard]] ferrix::core::rect<ferrix::core::s32> ScreenOf(ferrix::gui::IGUIEnvironment& gui);
