// The game's textures from the command line: the list with thumbnails, one mip level put
// together from its tiles, and the replacement of a texture on screen.
#include "Commands.h"

#include "fxdbg/Decode.h"
#include "fxdbg/FrameImage.h"
#include "fxdbg/Textures.h"

#include <cstdio>
#include <string>

namespace fxdbg
{

int runTextures(Connection& connection, const std::vector<std::string>& arguments, int timeoutMs)
{
    std::vector<Message> messages;
    if (!collectUntilAnswered(connection, GET_TEXTURES, {}, TEXTURE, messages, timeoutMs))
    {
        std::fprintf(stderr, "fxdbg: no texture list came back\n");
        return 1;
    }
    bool written = true;
    for (const Message& message : messages)
    {
        TextureRecord texture;
        if (!decodeTexture(message, texture))
        {
            std::fprintf(stderr, "fxdbg: a texture record is malformed\n");
            return 1;
        }
        std::printf("%u %s %dx%d %s, %d CPU bytes, %d video bytes%s%s, from %s\n", texture.id,
                    texture.name.c_str(), texture.width, texture.height, texture.format.c_str(),
                    texture.cpuBytes, texture.videoBytes, texture.mipmapped ? ", mipmapped" : "",
                    texture.overrideKind == 0   ? ""
                    : texture.overrideKind == 2 ? ", shown as the 1x1 texture"
                                                : ", shown as its mip levels",
                    texture.source.c_str());
        if (!arguments.empty())
        {
            written = writePng(arguments[0] + "/" + std::to_string(texture.id) + ".png",
                               texture.thumbnail) &&
                      written;
        }
    }
    return written ? 0 : 1;
}

int runMipmap(Connection& connection, const std::vector<std::string>& arguments, int timeoutMs)
{
    std::uint32_t id = 0;
    std::uint32_t level = 0;
    if (!readNumber(arguments[0], 0xFFFFFFFFu, id) || !readNumber(arguments[1], 0xFFFFFFFFu, level))
    {
        std::fprintf(stderr, "fxdbg: mipmap needs a decimal texture id and level\n");
        return 2;
    }
    std::vector<Message> messages;
    std::vector<MipTile> tiles;
    FrameImage image;
    if (!collectUntilAnswered(connection, GET_TEXTURE_MIPMAP, u32Payload({id, level}),
                              TEXTURE_MIPMAP, messages, timeoutMs))
    {
        std::fprintf(stderr, "fxdbg: the game did not answer\n");
        return 1;
    }
    for (const Message& message : messages)
    {
        MipTile tile;
        if (!decodeMipTile(message, tile))
        {
            std::fprintf(stderr, "fxdbg: a tile is malformed\n");
            return 1;
        }
        std::printf("tile %d,%d %ux%u of level %u (%dx%d)\n", tile.x, tile.y, tile.pixels.width,
                    tile.pixels.height, tile.level, tile.levelWidth, tile.levelHeight);
        tiles.push_back(std::move(tile));
    }
    if (!assembleLevel(tiles, image))
    {
        std::fprintf(stderr, "fxdbg: no level came back (no such texture or level)\n");
        return 1;
    }
    return writePng(arguments[2], image) ? 0 : 1;
}

int runOverride(Connection& connection, const std::vector<std::string>& arguments)
{
    std::uint32_t id = 0;
    std::uint32_t mode = 0;
    if (!readNumber(arguments[0], 0xFFFFFFFFu, id) || !readNumber(arguments[1], 2, mode))
    {
        std::fprintf(stderr, "fxdbg: override needs a texture id and a mode from 0 to 2\n");
        return 2;
    }
    return connection.send(SET_TEXTURE_OVERRIDE, u32Payload({id, mode})) ? 0 : 1;
}

}  // namespace fxdbg
