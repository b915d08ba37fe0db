// The ranking statistics: their names, and values read from the players' replicated records,
// which the combat and loot calls leave at 0.
#include "Core/PlayerManager/PlayerStatManager.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Utils/Singleton.h"

#include <gtest/gtest.h>

namespace
{

class PlayerStatManagerTest : public ::testing::Test
{
protected:
    PlayerStatManagerTest() : m_saved(App().m_playerManager) { App().m_playerManager = &m_players; }
    ~PlayerStatManagerTest() override { App().m_playerManager = m_saved; }

    PlayerManager m_players;
    PlayerManager* m_saved;
    PlayerStatManager& m_stats = Singleton<PlayerStatManager>::s_inst;
};

TEST_F(PlayerStatManagerTest, EachKindHasItsRankingNameAndNothingElseHasOne)
{
    const struct
    {
        int type;
        const char* name;
    } cases[] = {{0, "killer"},  {1, "striker"}, {2, "controller"}, {3, "defender"}, {4, "looter"},
                 {5, "support"}, {6, "xp"},      {7, ""},           {-1, ""},        {100, ""}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(PlayerStatManager::GetStatStr(static_cast<EStatType>(c.type)), c.name)
            << "type " << c.type;
    }
}

TEST_F(PlayerStatManagerTest, ValuesComeFromTheRecordAndTheRaisingCallsKeepThem)
{
    PlayerInfo& local = m_players.GetPlayerByInternalID(0, false);
    ASSERT_EQ(local.m_internalID, 0);
    for (int type = 0; type < PSTAT_COUNT; ++type)
    {
        m_stats.IncreaseStat(static_cast<EStatType>(type), 0, 50);
        m_stats.IncrementStat(static_cast<EStatType>(type), 0);
        EXPECT_EQ(m_stats.GetStatValue(static_cast<EStatType>(type), 0), 0) << type;
    }
    // A value that reached the record from another device is read back.
    ASSERT_TRUE(local.m_stats[PSTAT_LOOTER].SetValue(9));
    EXPECT_EQ(m_stats.GetStatValue(PSTAT_LOOTER, 0), 9);
    EXPECT_EQ(m_stats.GetStatValue(PSTAT_XP, 0), 0);
    // No player 3: the default record, whose values are 0.
    EXPECT_EQ(m_stats.GetStatValue(PSTAT_LOOTER, 3), 0);
}

TEST_F(PlayerStatManagerTest, CallerErrorsReadNothing)
{
    ASSERT_TRUE(m_players.GetPlayerByInternalID(0, false).m_stats[0].SetValue(5));
    EXPECT_EQ(m_stats.GetStatValue(PSTAT_COUNT, 0), 0);
    EXPECT_EQ(m_stats.GetStatValue(PSTAT_KILLER, PlayerStatManager::MAX_PLAYERS), 0);
    EXPECT_EQ(m_stats.GetStatValue(PSTAT_KILLER, 0), 5);
}

}  // namespace
