#include "Game/Helpers/VisualFXManager.h"

#include <gtest/gtest.h>

namespace
{

TEST(VisualFXManagerTest, OnlyTheLatestPlaysAreKept)
{
    VisualFXManager effects;
    constexpr int PLAYS = static_cast<int>(VisualFXManager::MAX_PLAYED_SETS) + 44;
    for (int set = 0; set < PLAYS; ++set)
    {
        effects.PlayAnimFXSet(set, {0, 0, 0}, nullptr, nullptr);
    }
    ASSERT_EQ(effects.GetPlayedSets().size(), VisualFXManager::MAX_PLAYED_SETS);
    EXPECT_EQ(effects.GetPlayedSets().front().set, 44);
    EXPECT_EQ(effects.GetPlayedSets().back().set, PLAYS - 1);
}

}  // namespace
