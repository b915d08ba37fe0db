#pragma once

#include "ferrix/core/types.h"

namespace ferrix::gui
{

/// How one edge of an element follows a change of its parent's size. Any other stored value
/// acts like upperLeft.
enum class EGUI_ALIGNMENT : core::s32
{
    /// Keeps its distance to the parent's upper or left side.
    upperLeft = 0,
    /// Keeps its distance to the parent's lower or right side.
    lowerRight = 1,
    /// Moves by half the parent's size change.
    center = 2,
    /// Stays at a fixed fraction of the parent's size.
    scale = 3
};

/// "upperLeft", "lowerRight", "center", "scale", then a null entry.
extern const char* const GUIAlignmentNames[];

}  // namespace ferrix::gui
