#pragma once

namespace quire
{

/// Positions and sizes in a movie are in twips, twenty to a pixel.
constexpr float TWIPS_PER_PIXEL = 20.0f;

}  // namespace quire
