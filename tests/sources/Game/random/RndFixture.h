#pragma once

#include "Game/random/rndApp.h"
#include "Game/random/rndTile.h"
#include "Utils/StreamBuffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

/// The files the generator under test reads, by path, and the paths it asked for.
inline std::map<std::string, std::string> g_rndFiles;
inline std::vector<std::string> g_rndOpened;

inline std::unique_ptr<IStreamBase> OpenRndFile(const char* path)
{
    g_rndOpened.push_back(path);
    const auto file = g_rndFiles.find(path);
    if (file == g_rndFiles.end())
    {
        return nullptr;
    }
    auto stream = std::make_unique<StreamBuffer>();
    (void)stream->write(file->second.data(), static_cast<std::uint32_t>(file->second.size()));
    return stream;
}

/// One exit of a test block: its direction text and its position from the block's centre.
struct ExitDesc
{
    const char* direction;
    float x;
    float y;
    const char* linkType = "a";
};

/// Exits of a 1 x 1 block of 1000 units on each side.
inline constexpr ExitDesc NORTH{"north", 0, 500};
inline constexpr ExitDesc EAST{"east", 500, 0};
inline constexpr ExitDesc SOUTH{"south", 0, -500};
inline constexpr ExitDesc WEST{"west", -500, 0};

/// The text of a block file of w x h cells of 1000 units.
inline std::string BlockXml(int w, int h, const std::vector<ExitDesc>& exits)
{
    std::string text = "<Module unit_width=\"1000\" unit_height=\"1000\" block_width=\"" +
                       std::to_string(w) + "\" block_height=\"" + std::to_string(h) + "\">";
    for (const ExitDesc& e : exits)
    {
        text += "<GameObject gametype=\"link\" direction=\"" + std::string(e.direction) +
                "\" position=\"" + std::to_string(e.x) + "," + std::to_string(e.y) +
                ",0\" linktype=\"" + e.linkType + "\"/>";
    }
    return text + "</Module>";
}

/// A block folder "f", a rule file "data/scene/rules.xml" and the generator that reads them.
class RndFixture : public ::testing::Test
{
protected:
    ~RndFixture() override
    {
        g_rndFiles.clear();
        g_rndOpened.clear();
    }

    /// A block of the folder, listed in the block list.
    void AddBlock(const std::string& name, int w, int h, const std::vector<ExitDesc>& exits)
    {
        g_rndFiles["f/mgx/" + name + ".mgx"] = BlockXml(w, h, exits);
        g_rndFiles["f/mgx/mgxlist.txt"] += name + ".mgx\r\n";
    }
    /// The rule file: the children of "rules" (lists, pools and the root rule).
    static void SetRules(const std::string& body)
    {
        g_rndFiles["data/scene/rules.xml"] =
            "<rules folder=\"f\" target=\"t\">" + body + "</rules>";
    }
    /// A generator that read the rule file.
    static std::unique_ptr<rnd::RandomGenerator> Load(bool expectLoaded = true)
    {
        auto generator = std::make_unique<rnd::RandomGenerator>(&OpenRndFile);
        EXPECT_EQ(generator->LoadRuleFile("rules.xml"), expectLoaded);
        return generator;
    }
    /// The level XML of the generator.
    static std::string Xml(rnd::RandomGenerator& generator)
    {
        StreamBuffer stream;
        generator.SaveModularLevelToStream(stream);
        return std::string(reinterpret_cast<const char*>(stream.data()), stream.size());
    }
    /// The tiles under tile, depth first: "name@x,y".
    static std::vector<std::string> Tiles(const rnd::Tile* tile)
    {
        std::vector<std::string> out;
        const std::function<void(const rnd::Tile&)> walk = [&](const rnd::Tile& t)
        {
            out.push_back(std::string(t.name) + "@" + std::to_string(t.x) + "," +
                          std::to_string(t.y));
            for (const auto& child : t.children)
            {
                walk(*child);
            }
        };
        if (tile != nullptr)
        {
            walk(*tile);
        }
        return out;
    }
};
