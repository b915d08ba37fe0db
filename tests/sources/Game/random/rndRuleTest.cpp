// The rule tree, its runtime objects and the search that grows a level: assignments of child
// rules to exits with deferral, paths, forced blocks and backtracking out of dead ends.
#include "Game/random/rndRule.h"

#include "RndFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

using RndRuleTest = RndFixture;

/// Two draws of the sequence from seed, each mod 2: the two-entry shuffles that open a step.
std::pair<std::uint32_t, std::uint32_t> TwoDraws(std::uint32_t seed)
{
    rnd::RandomGenerator sequence(&OpenRndFile);
    sequence.SetState(seed);
    const std::uint32_t first = sequence(2);
    return {first, sequence(2)};
}

}  // namespace

TEST(RndDistributionTest, RowsAreEveryOrderedChoiceInLexicographicOrder)
{
    using Rows = std::vector<std::vector<std::int8_t>>;
    EXPECT_EQ(rnd::Distribution(2, 3), (Rows{{0, 1, 0, 0, 0, 0},
                                             {0, 2, 0, 0, 0, 0},
                                             {1, 0, 0, 0, 0, 0},
                                             {1, 2, 0, 0, 0, 0},
                                             {2, 0, 0, 0, 0, 0},
                                             {2, 1, 0, 0, 0, 0}}));
    EXPECT_EQ(rnd::Distribution(1, 1), (Rows{{0, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(rnd::Distribution(5, 5).size(), 120u);
    EXPECT_EQ(rnd::Distribution(3, 5).size(), 60u);
    EXPECT_TRUE(rnd::Distribution(2, 1).empty()) << "one child, two exits: no assignment";
    EXPECT_TRUE(rnd::Distribution(6, 6).empty());
    EXPECT_TRUE(rnd::Distribution(0, 3).empty());
}

TEST_F(RndRuleTest, ADeferredExitIsOfferedAgainUntilTheWorkListHoldsItsLimit)
{
    AddBlock("hub", 1, 1, {EAST, NORTH});
    AddBlock("cap_w", 1, 1, {WEST});
    AddBlock("cap_s", 1, 1, {SOUTH});
    SetRules(
        "<RootRule name=\"hub\"><forceblock exit=\"north\" name=\"cap_s\"/>"
        "<forceblock name=\"cap_w,cap_s\"/></RootRule>");
    auto generator = Load();
    // The free exits are shuffled (east, north in file order) and then the rows (0,1), (1,0).
    struct Case
    {
        bool eastFirst;
        bool rowZeroOneFirst;
        std::uint32_t attempts;
    };
    const Case cases[] = {
        // east to the first child is deferred (east, north, east), north to the second, east
        // again to the first at position 2: the list holds limit 3, the row fails; (1,0) works.
        {true, true, 5},
        {true, false, 3},
        {false, true, 3},
        // north to the second child, east deferred and offered again to the first: fails.
        {false, false, 5},
    };
    std::set<int> seen;
    for (std::uint32_t seed = 0; seed < 40; ++seed)
    {
        const auto [exitDraw, rowDraw] = TwoDraws(seed);
        const bool eastFirst = exitDraw == 1;
        const bool zeroOneFirst = rowDraw == 1;
        for (std::size_t i = 0; i < std::size(cases); ++i)
        {
            if (cases[i].eastFirst != eastFirst || cases[i].rowZeroOneFirst != zeroOneFirst)
            {
                continue;
            }
            seen.insert(static_cast<int>(i));
            ASSERT_TRUE(generator->Generate(seed)) << seed;
            EXPECT_EQ(generator->AttemptsMade(), cases[i].attempts) << "seed " << seed;
            const std::vector<std::string> tiles = Tiles(generator->RootTile());
            EXPECT_EQ(std::set<std::string>(tiles.begin(), tiles.end()),
                      (std::set<std::string>{"hub@0,0", "cap_w@1,0", "cap_s@0,-1"}))
                << "north to the first child, east to the second";
        }
    }
    EXPECT_EQ(seen.size(), std::size(cases));

    // With one free exit a mismatch fails the row at once (limit 1).
    AddBlock("solo", 1, 1, {EAST});
    SetRules("<RootRule name=\"solo\"><forceblock exit=\"north\" name=\"cap_w\"/></RootRule>");
    auto single = Load();
    EXPECT_FALSE(single->Generate(0));
    EXPECT_EQ(single->AttemptsMade(), 1u);
    EXPECT_EQ(single->RootTile(), nullptr);
}

TEST_F(RndRuleTest, APathBacksOutOfADeadEndAndTakesTheNextCandidate)
{
    AddBlock("start", 1, 1, {NORTH});
    AddBlock("straight", 1, 1, {SOUTH, NORTH});
    AddBlock("corner", 1, 1, {SOUTH, EAST});
    AddBlock("cap", 1, 1, {SOUTH});
    SetRules(
        "<list name=\"halls\"><elem name=\"straight\"/><elem name=\"corner\"/></list>"
        "<RootRule name=\"start\"><path name=\"#halls\" length=\"1\">"
        "<forceblock name=\"cap\"/></path></RootRule>");
    auto generator = Load();
    bool sawDeadEnd = false;
    for (std::uint32_t seed = 0; seed < 10; ++seed)
    {
        // The path's two candidates (corner, straight in link order) are the only shuffle that
        // draws.
        const bool cornerFirst = TwoDraws(seed).first == 1;
        sawDeadEnd = sawDeadEnd || cornerFirst;
        ASSERT_TRUE(generator->Generate(seed));
        // The corner leaves its east exit to the cap, which only fits a north-facing exit: the
        // step fails, the corner goes, the straight block takes its cell.
        EXPECT_EQ(generator->AttemptsMade(), cornerFirst ? 6u : 4u) << "seed " << seed;
        EXPECT_EQ(Tiles(generator->RootTile()),
                  (std::vector<std::string>{"start@0,0", "straight@0,-1", "cap@0,-2"}));
        EXPECT_EQ(generator->Map()(0, -1), generator->RootTile()->children[0].get());
        EXPECT_EQ(generator->Map()(1, -1), nullptr);
    }
    EXPECT_TRUE(sawDeadEnd);
}

TEST_F(RndRuleTest, ASearchThatSpendsItsAttemptsUndoesEverythingAndFails)
{
    AddBlock("start", 1, 1, {NORTH});
    AddBlock("straight", 1, 1, {SOUTH, NORTH});
    AddBlock("cap", 1, 1, {SOUTH});
    SetRules(
        "<list name=\"s\"><elem name=\"straight\"/></list>"
        "<RootRule name=\"start\"><path name=\"#s\" length=\"40\">"
        "<forceblock name=\"cap\"/></path></RootRule>");
    auto generator = Load();
    ASSERT_TRUE(generator->Generate(2));
    const std::uint32_t needed = generator->AttemptsMade();
    generator->SetBudget({needed - 1, 60000});
    EXPECT_FALSE(generator->Generate(2));
    EXPECT_TRUE(generator->BudgetSpent());
    EXPECT_EQ(generator->RootTile(), nullptr);
    for (std::int32_t y = -41; y <= 0; ++y)
    {
        EXPECT_EQ(generator->Map()(0, y), nullptr) << "cell " << y;
    }
    generator->SetBudget({needed, 60000});
    EXPECT_TRUE(generator->Generate(2));
    EXPECT_EQ(Tiles(generator->RootTile()).size(), 42u);
}

TEST_F(RndRuleTest, PathsDrawTheirLengthWhenTheyAreMade)
{
    AddBlock("a", 1, 1, {});
    SetRules(
        "<RootRule name=\"a\"><path name=\"a\" length=\"3,6\"/><path name=\"a\" "
        "length=\"4\"/><path name=\"a\" exit=\"North\"/><path name=\"a\" exit=\"north\"/>"
        "</RootRule>");
    auto generator = Load();
    const rnd::RootRule& root = generator->GetRootRule();
    ASSERT_EQ(root.children.size(), 4u);
    rnd::RootRule::Impl runtime(root);
    std::set<std::int32_t> lengths;
    for (int i = 0; i < 100; ++i)
    {
        lengths.insert(root.children[0]->NewImpl(&runtime)->length);
    }
    EXPECT_EQ(lengths, (std::set<std::int32_t>{3, 4, 5}));
    const std::uint32_t state = generator->State();
    EXPECT_EQ(root.children[1]->NewImpl(&runtime)->length, 4);
    EXPECT_EQ(generator->State(), state) << "a single length spends no draw";
    EXPECT_EQ(root.children[2]->NewImpl(&runtime)->requiredDirection, nullptr)
        << "exit texts compare case-sensitively";
    EXPECT_EQ(root.children[3]->NewImpl(&runtime)->requiredDirection,
              &rnd::Direction::sDirections[0]);
}

TEST_F(RndRuleTest, RuleFilesReadOnlyElementChildrenAndRefuseMalformedRules)
{
    AddBlock("a", 1, 1, {});
    struct Case
    {
        const char* root;
        bool loaded;
        std::size_t children;
    };
    const Case cases[] = {
        {"<RootRule name=\"a\"><!-- a note -->text<path name=\"a\"/>\n</RootRule>", true, 1},
        {"<RootRule name=\"a\"><endpath/></RootRule>", false, 1},
        {"<RootRule name=\"a\"><room name=\"a\"/><path name=\"a\"/></RootRule>", false, 1},
        {"<RootRule name=\"a\"><RootRule name=\"a\"/></RootRule>", false, 0},
        {"<RootRule><path name=\"a\"/></RootRule>", false, 0},
        {"<RootRule name=\"a\"><PATH name=\"a\"><ForceBlock name=\"a\"/></PATH></RootRule>", true,
         1},
        {"<RootRule name=\"a\"><path name=\"a\" length=\"99999\"/></RootRule>", false, 1},
    };
    for (const Case& c : cases)
    {
        SetRules(c.root);
        auto generator = Load(c.loaded);
        EXPECT_EQ(generator->GetRootRule().children.size(), c.children) << c.root;
    }
    std::string many = "<RootRule name=\"a\">";
    for (int i = 0; i < 17; ++i)
    {
        many += "<endpath name=\"a\"/>";
    }
    SetRules(many + "</RootRule>");
    (void)Load(false);
}

TEST_F(RndRuleTest, TheFirstBlockComesFromTheNamedListElementOrAShuffledOne)
{
    AddBlock("x", 1, 1, {});
    AddBlock("y", 1, 1, {});
    AddBlock("z", 1, 1, {});
    const std::string list =
        "<list name=\"l\"><elem name=\"x\"/><elem name=\"y\"/><elem name=\"z\"/></list>";
    SetRules(list + "<RootRule name=\"#l[1]\"/>");
    auto named = Load();
    std::set<std::string> firsts;
    for (std::uint32_t seed = 0; seed < 20; ++seed)
    {
        ASSERT_TRUE(named->Generate(seed));
        firsts.insert(named->RootTile()->name);
    }
    EXPECT_EQ(firsts, (std::set<std::string>{"y"}));
    SetRules(list + "<RootRule name=\"#l[7]\"/>");
    auto outside = Load();
    firsts.clear();
    for (std::uint32_t seed = 0; seed < 20; ++seed)
    {
        ASSERT_TRUE(outside->Generate(seed));
        firsts.insert(outside->RootTile()->name);
    }
    EXPECT_EQ(firsts, (std::set<std::string>{"x", "y", "z"}));
}

TEST_F(RndRuleTest, AForcedBlockDropsOnlyTheFirstStartCandidate)
{
    AddBlock("hub", 1, 1, {EAST});
    AddBlock("a_start", 1, 1, {WEST});
    AddBlock("b_start", 1, 1, {WEST});
    SetRules("<RootRule name=\"hub\"><forceblock name=\"a_start,b_start\"/></RootRule>");
    auto generator = Load();
    for (std::uint32_t seed = 0; seed < 10; ++seed)
    {
        ASSERT_TRUE(generator->Generate(seed));
        EXPECT_EQ(Tiles(generator->RootTile()),
                  (std::vector<std::string>{"hub@0,0", "b_start@1,0"}));
    }
}

TEST_F(RndRuleTest, APathWithoutGoingBackNeverTurnsTowardWhereItStarted)
{
    AddBlock("start", 1, 1, {NORTH});
    AddBlock("ns", 1, 1, {SOUTH, NORTH});
    AddBlock("se", 1, 1, {SOUTH, EAST});
    AddBlock("we", 1, 1, {WEST, EAST});
    AddBlock("wn", 1, 1, {WEST, NORTH});
    AddBlock("ws", 1, 1, {WEST, SOUTH});
    AddBlock("end_s", 1, 1, {SOUTH});
    AddBlock("end_w", 1, 1, {WEST});
    SetRules(
        "<list name=\"c\"><elem name=\"ns\"/><elem name=\"se\"/><elem name=\"we\"/>"
        "<elem name=\"wn\"/><elem name=\"ws\"/><elem name=\"end_s\"/>"
        "<elem name=\"end_w\"/></list>"
        "<RootRule name=\"start\"><path name=\"#c\" length=\"6\"/></RootRule>");
    auto generator = Load();
    int grown = 0;
    for (std::uint32_t seed = 0; seed < 60; ++seed)
    {
        if (!generator->Generate(seed))
        {
            continue;
        }
        ++grown;
        // Walking the path: while not heading north no block with a south exit is placed.
        const rnd::Tile* tile = generator->RootTile();
        while (!tile->children.empty())
        {
            const rnd::Tile* next = tile->children[0].get();
            const std::int32_t heading = next->x > tile->x   ? 1
                                         : next->x < tile->x ? 3
                                         : next->y < tile->y ? 0
                                                             : 2;
            const bool southExit =
                std::any_of(next->block->m_exits.begin(), next->block->m_exits.end(),
                            [](const rnd::Exit& e) { return e.direction->id == 2; });
            EXPECT_FALSE(southExit && heading != 0) << "seed " << seed << " " << next->name;
            tile = next;
        }
    }
    EXPECT_GT(grown, 0);
}
