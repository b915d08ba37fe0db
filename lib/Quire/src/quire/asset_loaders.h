#pragma once

namespace quire
{

/// Adds the loaders of the tags that share definitions between movies (exports and imports)
/// and of the fonts, font names, event sounds and ActionScript 3 blocks to the tag loader table.
void register_asset_loaders();

}  // namespace quire
