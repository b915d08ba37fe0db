// Textures as the project's client sees them on a real OpenGL ES 2.0 context: mip levels come
// in tiles of at most 256 × 256 drawn from the level asked for, a level beyond the last is
// refused, thumbnails show the texture, the overrides to the 1 × 1 texture and to the mip-level
// texture are reported and undone, and the 1 × 1 cube map has all six faces filled.
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/IVideoDriver.h"
#include "io/IoTestSupport.h"
#include "support/DebuggerSession.h"
#include "support/HostChecks.h"
#include "support/NetNamespace.h"
#include "support/video/ES2Device.h"
#include "support/video/ImageFixtures.h"

#include "fxdbg/Connection.h"
#include "fxdbg/Decode.h"
#include "fxdbg/Textures.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace debugger_session;
using namespace ferrix;

/// One colour per level of the mipmapped texture.
constexpr std::array<std::array<core::u8, 4>, 9> LEVEL_COLOURS = {{{255, 0, 0, 255},
                                                                   {0, 255, 0, 255},
                                                                   {0, 0, 255, 255},
                                                                   {255, 255, 0, 255},
                                                                   {0, 255, 255, 255},
                                                                   {255, 0, 255, 255},
                                                                   {255, 255, 255, 255},
                                                                   {128, 0, 0, 255},
                                                                   {0, 128, 0, 255}}};

/// Writes the mip-level templates 0 to count - 1 into folder: 32 × 32 images of the colours
/// LEVEL_COLOURS gives levels count and deeper, so that they differ from the textures' own.
void writeLevelTemplates(const std::string& folder, std::size_t count)
{
    for (std::size_t number = 0; number < count; ++number)
    {
        const std::array<core::u8, 4>& rgba = LEVEL_COLOURS[LEVEL_COLOURS.size() - 1 - number];
        std::string bytes = testing_support::tgaHeader(2, 32, 32, 32, 0x28);
        for (int pixel = 0; pixel < 32 * 32; ++pixel)
        {
            bytes += {static_cast<char>(rgba[2]), static_cast<char>(rgba[1]),
                      static_cast<char>(rgba[0]), static_cast<char>(rgba[3])};
        }
        std::ofstream(folder + "/lod_" + std::to_string(number) + "_32x32.tga", std::ios::binary)
            << bytes;
    }
}

/// A texture of the manager filled level by level with the colours given.
boost::intrusive_ptr<video::ITexture> filledTexture(video::CTextureManager& manager,
                                                    const char* name, core::s32 width,
                                                    core::s32 height, bool mipmaps)
{
    video::STextureDesc desc;
    desc.Width = width;
    desc.Height = height;
    desc.HasMipmaps = mipmaps;
    boost::intrusive_ptr<video::ITexture> texture = manager.addTexture(name, desc, false);
    for (core::u32 level = 0; texture && level < texture->getLevelCount(); ++level)
    {
        auto* texels = static_cast<core::u8*>(
            texture->map(4, video::ETCMF_POSITIVE_X, static_cast<core::u8>(level)));
        if (texels == nullptr)
        {
            return nullptr;
        }
        const core::u32 size = texture->getLevelSize(level);
        for (core::u32 at = 0; at + 4 <= size; at += 4)
        {
            for (core::u32 k = 0; k < 4; ++k)
            {
                texels[at + k] = LEVEL_COLOURS[mipmaps ? level : 2][k];
            }
        }
        texture->unmap();
    }
    return texture;
}

/// Sends request and collects the messages of type until the clock's answer.
bool collect(fxdbg::Connection& connection, std::uint32_t request,
             const std::vector<std::uint8_t>& payload, std::uint32_t type,
             std::vector<fxdbg::Message>& messages)
{
    fxdbg::Message message;
    bool answered = connection.send(request, payload) && connection.send(fxdbg::GET_TIME, {});
    while (answered && connection.receive(message, ARRIVAL_MS) && message.type != fxdbg::TIME)
    {
        if (message.type == type)
        {
            messages.push_back(message);
        }
    }
    return answered && message.type == fxdbg::TIME;
}

/// The tiles of a level, decoded; empty when one is malformed.
std::vector<fxdbg::MipTile> tiles(const std::vector<fxdbg::Message>& messages)
{
    std::vector<fxdbg::MipTile> decoded(messages.size());
    for (std::size_t i = 0; i < messages.size(); ++i)
    {
        if (!fxdbg::decodeMipTile(messages[i], decoded[i]))
        {
            return {};
        }
    }
    return decoded;
}

bool centreIs(const fxdbg::FrameImage& image, const std::array<core::u8, 4>& colour)
{
    const std::size_t at =
        (static_cast<std::size_t>(image.height / 2) * image.width + image.width / 2) * 4;
    return at + 3 < image.rgba.size() && image.rgba[at] == colour[0] &&
           image.rgba[at + 1] == colour[1] && image.rgba[at + 2] == colour[2];
}

TEST(CDebugger_textureViewsTest, LevelsTilesThumbnailsAndOverrides)
{
    const int result = RunInNetworkNamespace(
        []
        {
            Checks check;
            testing_support::ES2Device device(512, 320, LOOPBACK);
            video::IVideoDriver* driver = device.getVideoDriver();
            debugger::CDebugger* debugger = device.getDebugger();
            video::CTextureManager* manager =
                driver != nullptr ? driver->getTextureManager() : nullptr;
            check(manager != nullptr && debugger != nullptr, "a GL device with its debugger");
            if (manager == nullptr || debugger == nullptr)
            {
                return check.Result();
            }
            const auto levels = filledTexture(*manager, "levels", 256, 256, true);
            const auto wide = filledTexture(*manager, "wide", 512, 300, false);
            check(levels && levels->getLevelCount() == 9 && wide, "the textures are made");
            if (!levels || !wide)
            {
                return check.Result();
            }
            const std::uint32_t levelsId = levels->getId();
            const std::uint32_t wideId = wide->getId();

            std::unique_ptr<fxdbg::Connection> client;
            check(connect(*debugger, client), "connects");
            if (client == nullptr)
            {
                return check.Result();
            }
            fxdbg::Connection& connection = *client;
            const auto level = [&](std::uint32_t id, std::uint32_t number)
            {
                std::vector<fxdbg::Message> messages;
                const bool answered =
                    whileServing(*debugger,
                                 [&]
                                 {
                                     return collect(connection, fxdbg::GET_TEXTURE_MIPMAP,
                                                    fxdbg::u32Payload({id, number}),
                                                    fxdbg::TEXTURE_MIPMAP, messages);
                                 });
                return answered ? tiles(messages) : std::vector<fxdbg::MipTile>{};
            };

            // Levels 0, 1 and 8 of 256 x 256: one tile each, drawn from that level.
            for (const std::uint32_t number : {0u, 1u, 8u})
            {
                const std::vector<fxdbg::MipTile> got = level(levelsId, number);
                const std::uint32_t side = 256u >> number;
                fxdbg::FrameImage image;
                check(got.size() == 1 && got[0].x == 0 && got[0].y == 0 &&
                          got[0].pixels.width == side && got[0].pixels.height == side &&
                          got[0].levelWidth == static_cast<std::int32_t>(side),
                      "one tile of the level's size");
                check(fxdbg::assembleLevel(got, image) && centreIs(image, LEVEL_COLOURS[number]),
                      "the tile shows the level asked for");
            }
            check(level(levelsId, 9).empty(), "a level beyond the last sends nothing");
            check(level(0xFFFEu, 0).empty(), "an id naming no texture sends nothing");

            // 512 x 300 in four tiles, row by row from the top left.
            const std::vector<fxdbg::MipTile> quarters = level(wideId, 0);
            const std::vector<std::array<std::int32_t, 4>> expected = {
                {0, 0, 256, 256}, {256, 0, 256, 256}, {0, 256, 256, 44}, {256, 256, 256, 44}};
            bool placed = quarters.size() == expected.size();
            for (std::size_t i = 0; placed && i < quarters.size(); ++i)
            {
                placed = quarters[i].x == expected[i][0] && quarters[i].y == expected[i][1] &&
                         quarters[i].pixels.width == static_cast<std::uint32_t>(expected[i][2]) &&
                         quarters[i].pixels.height == static_cast<std::uint32_t>(expected[i][3]);
            }
            check(placed, "512 x 300 comes as the four tiles of a 256 grid");
            fxdbg::FrameImage whole;
            check(fxdbg::assembleLevel(quarters, whole) && whole.width == 512 &&
                      whole.height == 300 && centreIs(whole, LEVEL_COLOURS[2]),
                  "the tiles put together show the texture");

            // The list with thumbnails, before and after the override to the 1x1 texture.
            const auto listed = [&](std::uint32_t id, fxdbg::TextureRecord& record)
            {
                std::vector<fxdbg::Message> messages;
                bool found = false;
                const bool answered =
                    whileServing(*debugger,
                                 [&] {
                                     return collect(connection, fxdbg::GET_TEXTURES, {},
                                                    fxdbg::TEXTURE, messages);
                                 });
                for (const fxdbg::Message& message : messages)
                {
                    fxdbg::TextureRecord decoded;
                    if (fxdbg::decodeTexture(message, decoded) && decoded.id == id)
                    {
                        record = decoded;
                        found = true;
                    }
                }
                return answered && found;
            };
            fxdbg::TextureRecord record;
            check(listed(wideId, record) && record.name == "wide" && record.width == 512 &&
                      record.height == 300 && record.overrideKind == 0 &&
                      record.format == "R8G8B8A8" && record.videoBytes == 512 * 300 * 4,
                  "the list describes the texture");
            check(record.thumbnail.width == 128 && centreIs(record.thumbnail, LEVEL_COLOURS[2]),
                  "its thumbnail shows it");
            const auto override = [&](std::uint32_t mode, std::uint32_t id)
            {
                std::vector<fxdbg::Message> none;
                return whileServing(*debugger,
                                    [&]
                                    {
                                        return collect(connection, fxdbg::SET_TEXTURE_OVERRIDE,
                                                       fxdbg::u32Payload({id, mode}),
                                                       fxdbg::TEXTURE, none);
                                    });
            };
            check(override(2, wideId), "override to the 1x1 texture");
            check(wide->getSubstitute() != nullptr &&
                      wide->getSubstitute() == debugger->getTexture1x1(video::ETT_2D, *driver),
                  "mode 2 puts the 1x1 texture in its place");
            check(listed(wideId, record) && record.overrideKind == 2 &&
                      centreIs(record.thumbnail, LEVEL_COLOURS[2]),
                  "reported as replaced; the thumbnail still shows the texture itself");
            check(override(0, wideId), "override back");
            check(listed(wideId, record) && record.overrideKind == 0 &&
                      wide->getSubstitute() == nullptr,
                  "mode 0 gives the texture back");

            // Mode 1: a texture of the same size whose levels show the templates. Templates 0
            // to 2 exist: levels 0 to 2 show them, level 3 and deeper stay as made.
            testing_support::TempDir templates(true);
            writeLevelTemplates(templates.path, 3);
            debugger->setLodTemplateFolder(templates.path);
            check(override(1, levelsId), "override to the mip-level texture");
            const boost::intrusive_ptr<video::ITexture> lod = levels->getSubstitute();
            check(
                lod != nullptr && lod->getName() == "lod_tex_256x256" && lod->getLevelCount() == 9,
                "mode 1 puts a mip-level texture of the same size in its place");
            for (std::uint32_t number = 0; lod != nullptr && number < 4; ++number)
            {
                fxdbg::FrameImage image;
                const bool shown = fxdbg::assembleLevel(level(lod->getId(), number), image);
                const auto& templateColour = LEVEL_COLOURS[LEVEL_COLOURS.size() - 1 - number];
                check(shown && centreIs(image, templateColour) == (number < 3),
                      "a level shows its template while there is one");
            }
            check(override(0, levelsId) && override(1, levelsId) && levels->getSubstitute() == lod,
                  "the mip-level texture of a size is made once");
            check(override(0, levelsId) && levels->getSubstitute() == nullptr, "and taken back");

            // The 1x1 cube map: all six faces white with alpha 64.
            const auto cube = debugger->getTexture1x1(video::ETT_CUBE_MAP, *driver);
            bool faces = cube != nullptr;
            for (core::u32 face = 0; faces && face < 6; ++face)
            {
                const auto* texel = static_cast<const core::u8*>(
                    cube->map(5, static_cast<video::E_TEXTURE_CUBE_MAP_FACE>(face), 0));
                faces = texel != nullptr && texel[0] == 255 && texel[1] == 255 && texel[2] == 255 &&
                        texel[3] == 64;
                if (texel != nullptr)
                {
                    cube->unmap();
                }
            }
            check(faces, "the 1x1 cube map has six filled faces");
            return check.Result();
        });
    ExpectHostsSucceeded(result);
}

}  // namespace
