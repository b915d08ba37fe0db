// The game's textures as it describes them: records with thumbnails, and mip levels sent in
// tiles that are put back together here.
#include "fxdbg/Textures.h"

#include "fxdbg/Decode.h"

#include <algorithm>
#include <cstring>

namespace fxdbg
{
namespace
{

constexpr std::uint32_t BYTES_PER_PIXEL = 4;

/// Width, height, pixel size 4 and exactly width × height × 4 bytes to the end of the payload.
bool readPixels(PayloadReader& reader, FrameImage& image)
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t pixelBytes = 0;
    if (!reader.i32(width) || !reader.i32(height) || !reader.u32(pixelBytes) || width <= 0 ||
        height <= 0 || pixelBytes != BYTES_PER_PIXEL ||
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * BYTES_PER_PIXEL !=
            reader.left())
    {
        return false;
    }
    image.width = static_cast<std::uint32_t>(width);
    image.height = static_cast<std::uint32_t>(height);
    image.rgba = reader.rest();
    return true;
}

}  // namespace

bool decodeTexture(const Message& message, TextureRecord& texture)
{
    PayloadReader reader(message.payload);
    return message.type == TEXTURE && reader.u32(texture.identity) &&
           reader.u32(texture.references) && reader.u16(texture.id) && reader.str(texture.name) &&
           reader.str(texture.source) && reader.i32(texture.width) && reader.i32(texture.height) &&
           reader.i32(texture.cpuBytes) && reader.i32(texture.videoBytes) &&
           reader.flag(texture.mipmapped) && reader.u32(texture.overrideKind) &&
           reader.str(texture.format) && readPixels(reader, texture.thumbnail);
}

bool decodeMipTile(const Message& message, MipTile& tile)
{
    PayloadReader reader(message.payload);
    if (message.type != TEXTURE_MIPMAP || !reader.u16(tile.id) || !reader.u16(tile.level) ||
        !reader.i32(tile.levelWidth) || !reader.i32(tile.levelHeight) || !reader.i32(tile.x) ||
        !reader.i32(tile.y) || !readPixels(reader, tile.pixels))
    {
        return false;
    }
    return tile.x >= 0 && tile.y >= 0 &&
           static_cast<std::int64_t>(tile.x) + tile.pixels.width <=
               static_cast<std::int64_t>(tile.levelWidth) &&
           static_cast<std::int64_t>(tile.y) + tile.pixels.height <=
               static_cast<std::int64_t>(tile.levelHeight);
}

bool assembleLevel(const std::vector<MipTile>& tiles, FrameImage& level)
{
    if (tiles.empty())
    {
        return false;
    }
    const MipTile& first = tiles.front();
    level.width = static_cast<std::uint32_t>(first.levelWidth);
    level.height = static_cast<std::uint32_t>(first.levelHeight);
    const std::uint64_t pixels = static_cast<std::uint64_t>(level.width) * level.height;
    std::uint64_t covered = 0;
    for (const MipTile& tile : tiles)
    {
        if (tile.id != first.id || tile.level != first.level ||
            tile.levelWidth != first.levelWidth || tile.levelHeight != first.levelHeight)
        {
            return false;
        }
        covered += static_cast<std::uint64_t>(tile.pixels.width) * tile.pixels.height;
    }
    // Each tile already lies inside the level (decodeMipTile): the sizes only add up to the
    // level's when no pixel is covered twice or left out, given tiles of the sender's grid.
    if (covered != pixels)
    {
        return false;
    }
    level.rgba.assign(static_cast<std::size_t>(pixels) * BYTES_PER_PIXEL, 0);
    for (const MipTile& tile : tiles)
    {
        const std::size_t rowBytes = std::size_t{tile.pixels.width} * BYTES_PER_PIXEL;
        for (std::uint32_t row = 0; row < tile.pixels.height; ++row)
        {
            const std::size_t to =
                ((std::size_t{static_cast<std::uint32_t>(tile.y)} + row) * level.width +
                 static_cast<std::uint32_t>(tile.x)) *
                BYTES_PER_PIXEL;
            std::memcpy(level.rgba.data() + to, tile.pixels.rgba.data() + row * rowBytes, rowBytes);
        }
    }
    return true;
}

}  // namespace fxdbg
