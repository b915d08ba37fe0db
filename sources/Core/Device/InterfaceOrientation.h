#pragma once

#include <cstdint>

/// The interface orientations the game runs in, in the handheld's numbering: landscape with the
/// home button on the right (the default) and on the left.
inline constexpr std::int32_t ORIENTATION_LANDSCAPE_RIGHT = 3;
inline constexpr std::int32_t ORIENTATION_LANDSCAPE_LEFT = 4;
