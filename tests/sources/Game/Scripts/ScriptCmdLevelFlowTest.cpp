// The level-flow, trophy and save commands on the local player's save: level and map states,
// level changes, the end of the game with its achievements, and blocking and saving.
#include "Game/Scripts/ScriptCmdLevelFlow.h"

#include "Core/TrophyManager/TrophyManager.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/Objects/Containers/OpenableContainer.h"
#include "Game/Quests/Quest.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/States/GSLevel.h"
#include "support/CapturingLogger.h"
#include "support/ScriptCommandWorld.h"
#include "support/Trophies.h"

#include "Netlink/COnline.h"
#include "ferrix/os/Printer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

class ScriptCmdLevelFlowTest : public ScriptCommandWorld
{
protected:
    ScriptCmdLevelFlowTest() : m_hero(MakeLocalHero())
    {
        TrophyManager::CreateInstance();
        Save().m_difficultyUnlocked = 2;
    }
    ~ScriptCmdLevelFlowTest() override
    {
        TrophyManager::DeleteInstance();
        GetOnline()->SetIsOnlineGame(false);
        m_players.m_localHosting = true;
        PlayerSavegame::m_difficultyLevel = 0;
    }

    /// The names of the achievements unlocked so far.
    static std::set<std::string> Unlocked()
    {
        std::set<std::string> names;
        for (const int row : TrophyManager::s_instance->m_unlocked)
        {
            names.insert(Arrays::TrophyTable::m_memberNames[row]);
        }
        return names;
    }
    /// Every quest of the current difficulty in state, the quest at index in other.
    void SetQuests(int state, std::int32_t index, int other)
    {
        for (std::int32_t i = 0; i < m_hero->SG_GetNumQuests(-1); ++i)
        {
            m_hero->SG_GetQuestByID(i, -1)->SetState(i == index ? other : state);
        }
    }
    PlayerSavegame& Save() { return *m_hero->m_playerSavegame; }

    Character* m_hero;
};

TEST_F(ScriptCmdLevelFlowTest, StatesGoIntoTheSaveOfTheCurrentDifficultyInEveryMode)
{
    const std::int32_t untouched = m_hero->SG_GetLevelState(46, 2);
    ASSERT_NE(untouched, 2);
    for (const bool skip : {false, true})
    {
        const std::int32_t difficulty = skip ? 1 : 0;
        m_hero->SG_SetGameDifficulty(difficulty);
        EXPECT_FALSE(RunCase("States", skip));
        EXPECT_EQ(m_hero->SG_GetLevelState(46, difficulty), 2);
        EXPECT_EQ(m_hero->SG_GetMapLocState(1, difficulty), 1);
    }
    EXPECT_EQ(m_hero->SG_GetLevelState(46, 2), untouched) << "another difficulty's states stay";
}

TEST_F(ScriptCmdLevelFlowTest, UnlockingAVisitedLevelKeepsTheVisit)
{
    const struct
    {
        std::int32_t before;
        const char* script;
        std::int32_t after;
    } cases[] = {
        {0, "UnlockLevel", PlayerSavegame::LEVEL_UNLOCKED},
        {PlayerSavegame::LEVEL_VISITED, "UnlockLevel", PlayerSavegame::LEVEL_VISITED},
        {PlayerSavegame::LEVEL_VISITED, "LockLevel", 0},
        {PlayerSavegame::LEVEL_UNLOCKED, "LockLevel", 0},
    };
    for (const auto& c : cases)
    {
        m_hero->SG_SetLevelState(46, c.before, -1);
        EXPECT_FALSE(RunCase(c.script, false));
        EXPECT_EQ(m_hero->SG_GetLevelState(46, -1), c.after) << c.script << " from " << c.before;
    }
}

TEST_F(ScriptCmdLevelFlowTest, ChangeLevelSavesTheLevelAndLoadsItUnlessAnotherDeviceHosts)
{
    const std::int32_t crypt = Arrays::GetMemberIDByString<Arrays::LevelList>("dungeon_crypt");
    ASSERT_GE(crypt, 0);
    const struct
    {
        const char* what;
        const char* script;
        bool online;
        bool hosting;
        std::int32_t levelId;
        bool loads;
    } cases[] = {
        {"an unknown level", "ToNowhere", false, true, -7, false},
        {"a guest of an online game", "ToCrypt", true, false, crypt, false},
        {"offline", "ToCrypt", false, true, crypt, true},
    };
    for (const auto& c : cases)
    {
        Save().m_levelId[0] = -7;
        GetOnline()->SetIsOnlineGame(c.online);
        m_players.m_localHosting = c.hosting;
        const std::int32_t loads = GSLevel::s_loadCount;
        EXPECT_FALSE(RunCase(c.script));
        EXPECT_EQ(Save().m_levelId[0], c.levelId) << c.what;
        EXPECT_EQ(GSLevel::s_loadCount, loads + (c.loads ? 1 : 0)) << c.what;
    }
    EXPECT_EQ(GSLevel::s_lastLoad.name, "dungeon_crypt.mlx");
    EXPECT_EQ(GSLevel::s_lastLoad.entry, 0);
}

TEST_F(ScriptCmdLevelFlowTest, EndGameUnlocksTheNextDifficultyAndResumesAtTheEpilogue)
{
    const struct
    {
        std::int32_t difficulty;
        std::int32_t next;
    } cases[] = {{0, 1}, {1, 2}, {2, 2}};
    for (const auto& c : cases)
    {
        Save().m_difficultyUnlocked = c.difficulty;
        m_hero->SG_SetGameDifficulty(c.difficulty);
        EXPECT_FALSE(RunCase("Won", c.difficulty == 1));
        const auto d = static_cast<std::size_t>(c.difficulty);
        EXPECT_EQ(Save().m_levelId[d], 45) << c.difficulty;
        EXPECT_EQ(Save().m_levelEntryPoint[d], 5) << c.difficulty;
        EXPECT_EQ(m_hero->SG_GetGameDifficultyUnlocked(), c.next) << c.difficulty;
        EXPECT_EQ(m_hero->SG_GetGameDifficulty(), c.next) << c.difficulty;
    }
}

TEST_F(ScriptCmdLevelFlowTest, EndGameTrophiesFollowTheClassQuestsAndPlayerRecord)
{
    const std::int32_t spiders = 1;
    ASSERT_TRUE(m_hero->SG_GetQuestByID(spiders, -1)->IsSecondary());
    const std::int32_t optional = 22;
    const std::int32_t unspent = m_hero->PROPS_GetInt(PROP_STAT_POINTS);
    ASSERT_EQ(unspent % 2, 0);
    const struct
    {
        const char* what;
        std::int32_t classRow;
        /// Every quest's state, and the state of the quest at index.
        int state;
        std::int32_t index;
        int other;
        /// Deaths, stat points spent and chests opened.
        std::int32_t deaths;
        std::int32_t statPointsSpent;
        std::int32_t chests;
        std::set<std::string> unlocked;
    } cases[] = {
        {"a berserker with every quest but the optional one",
         264,
         13,
         optional,
         3,
         0,
         0,
         0,
         {"quest_warriorwin", "quest_berserkerwin", "quest_allcomplete", "completed_never_died",
          "completed_never_increase_stats", "completed_never_open_chests"}},
        {"a warrior who left the side quest",
         263,
         13,
         spiders,
         5,
         2,
         4,
         1,
         {"quest_warriorwin", "completed_no_sidequests"}},
        {"a necromancer with quests open",
         292,
         3,
         optional,
         13,
         1,
         0,
         3,
         {"quest_magewin", "quest_necromancerwin", "completed_no_sidequests",
          "completed_never_increase_stats"}},
        {"an assassin",
         327,
         13,
         -1,
         13,
         0,
         0,
         0,
         {"quest_roguewin", "quest_assassinwin", "quest_allcomplete", "completed_never_died",
          "completed_never_increase_stats", "completed_never_open_chests"}},
        {"a class without a win", 100, 0, -1, 0, 1, 2, 1, {"completed_no_sidequests"}},
    };
    for (const auto& c : cases)
    {
        ResetTrophies();
        m_hero->SG_SetPlayerClass(c.classRow);
        SetQuests(c.state, c.index, c.other);
        m_hero->PROPS_SetInt(PROP_DEATH_COUNT, c.deaths);
        // Two stat points a level from the second on; the level grows with the points spent.
        Save().m_playerLevel = (unspent + 2 + c.statPointsSpent) / 2;
        m_hero->PROPS_SetInt(OpenableContainer::PROP_CHESTS_OPENED, c.chests);
        AwardEndGameTrophies();
        EXPECT_EQ(Unlocked(), c.unlocked) << c.what;
    }
}

TEST_F(ScriptCmdLevelFlowTest, TrophiesUnlockAndShowTrophiesHoldsUntilSkipped)
{
    EXPECT_FALSE(RunCase("Trophy", true));
    EXPECT_EQ(Unlocked(), std::set<std::string>{"killed_100"});
    ASSERT_EQ(Arrays::TrophyTable::size, 65u);
    testing_support::CapturingLogger log;
    EXPECT_FALSE(RunCase("NoSuchTrophy"));
    EXPECT_EQ(TrophyManager::s_instance->m_unlocked, std::set<int>{0}) << "rows 65 and -1 are none";
    EXPECT_NE(log.text().find("no achievement 65"), std::string::npos) << log.text();
    EXPECT_TRUE(RunCase("Trophies"));
    EXPECT_TRUE(PassCase("Trophies"));
    Scripts().SkipScript(-2, false);
    EXPECT_FALSE(PassCase("Trophies"));
}

TEST_F(ScriptCmdLevelFlowTest, BlockSaveGameBlocksTheSaveUntilSaveGame)
{
    for (const bool skip : {false, true})
    {
        EXPECT_FALSE(RunCase("Block", skip));
        EXPECT_TRUE(m_hero->SG_IsBlocked());
        EXPECT_FALSE(RunCase("Save", skip));
        EXPECT_FALSE(m_hero->SG_IsBlocked());
    }
}

}  // namespace
