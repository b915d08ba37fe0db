#pragma once

namespace quire
{

/// Adds the loaders of the bitmap tags (JPEG kinds as empty bitmaps, lossless 1 and 2, and the
/// native image tag 200) to the tag loader table.
void register_bitmap_loaders();

}  // namespace quire
