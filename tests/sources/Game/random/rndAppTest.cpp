// The generator's seeded sequence and hashes, the block list, name lookups, room pools and the
// rule file's top level.
#include "Game/random/rndApp.h"

#include "RndFixture.h"
#include "Utils/memory/FerrixMemoryDebugger.h"

#include "ferrix/debugger/CMemoryMonitor.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

using RndAppTest = RndFixture;

}  // namespace

TEST(RndSequenceTest, TheSequenceAndItsDrawsFollowTheLcg)
{
    struct Case
    {
        std::uint32_t seed;
        std::uint32_t states[3];
    };
    // ((state + 1) mod 2^32) * 279470273 mod 4294967291, worked out by hand.
    const Case cases[] = {
        {0, {279470273u, 1475680373u, 3271658247u}},
        {1, {558940546u, 2671890473u, 772668830u}},
        {7, {2235762184u, 1259216491u, 2958601492u}},
        {4294967290u, {0u, 279470273u, 1475680373u}},  // state + 1 is the modulus
        {4294967295u, {0u, 279470273u, 1475680373u}},  // state + 1 wraps to 0
    };
    for (const Case& c : cases)
    {
        rnd::RandomGenerator generator(&OpenRndFile);
        generator.SetState(c.seed);
        for (std::uint32_t expected : c.states)
        {
            EXPECT_EQ(generator(10), expected % 10) << "seed " << c.seed;
            EXPECT_EQ(generator.State(), expected) << "seed " << c.seed;
        }
    }
}

TEST(RndSequenceTest, GetIntNeverReachesItsUpperBoundAndSpendsNoDrawOnAnEmptyRange)
{
    rnd::RandomGenerator generator(&OpenRndFile);
    generator.SetState(99);
    EXPECT_EQ(generator.GetInt(5, 5), 5);
    EXPECT_EQ(generator.GetInt(7, 5), 7);
    EXPECT_EQ(generator.State(), 99u) << "no draw";
    std::set<std::int32_t> seen;
    for (int i = 0; i < 200; ++i)
    {
        seen.insert(generator.GetInt(3, 5));
    }
    EXPECT_EQ(seen, (std::set<std::int32_t>{3, 4}));
    EXPECT_EQ(generator.GetInt(-2147483647 - 1, 2147483647) >= -2147483647 - 1, true)
        << "a span past 2^31 does not overflow";
}

TEST(RndSequenceTest, TheShuffleSwapsEachPositionWithAnEarlierOrItself)
{
    rnd::RandomGenerator generator(&OpenRndFile);
    generator.SetState(7);
    std::vector<int> v{0, 1, 2, 3, 4};
    generator.Shuffle(v);
    EXPECT_EQ(v, (std::vector<int>{3, 2, 0, 4, 1}));
    EXPECT_EQ(generator.State(), 1391067938u) << "four draws";
    std::vector<int> one{5};
    generator.Shuffle(one);
    EXPECT_EQ(generator.State(), 1391067938u) << "fewer than two entries take no draw";
}

TEST(RndSequenceTest, HashIsDjb2OverUnsignedBytes)
{
    struct Case
    {
        const char* text;
        std::int32_t hash;
    };
    const Case cases[] = {
        {"", 5381},
        {"a", 177670},
        {"room", 2090695074},
        {"path_east", 1215025982},
        {"\xff\xfe", 5868578},
        {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 1854143237},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(rnd::RandomGenerator::Hash(c.text), c.hash) << c.text;
    }
}

TEST_F(RndAppTest, BlockListLinesKeepTheirLastCharacterWhateverTheirEnd)
{
    g_rndFiles["f/mgx/mgxlist.txt"] = "one.mgx\r\ntwo.mgx\nreadme.txt\r\nthree.mgx";
    rnd::RandomGenerator generator(&OpenRndFile);
    std::vector<std::string> lines;
    ASSERT_TRUE(generator.GetFiles("f/mgx/mgxlist.txt", lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"one.mgx", "two.mgx", "readme.txt", "three.mgx"}));
    EXPECT_FALSE(generator.GetFiles("f/missing.txt", lines));
}

TEST_F(RndAppTest, BlocksAndListsAreFoundWhateverTheCaseOfTheirNames)
{
    g_rndFiles["f/mgx/Room_A.mgx"] = BlockXml(1, 1, {NORTH});
    g_rndFiles["f/mgx/mgxlist.txt"] = "Room_A.mgx\n";
    SetRules("<list name=\"Rooms\"><elem name=\"ROOM_A\"/></list><RootRule name=\"#ROOMS\"/>");
    auto generator = Load();
    EXPECT_TRUE(generator->ValidBlock("room_a"));
    EXPECT_TRUE(generator->ValidBlock("ROOM_A"));
    EXPECT_NE(generator->GetList("rOoMs"), nullptr);
    EXPECT_EQ(generator->GetRootRule().list, generator->GetList("rooms"));
    ASSERT_TRUE(generator->Generate(1));
    EXPECT_EQ(Tiles(generator->RootTile()), (std::vector<std::string>{"room_a@0,0"}));
}

TEST_F(RndAppTest, ARulePathWithoutSlashIsReadFromTheSceneFolder)
{
    AddBlock("a", 1, 1, {});
    SetRules("<RootRule name=\"a\"/>");
    g_rndFiles["levels/deep/other.xml"] = g_rndFiles["data/scene/rules.xml"];
    rnd::RandomGenerator plain(&OpenRndFile);
    EXPECT_TRUE(plain.LoadRuleFile("rules.xml"));
    EXPECT_EQ(g_rndOpened.front(), "data/scene/rules.xml");
    g_rndOpened.clear();
    rnd::RandomGenerator nested(&OpenRndFile);
    EXPECT_TRUE(nested.LoadRuleFile("levels/deep/other.xml"));
    EXPECT_EQ(g_rndOpened.front(), "levels/deep/other.xml");
    ASSERT_TRUE(nested.Generate(0));
    EXPECT_NE(Xml(nested).find("<!-- Source file: other.xml -->"), std::string::npos);
    const std::string once = Xml(nested);
    EXPECT_TRUE(nested.LoadRuleFile("levels/deep/other.xml"));
    ASSERT_TRUE(nested.Generate(0));
    EXPECT_EQ(Xml(nested), once) << "a rule file loaded again replaces the first, links and all";
    rnd::RandomGenerator missing(&OpenRndFile);
    EXPECT_FALSE(missing.LoadRuleFile("none.xml"));
    EXPECT_FALSE(missing.Generate(0)) << "no block to start from";
}

TEST_F(RndAppTest, PoolSharesComeFromTheSeededSequenceWithinTheirBounds)
{
    AddBlock("a", 1, 1, {});
    const std::string paths =
        "<RootRule name=\"a\"><path name=\"a\" id=\"p\" length=\"2,5\"/>"
        "<path name=\"a\" id=\"q\" length=\"3,4\"/></RootRule>";
    SetRules("<pool size=\"8\"><elem id=\"p\"/><elem id=\"q\"/></pool>" + paths);
    auto generator = Load();
    const rnd::RoomPool& pool = *generator->RoomPools().front();
    EXPECT_EQ(pool.elements[0].count, 2);
    EXPECT_EQ(pool.elements[1].count, 3);
    EXPECT_EQ(pool.elements[0].max, 5);
    EXPECT_EQ(pool.elements[1].max, 4);
    std::set<std::pair<int, int>> shares;
    for (std::uint32_t seed = 0; seed < 50; ++seed)
    {
        (void)generator->Generate(seed);
        const int p = pool.elements[0].count;
        const int q = pool.elements[1].count;
        EXPECT_EQ(p + q, 8);
        EXPECT_TRUE(p >= 2 && p <= 5 && q >= 3 && q <= 4) << p << " " << q;
        shares.insert({p, q});
        auto again = Load();
        (void)again->Generate(seed);
        EXPECT_EQ(again->RoomPools().front()->elements[0].count, p) << "same seed, same share";
    }
    EXPECT_EQ(shares, (std::set<std::pair<int, int>>{{4, 4}, {5, 3}}));

    SetRules("<pool size=\"10\"><elem id=\"p\"/><elem id=\"q\"/></pool>" + paths);
    auto infeasible = Load();
    EXPECT_FALSE(infeasible->RoomPools().front()->IsFeasible()) << "the maxima sum to 9";
}

TEST_F(RndAppTest, TheSettingsOfTheRulesElementAreWrittenAsTheLevelConfiguration)
{
    AddBlock("a", 1, 1, {});
    g_rndFiles["data/scene/rules.xml"] =
        "<rules folder=\"f\" target=\"t\" fog_end=\"4000\"><RootRule name=\"a\"/></rules>";
    auto generator = Load();
    ASSERT_TRUE(generator->Generate(3));
    const std::string xml = Xml(*generator);
    EXPECT_NE(xml.find("\t\tfog_end=\"4000\"\r\n"), std::string::npos);
    EXPECT_NE(xml.find("\t\tgametype=\"LevelConfig\"\r\n"), std::string::npos);
    EXPECT_NE(xml.find("\t\tname=\"generated_levelconfig\"\r\n"), std::string::npos);
    EXPECT_NE(xml.find("\t\tname=\"a_0\"\r\n"), std::string::npos);
}

TEST_F(RndAppTest, WhatTheGeneratorAllocatesIsBookedUnderItsMemoryContext)
{
    AddBlock("a", 1, 1, {});
    SetRules("<RootRule name=\"a\"/>");
    ferrix::debugger::CMemoryMonitor& monitor = ferrix::debugger::CMemoryMonitor::getInstance();
    const std::uint32_t before = monitor.getSharedStats("RandomMap", 0).PeakBytes;
    FerrixMemoryDebugger::s_isUsingFerrixMemoryDebugger = true;
    {
        auto generator = Load();
        EXPECT_TRUE(generator->Generate(0));
        (void)Xml(*generator);
    }
    FerrixMemoryDebugger::s_isUsingFerrixMemoryDebugger = false;
    EXPECT_GT(monitor.getSharedStats("RandomMap", 0).PeakBytes, before);
}
