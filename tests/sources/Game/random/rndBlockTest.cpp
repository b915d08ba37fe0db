// Block files, exit cells, linking and the growing tile map.
#include "Game/random/rndBlock.h"

#include "RndFixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace
{

using RndBlockTest = RndFixture;

/// The block of a block-file text, or null.
std::unique_ptr<rnd::MgxBlock> Read(const std::string& text)
{
    g_rndFiles["f/mgx/b.mgx"] = text;
    return rnd::MgxBlock::FromFilename(&OpenRndFile, "f", "t", "b.mgx");
}

}  // namespace

TEST_F(RndBlockTest, ExitsLieOnTheSideOfOneOfTheBlocksCells)
{
    struct Case
    {
        const char* module;
        const char* position;
        std::int32_t column;
        std::int32_t row;
        float height;
    };
    const Case cases[] = {
        {"block_width=\"2\"", "3000,0,0", 1, 0, 0.0f},   // ceil(6000 / 3000) - 1
        {"block_width=\"2\"", "-3000,0,0", 0, 0, 0.0f},  // ceil(0) - 1 is -1, raised to 0
        {"block_height=\"2\"", "0,-3000,250", 0, 1, 250.0f},
        {"", " 1500, 1500, 7", 0, 0, 7.0f},  // blanks before numbers
        {"", "9e30,-9e30,0", 0, 0, 0.0f},    // far outside: kept on the block
        {"block_width=\"3\" block_height=\"3\"", "4500,-4500,0", 2, 2, 0.0f},
        {"", "x,y,z", 0, 0, 0.0f},  // nothing reads: all 0
    };
    for (const Case& c : cases)
    {
        const auto block = Read(std::string("<Module ") + c.module +
                                "><GameObject gametype=\"LINK\" direction=\"east\" position=\"" +
                                c.position + "\" linktype=\"a\"/></Module>");
        ASSERT_NE(block, nullptr) << c.position;
        ASSERT_EQ(block->m_exits.size(), 1u) << c.position;
        EXPECT_EQ(block->m_exits[0].column, c.column) << c.position;
        EXPECT_EQ(block->m_exits[0].row, c.row) << c.position;
        EXPECT_EQ(block->m_exits[0].height, c.height) << c.position;
    }
}

TEST_F(RndBlockTest, BlockFilesGiveSizesDirectionsAndLinkTypes)
{
    const auto block = Read(
        "<Module><GameObject gametype=\"decor\" name=\"torch\"/>"
        "<GameObject gametype=\"link\" direction=\"NORTH\" position=\"0,0,0\" linktype=\"a, b\"/>"
        "<GameObject gametype=\"link\" direction=\"up\" position=\"0,0,0\" linktype=\"a\"/>"
        "<GameObject gametype=\"link\" direction=\"east\" position=\"0,0,0\" linktype=\"a,0\"/>"
        "<GameObject gametype=\"link\" position=\"0,0,0\" linktype=\"a\"/>"
        "<GameObject gametype=\"link\" direction=\"west\" position=\"0,0,0\" linktype=\"\"/>"
        "</Module>");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->m_name, "b");
    EXPECT_EQ(block->m_blockWidth, 1);
    EXPECT_EQ(block->m_blockHeight, 1);
    EXPECT_EQ(block->m_unitWidth, 3000.0f);
    ASSERT_EQ(block->m_exits.size(), 2u)
        << "a last link type 0, an empty one, no direction: no exit";
    EXPECT_EQ(block->m_exits[0].direction->id, 0);
    EXPECT_EQ(block->m_exits[0].linkTypes, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(block->m_exits[1].direction->id, rnd::DIRECTION_NONE);
    EXPECT_EQ(block->m_exits[1].index, 1);
    EXPECT_EQ(Read("<NotAModule/>"), nullptr);
    EXPECT_EQ(rnd::MgxBlock::FromFilename(&OpenRndFile, "f", "t", "missing.mgx"), nullptr);
}

TEST_F(RndBlockTest, AnExitLinksEveryOppositeExitSharingALinkTypeOncePerSharedPair)
{
    rnd::BlockMap blocks;
    for (const auto& [name, exits] : std::vector<std::pair<std::string, std::vector<ExitDesc>>>{
             {"a", {EAST, {"west", -500, 0, "a,b"}}},
             {"b", {{"west", -500, 0, "a,b"}, {"west", -500, 0, "c"}, {"north", 0, 500, "a"}}},
             {"c", {{"none", 0, 0, "a"}}},
             {"d", {{"sideways", 0, 0, "a"}}}})
    {
        auto block = Read(BlockXml(1, 1, exits));
        ASSERT_NE(block, nullptr);
        block->m_name = name;
        const char* key = block->m_name.c_str();
        blocks.emplace(key, std::move(block));
    }
    for (const auto& [name, block] : blocks)
    {
        block->LinkToOtherBlocks(blocks);
    }
    const rnd::Exit& east = blocks.at("a")->m_exits[0];
    const rnd::Exit& ownWest = blocks.at("a")->m_exits[1];
    const rnd::Exit& bWest = blocks.at("b")->m_exits[0];
    EXPECT_EQ(east.links, (std::vector<const rnd::Exit*>{&ownWest, &bWest}))
        << "itself included; no link type c, no west-facing north exit";
    EXPECT_EQ(bWest.links, (std::vector<const rnd::Exit*>{&east})) << "shares a only";
    EXPECT_EQ(ownWest.links.size(), 1u);
    const rnd::Exit& none = blocks.at("c")->m_exits[0];
    EXPECT_EQ(none.links, (std::vector<const rnd::Exit*>{&none, &blocks.at("d")->m_exits[0]}))
        << "a none exit links to none exits only";

    // Two shared link types list the partner twice.
    rnd::BlockMap pair;
    auto twin = Read(BlockXml(1, 1, {{"east", 500, 0, "a,b"}, {"west", -500, 0, "b,a"}}));
    const char* key = twin->m_name.c_str();
    pair.emplace(key, std::move(twin));
    pair.begin()->second->LinkToOtherBlocks(pair);
    EXPECT_EQ(pair.begin()->second->m_exits[0].links.size(), 2u);
}

TEST(RndArray2dTest, TheTileMapGrowsToEveryCellRead)
{
    struct Case
    {
        std::int32_t x;
        std::int32_t y;
        std::int32_t originX;
        std::int32_t originY;
        std::int32_t width;
        std::int32_t height;
    };
    // Reads in order on one map; each row is the map after the read.
    const Case cases[] = {
        {-2, 5, -2, 0, 2, 6},    // missing rows are added behind origin y = 0
        {0, 0, -2, 0, 3, 6},     // x at origin + width: one column more
        {-4, -3, -4, -3, 5, 9},  // columns in front, rows in front
        {-4, -3, -4, -3, 5, 9},  // inside: nothing grows
        {3, 8, -4, -3, 8, 12},
    };
    Array2d<int> map;
    for (const Case& c : cases)
    {
        map(c.x, c.y) = c.x * 100 + c.y;
        EXPECT_EQ(map.OriginX(), c.originX) << c.x << "," << c.y;
        EXPECT_EQ(map.OriginY(), c.originY) << c.x << "," << c.y;
        EXPECT_EQ(map.Width(), c.width) << c.x << "," << c.y;
        EXPECT_EQ(map.Height(), c.height) << c.x << "," << c.y;
    }
    EXPECT_EQ(map(-2, 5), -195) << "cells keep their values as the map grows";
    EXPECT_EQ(map(1, 1), 0) << "new cells are empty";
    map.Clear();
    EXPECT_EQ(map.Width(), 0);
    EXPECT_EQ(map.Height(), 0);
    EXPECT_EQ(map(0, 0), 0);
}

TEST_F(RndBlockTest, PlacingFitsAndRemovingTouchOnlyTheBlocksOwnCells)
{
    const auto big = Read(BlockXml(2, 3, {}));
    ASSERT_NE(big, nullptr);
    Array2d<rnd::Tile*> map;
    auto* mine = reinterpret_cast<rnd::Tile*>(&map);
    auto* other = reinterpret_cast<rnd::Tile*>(&g_rndFiles);
    EXPECT_TRUE(big->FitsInMap(map, 5, -1));
    EXPECT_TRUE(big->PlaceInMap(map, mine, 5, -1));
    EXPECT_EQ(map(6, 1), mine);
    EXPECT_EQ(map(7, 1), nullptr);
    EXPECT_FALSE(big->FitsInMap(map, 6, 1));
    EXPECT_TRUE(big->FitsInMap(map, 7, -1));
    map(5, 0) = other;
    EXPECT_TRUE(big->RemoveFromMap(map, mine, 5, -1));
    EXPECT_EQ(map(5, 0), other) << "a foreign tile stays";
    EXPECT_EQ(map(6, 1), nullptr);
}
