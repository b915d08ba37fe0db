// Playlists of interactive music built from records as the music file hands them over: the order
// groups yield in, random draws with their no-repeat history and weights under a fixed seed,
// the two playlist modes, stepping back, copying a position, and refused records.
#include "NativePlaylistsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace
{

using zell::GroupInfos;
using zell::NativePlaylistsManager;
using zell::PlaylistElement;
using zell::PlaylistElementInfos;
using zell::PlaylistInfos;
using zell::PlaylistSelectMode;

struct TestGroup
{
    int type = 0;
    int window = -1;
    int loopCount = 1;
    int playLimit = 1000;
    /// Segments of its elements, and their weights (random groups).
    std::vector<int> segments;
    std::vector<int> weights = {};
};

/// Adds a playlist of groups to manager as slot number; elements are numbered in group order and
/// each names its segment.
void AddPlaylist(NativePlaylistsManager& manager, int number, int mode, int playCount,
                 const std::vector<TestGroup>& groups)
{
    const PlaylistInfos infos{mode, playCount};
    manager.AddPlaylist(number, &infos);
    int element = 0;
    for (std::size_t g = 0; g < groups.size(); ++g)
    {
        const TestGroup& layout = groups[g];
        const GroupInfos group{number,          0, layout.type, layout.window, layout.loopCount,
                               layout.playLimit};
        manager.AddGroup(&group);
        for (std::size_t e = 0; e < layout.segments.size(); ++e)
        {
            const int weight = e < layout.weights.size() ? layout.weights[e] : 1;
            const PlaylistElementInfos record{
                number, element++, static_cast<int>(g), layout.segments[e], 0, 0, 1, weight};
            manager.AddPlaylistElement(&record);
        }
    }
}

NativePlaylistsManager OnePlaylist(int mode, int playCount, const std::vector<TestGroup>& groups)
{
    NativePlaylistsManager manager;
    EXPECT_TRUE(manager.Init(1));
    AddPlaylist(manager, 0, mode, playCount, groups);
    return manager;
}

/// The segments of the next count elements of playlist 0 of a copy of master (as a cursor
/// plays them), -1 for none.
std::vector<int> Next(NativePlaylistsManager& manager, int count)
{
    std::vector<int> segments;
    for (int i = 0; i < count; ++i)
    {
        const PlaylistElement* e = manager.GetPlaylistElement(0, PlaylistSelectMode::Next, -1);
        segments.push_back(e != nullptr ? e->segment : -1);
    }
    return segments;
}

TEST(NativePlaylistsManagerTest, SequentialGroupsYieldInOrderUntilLoopsOrPlayLimitRunOut)
{
    // One group in a playlist of a single play, so the playlist ends with the group.
    struct Case
    {
        int loopCount;
        int playLimit;
        std::vector<int> expected;
    };
    for (const Case& c : std::vector<Case>{{2, 10, {3, 5, 3, 5, -1, -1}},
                                           {2, 3, {3, 5, 3, -1, -1, -1}},
                                           {1, 10, {3, 5, -1, -1, -1, -1}}})
    {
        NativePlaylistsManager manager =
            OnePlaylist(0, 1, {{0, -1, c.loopCount, c.playLimit, {3, 5}}});
        ASSERT_TRUE(manager.IsValid());
        EXPECT_EQ(Next(manager, 6), c.expected) << c.loopCount << " loops, limit " << c.playLimit;
    }

    // A reset of type 1 restores the loop count, not the play limit; a full reset both.
    zell::SequentialGroup group(2, 3);
    group.AddElement(3, 1);
    group.AddElement(5, 1);
    for (int i = 0; i < 3; ++i)
    {
        (void)group.GetGroupElementPosition();
    }
    EXPECT_EQ(group.GetGroupElementPosition(), -1);
    group.Reset(zell::GroupResetType::KeepPlayLimits);
    EXPECT_EQ(group.GetGroupElementPosition(), -1);
    EXPECT_EQ(group.PeekAtNextGroupElement(zell::GroupPeekMode::Forced), 3);
    group.Reset(zell::GroupResetType::Full);
    EXPECT_EQ(group.GetGroupElementPosition(), 3);
}

TEST(NativePlaylistsManagerTest, RandomGroupsDrawByWeightWithoutRepeatingTheirWindow)
{
    // Window -1 over three elements: each is drawn once before any repeats, then the oldest
    // comes back first, so the three keep their order.
    NativePlaylistsManager master = OnePlaylist(0, -1, {{1, -1, 1000, 1000, {10, 11, 12}}});
    ASSERT_TRUE(master.IsValid());
    NativePlaylistsManager cursor(master);
    cursor.Seed(7);
    const std::vector<int> draws = Next(cursor, 9);
    EXPECT_EQ(std::set<int>(draws.begin(), draws.begin() + 3), (std::set<int>{10, 11, 12}));
    for (std::size_t i = 3; i < draws.size(); ++i)
    {
        EXPECT_EQ(draws[i], draws[i - 3]) << "draw " << i;
    }

    // Window 1: never the same element twice in a row.
    NativePlaylistsManager windowOne = OnePlaylist(0, -1, {{1, 1, 1000, 1000, {1, 2, 3, 4}}});
    windowOne.Seed(3);
    const std::vector<int> noRepeat = Next(windowOne, 200);
    for (std::size_t i = 1; i < noRepeat.size(); ++i)
    {
        ASSERT_NE(noRepeat[i], noRepeat[i - 1]) << "draw " << i;
    }

    // Window 0 with weights 1 and 3: the second about three times as often.
    NativePlaylistsManager weighted =
        OnePlaylist(0, -1, {{1, 0, 100000, 100000, {20, 21}, {1, 3}}});
    weighted.Seed(11);
    std::map<int, int> counts;
    for (int segment : Next(weighted, 4000))
    {
        ++counts[segment];
    }
    EXPECT_NEAR(static_cast<double>(counts[21]) / counts[20], 3.0, 0.3);
}

TEST(NativePlaylistsManagerTest, AFixedSeedGivesTheSameTableAndEachCopyAdvancesOnItsOwn)
{
    NativePlaylistsManager master =
        OnePlaylist(0, -1, {{1, 2, 1000, 1000, {0, 1, 2, 3, 4}, {1, 2, 3, 4, 5}}});
    NativePlaylistsManager a(master);
    NativePlaylistsManager b(master);
    NativePlaylistsManager c(master);
    a.Seed(42);
    b.Seed(42);
    c.Seed(43);
    const std::vector<int> table = Next(a, 32);
    EXPECT_EQ(Next(b, 32), table);
    EXPECT_NE(Next(c, 32), table);
    // The master was only copied: a copy made now starts a fresh table.
    NativePlaylistsManager d(master);
    d.Seed(42);
    EXPECT_EQ(Next(d, 32), table);
}

TEST(NativePlaylistsManagerTest, PlaylistModesChainGroupsAndCountPlays)
{
    // Mode 0: the first group plays out, then the second, then one play is counted.
    NativePlaylistsManager chained =
        OnePlaylist(0, 2, {{0, -1, 1, 1000, {0, 1}}, {0, -1, 1, 1000, {2}}});
    EXPECT_EQ(Next(chained, 8), (std::vector<int>{0, 1, 2, 0, 1, 2, -1, -1}));
    chained.ResetPlaylist(0);
    EXPECT_EQ(Next(chained, 1), std::vector<int>{0}) << "a reset playlist plays again";

    // Other modes: one element from each group in turn.
    NativePlaylistsManager alternating =
        OnePlaylist(1, 2, {{0, -1, 5, 1000, {0, 1}}, {0, -1, 5, 1000, {2, 3}}});
    EXPECT_EQ(Next(alternating, 10), (std::vector<int>{0, 2, 1, 3, 0, 2, 1, 3, -1, -1}));

    // Peeking changes nothing; at the end of the last play there is nothing to peek at.
    NativePlaylistsManager peeked = OnePlaylist(0, 1, {{0, -1, 1, 1000, {4, 5}}});
    EXPECT_EQ(peeked.PeekAtNextPlaylistElement(0)->segment, 4);
    EXPECT_EQ(peeked.PeekAtNextPlaylistElement(0)->segment, 4);
    EXPECT_EQ(Next(peeked, 2), (std::vector<int>{4, 5}));
    EXPECT_EQ(peeked.PeekAtNextPlaylistElement(0), nullptr);
}

TEST(NativePlaylistsManagerTest, NegativePlayCountsAreEndless)
{
    // The most negative count would overflow at its first count-down.
    for (int playCount : {-1, static_cast<int>(0x80000000U)})
    {
        for (int mode : {0, 1})
        {
            NativePlaylistsManager endless =
                OnePlaylist(mode, playCount, {{0, -1, 1, 1000, {0, 1}}, {0, -1, 1, 1000, {2}}});
            const std::vector<int> played = Next(endless, 60);
            EXPECT_EQ(std::count(played.begin(), played.end(), -1), 0)
                << playCount << " mode " << mode;
            if (mode == 0)
            {
                // At the end of a pass the next play is already in view.
                EXPECT_EQ(played.back(), 2) << playCount;
                const PlaylistElement* next = endless.PeekAtNextPlaylistElement(0);
                ASSERT_NE(next, nullptr) << playCount;
                EXPECT_EQ(next->segment, 0) << playCount;
            }
        }
    }
}

TEST(NativePlaylistsManagerTest, SteppingBackAndTransposingRestorePositions)
{
    // Mode 0, first group sequential: a step back right after a draw gives that element again.
    NativePlaylistsManager manager =
        OnePlaylist(0, -1, {{0, -1, 1, 1000, {0, 1, 2}}, {0, -1, 1, 1000, {3}}});
    EXPECT_EQ(Next(manager, 2), (std::vector<int>{0, 1}));
    manager.SetPlaylistToPreviousState(0);
    EXPECT_EQ(Next(manager, 3), (std::vector<int>{1, 2, 3}));

    // A random group steps back to the very pick it made.
    NativePlaylistsManager random = OnePlaylist(0, -1, {{1, 2, 1000, 1000, {0, 1, 2, 3}}});
    random.Seed(5);
    (void)Next(random, 5);
    const int drawn = Next(random, 1)[0];
    random.SetPlaylistToPreviousState(0);
    EXPECT_EQ(Next(random, 1)[0], drawn);

    // Two playlists of the same shape: the second takes the first's position.
    NativePlaylistsManager pair;
    ASSERT_TRUE(pair.Init(2));
    AddPlaylist(pair, 0, 0, -1, {{0, -1, 1, 1000, {0, 1, 2}}});
    AddPlaylist(pair, 1, 0, -1, {{0, -1, 1, 1000, {10, 11, 12}}});
    (void)pair.GetPlaylistElement(0, PlaylistSelectMode::Next, -1);
    (void)pair.GetPlaylistElement(0, PlaylistSelectMode::Next, -1);
    pair.TransposePlaylistParameters(0, 1);
    EXPECT_EQ(pair.GetPlaylistElement(1, PlaylistSelectMode::Current, -1)->segment, 11);
    EXPECT_EQ(pair.GetPlaylistElement(1, PlaylistSelectMode::Next, -1)->segment, 12);
    EXPECT_EQ(pair.GetPlaylistElement(0, PlaylistSelectMode::Next, -1)->segment, 2)
        << "the source keeps its own position";
    EXPECT_EQ(pair.GetPlaylistElement(1, PlaylistSelectMode::ByIndex, 0)->segment, 10);
    EXPECT_EQ(pair.GetPlaylistElement(1, PlaylistSelectMode::ByIndex, 3), nullptr);
    EXPECT_EQ(pair.GetPlaylistElement(2, PlaylistSelectMode::Next, -1), nullptr);
}

TEST(NativePlaylistsManagerTest, RecordsThatCannotPlayAreRefused)
{
    // Weights that are not positive make the playlists invalid as they are read.
    for (int weight : {0, -3})
    {
        NativePlaylistsManager manager = OnePlaylist(0, 1, {{1, -1, 1, 10, {0, 1}, {1, weight}}});
        EXPECT_FALSE(manager.IsValid()) << weight;
    }
    NativePlaylistsManager overflow = OnePlaylist(0, 1, {{1, -1, 1, 10, {0, 1}, {0x7FFFFFFF, 1}}});
    EXPECT_FALSE(overflow.IsValid());

    // Records naming playlists or groups that do not exist.
    NativePlaylistsManager manager;
    ASSERT_TRUE(manager.Init(1));
    const PlaylistInfos infos{0, 1};
    manager.AddPlaylist(1, &infos);
    EXPECT_FALSE(manager.IsValid());
    NativePlaylistsManager noGroup = OnePlaylist(0, 1, {});
    const PlaylistElementInfos element{0, 0, 0, 0, 0, 0, 1, 1};
    noGroup.AddPlaylistElement(&element);
    EXPECT_FALSE(noGroup.IsValid());

    // Valid records that still cannot play.
    EXPECT_NE(OnePlaylist(0, 1, {}).CheckPlayable(4), nullptr) << "no groups";
    EXPECT_NE(OnePlaylist(0, 1, {{0, -1, 1, 10, {}}}).CheckPlayable(4), nullptr) << "empty group";
    EXPECT_NE(OnePlaylist(0, 1, {{0, -1, 1, 10, {4}}}).CheckPlayable(4), nullptr)
        << "segment past the file's";
    EXPECT_EQ(OnePlaylist(0, 1, {{0, -1, 1, 10, {3}}}).CheckPlayable(4), nullptr);
}

}  // namespace
