// Placed tiles: where a block goes at an exit, the tile tree, list elements taken and given
// back, and the module objects written for the level file.
#include "Game/random/rndTile.h"

#include "RndFixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace
{

class RndTileTest : public RndFixture
{
protected:
    RndTileTest()
    {
        AddBlock("e", 1, 1, {EAST, WEST});
        AddBlock("l", 1, 1, {WEST});
        AddBlock("tall", 1, 2, {{"west", -500, -500}});
        g_rndFiles["f/mgx/wide.mgx"] = "<Module block_width=\"2\" block_height=\"2\"/>";
        g_rndFiles["f/mgx/one.mgx"] = "<Module/>";
        g_rndFiles["f/mgx/mgxlist.txt"] += "wide.mgx\r\none.mgx\r\n";
        SetRules(
            "<list name=\"v\" replacement=\"false\"><elem name=\"l\" gameplay=\"x.xml\"/>"
            "<elem name=\"l\" gameplay=\"y.xml\"/><elem name=\"l\" gameplay=\"z.xml\"/>"
            "</list><RootRule name=\"e\"/>");
        m_generator = Load();
    }
    rnd::Block& BlockNamed(const char* name) { return *m_generator->GetBlock(name); }
    std::unique_ptr<rnd::Tile> Root(const char* name, std::int32_t x = 0, std::int32_t y = 0)
    {
        auto root = rnd::Tile::NewRoot(*m_generator, BlockNamed(name), rnd::ListElem{});
        root->PlaceTile(x, y, 0.0f);
        return root;
    }
    /// The attributes of the module objects written for tile's tree.
    static std::vector<std::map<std::string, std::string>> Modules(const rnd::Tile& tile)
    {
        TiXmlElement level("Level");
        (void)tile.SaveAsModuleXML(level, 0);
        std::vector<std::map<std::string, std::string>> modules;
        for (const TiXmlElement* m = level.FirstChildElement(); m != nullptr;
             m = m->NextSiblingElement())
        {
            auto& attributes = modules.emplace_back();
            for (const TiXmlAttribute* a = m->FirstAttribute(); a != nullptr; a = a->Next())
            {
                attributes[a->Name()] = a->Value();
            }
        }
        return modules;
    }

    std::unique_ptr<rnd::RandomGenerator> m_generator;
};

}  // namespace

TEST_F(RndTileTest, ABlockIsPlacedSoThatItsExitMeetsTheTilesExit)
{
    auto root = Root("e");
    const rnd::Exit& east = BlockNamed("e").m_exits[0];
    rnd::Tile* one = root->TrySpawn(nullptr, east, BlockNamed("l").m_exits[0], rnd::ListElem{});
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(std::make_pair(one->x, one->y), std::make_pair(1, 0));
    EXPECT_EQ(root->TrySpawn(nullptr, east, BlockNamed("l").m_exits[0], rnd::ListElem{}), nullptr)
        << "occupied";
    one->Unspawn();
    EXPECT_EQ(m_generator->Map()(1, 0), nullptr);
    rnd::Tile* tall = root->TrySpawn(nullptr, east, BlockNamed("tall").m_exits[0], rnd::ListElem{});
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(std::make_pair(tall->x, tall->y), std::make_pair(1, -1)) << "exit in row 1";
    EXPECT_EQ(m_generator->Map()(1, -1), tall);
    EXPECT_EQ(m_generator->Map()(1, 0), tall);
    root->Dismantle();
}

TEST_F(RndTileTest, ModulesAreWrittenAtTheBlockCentreNumberedDepthFirst)
{
    auto one = Root("one", 2, -1);
    EXPECT_EQ(Modules(*one)[0]["position"], "6000,3000,0");
    one->Dismantle();
    auto wide = Root("wide");
    EXPECT_EQ(Modules(*wide)[0]["position"], "1500,-1500,0");
    wide->Dismantle();

    auto root = Root("e");
    rnd::Tile* first = root->Spawn(BlockNamed("l"), 1, 0, 0.0f, rnd::ListElem{});
    (void)root->Spawn(BlockNamed("l"), -1, 0, 0.0f, rnd::ListElem{});
    (void)first->Spawn(BlockNamed("l"), 2, 0, 250.0f, rnd::ListElem{});
    const auto modules = Modules(*root);
    ASSERT_EQ(modules.size(), 4u);
    const char* expected[][2] = {
        {"e_0", "0,-0,0"}, {"l_1", "1000,-0,0"}, {"l_2", "2000,-0,250"}, {"l_3", "-1000,-0,0"}};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(modules[i].at("name"), expected[i][0]);
        EXPECT_EQ(modules[i].at("position"), expected[i][1]);
        EXPECT_EQ(modules[i].at("gametype"), "Module");
    }
    root->Dismantle();
}

TEST_F(RndTileTest, ModuleFilesComeFromTheElementAndTheBlocksPropertyFile)
{
    g_rndFiles["f/mvx/l.mvx"] =
        "<Module><GameObject dae=\"floor.bdae\" is_solid=\"0\" scale=\"2,2,2\"/></Module>";
    auto root = Root("e");
    rnd::ListElem gameplayOnly;
    gameplayOnly.gameplay = "g.xml";
    (void)root->Spawn(BlockNamed("l"), 1, 0, 0.0f, gameplayOnly);
    const auto modules = Modules(*root);
    EXPECT_EQ(modules[0].at("dae"), "") << "no property file: defaults";
    EXPECT_EQ(modules[0].at("is_solid"), "1");
    EXPECT_EQ(modules[1].at("dae"), "floor.bdae");
    EXPECT_EQ(modules[1].at("is_solid"), "0");
    EXPECT_EQ(modules[1].at("scale"), "2,2,2");
    EXPECT_EQ(modules[1].at("xrefmax"), "");
    EXPECT_EQ(modules[1].at("mgp"), "data/t//mgp/g.xml");
    EXPECT_EQ(modules[1].at("mvp"), "") << "no visual text: the default";
    root->Dismantle();
}

TEST_F(RndTileTest, ATileGivesItsElementBackToTheEndOfAListWithoutReplacement)
{
    rnd::ListRule& list = *m_generator->GetList("v");
    auto root = Root("e");
    const rnd::ListElem used = list.elements[1];
    rnd::Tile* tile = root->Spawn(BlockNamed("l"), 1, 0, 0.0f, used);
    ASSERT_EQ(list.elements.size(), 2u);
    EXPECT_EQ(list.elements[1].gameplay, "z.xml");
    tile->Unspawn();
    ASSERT_EQ(list.elements.size(), 3u);
    EXPECT_EQ(list.elements[0].gameplay, "x.xml");
    EXPECT_EQ(list.elements[1].gameplay, "z.xml");
    EXPECT_EQ(list.elements[2].gameplay, "y.xml") << "a later shuffle sees the list reordered";
    auto listed = rnd::Tile::NewRoot(*m_generator, BlockNamed("l"), list.elements[0]);
    listed->PlaceTile(5, 5, 0.0f);
    EXPECT_EQ(list.elements.size(), 2u) << "the root takes its element too";
    listed->Dismantle();
    EXPECT_EQ(list.elements.size(), 3u) << "and gives back one copy";
    root->Dismantle();
}
