#pragma once

#include "fxdbg/Connection.h"
#include "fxdbg/FrameImage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fxdbg
{

/// One texture of the game's list (TEXTURE message) with its 128 × 128 thumbnail.
struct TextureRecord
{
    std::uint32_t identity = 0;
    std::uint32_t references = 0;
    std::uint16_t id = 0;
    std::string name;
    std::string source;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t cpuBytes = 0;
    std::int32_t videoBytes = 0;
    bool mipmapped = false;
    /// 0 none, 1 a mip-level texture, 2 the 1x1 texture.
    std::uint32_t overrideKind = 0;
    std::string format;
    FrameImage thumbnail;
};

/// One tile of a mip level (TEXTURE_MIPMAP message).
struct MipTile
{
    std::uint16_t id = 0;
    std::uint16_t level = 0;
    std::int32_t levelWidth = 0;
    std::int32_t levelHeight = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    FrameImage pixels;
};

/// A TEXTURE message; false when it is not one or its pixels do not fill the stated size.
[[nodiscard]] bool decodeTexture(const Message& message, TextureRecord& texture);
/// A TEXTURE_MIPMAP message; false when it is not one, its tile lies outside its level or its
/// pixels do not fill the tile.
[[nodiscard]] bool decodeMipTile(const Message& message, MipTile& tile);
/// The level image the tiles cover, each tile copied to its place; false when the tiles are of
/// different levels or do not cover the level exactly once.
[[nodiscard]] bool assembleLevel(const std::vector<MipTile>& tiles, FrameImage& level);

}  // namespace fxdbg
