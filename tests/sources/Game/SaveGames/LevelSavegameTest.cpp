// The level's save: objects come back by name, a record is skipped by its length whatever its
// object reads, the local hero travels as "PlayerCharacter_0", a guest writes no level save, and a
// checkpoint belongs to one level.
#include "Game/SaveGames/LevelSavegame.h"

#include "PlayerSaveWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace
{

std::string Word(std::uint32_t value)
{
    return std::string(reinterpret_cast<const char*>(&value), 4);
}

std::string Text(const std::string& text)
{
    return Word(static_cast<std::uint32_t>(text.size()) + 1) + text + '\0';
}

/// One "OBJS" record of name in room -1 with state.
std::string Record(const std::string& name, const std::string& state)
{
    return Text("Door") + Text(name) + Word(0xFFFFFFFFu) +
           Word(static_cast<std::uint32_t>(state.size())) + state;
}

class LevelSavegameTest : public PlayerSaveWorld
{
};

TEST_F(LevelSavegameTest, ObjectsComeBackAndTheHeroIsStoredUnderItsPlayerName)
{
    Character* hero = MakeLocalHero();
    ASSERT_NE(hero, nullptr);
    auto* door = Make<GameObject>("Door", "CryptDoor");
    ASSERT_NE(door, nullptr);
    {
        LevelSavegame save(0, 5, 17, 1);
        door->SetVisible(false);
        save.Save();
        Flush();
    }
    const std::string bytes = FileBytes("tr2_000_1_005_017_level.savegame");
    EXPECT_NE(bytes.find(Text("PlayerCharacter_0")), std::string::npos);

    door->SetVisible(true);
    LevelSavegame again(0, 5, 17, 1);
    again.Load();
    EXPECT_EQ(again.m_loadedLevelRow, 17);
    EXPECT_FALSE(door->IsVisible());
}

TEST_F(LevelSavegameTest, EveryRecordIsSkippedByItsLength)
{
    auto* first = Make<GameObject>("Door", "First");
    auto* last = Make<GameObject>("Door", "Last");
    ASSERT_TRUE(first != nullptr && last != nullptr);
    // An object that is gone, one whose state runs longer and one shorter than it reads, and one
    // read whole: the last always loads.
    const std::string objects = Word(4) + Record("Gone", std::string(13, '\x01')) +
                                Record("First", std::string("\0\0", 2) + Word(0) + "extra") +
                                Record("Last", std::string(1, '\0')) +
                                Record("Last", std::string("\0\x01", 2) + Word(0));
    testing_support::writeBytes(m_folder / "tr2_000_0_001_002_level.savegame",
                                testing_support::SaveBytes({{"INFO", Word(2)}, {"OBJS", objects}}));
    LevelSavegame save(0, 1, 2, 0);
    save.Load();
    EXPECT_FALSE(first->IsVisible());
    EXPECT_FALSE(first->IsEnabled());
    EXPECT_FALSE(last->IsVisible());
    EXPECT_TRUE(last->IsEnabled()) << "the record after a short one reads from its own start";
}

TEST_F(LevelSavegameTest, AGuestWritesNoLevelSaveButItsMultiCheckpoint)
{
    GetOnline()->SetIsOnlineGame(true);
    m_players.m_localHosting = false;
    LevelSavegame save(3, 4, 5, 2);
    save.Save();
    save.SaveCheckPoint(3, 4, 5);
    Flush();
    EXPECT_FALSE(std::filesystem::exists(m_folder / "tr2_003_2_004_005_level.savegame"));
    EXPECT_TRUE(std::filesystem::exists(m_folder / "tr2_003_2_multi_level.checkpoint"));
    EXPECT_EQ(save.m_savegame->m_fileName, "tr2_003_2_004_005_level.savegame");
}

TEST_F(LevelSavegameTest, ACheckpointBelongsToTheLevelThatTookIt)
{
    {
        LevelSavegame levelA(1, 3, 7, 0);
        levelA.SaveCheckPoint(1, 3, 7);
        Flush();
    }
    LevelSavegame levelB(1, 3, 8, 0);
    EXPECT_FALSE(levelB.ValidateCheckpoint(1, 3, 8));
    levelB.SaveCheckPoint(1, 3, 8);
    Flush();
    EXPECT_TRUE(levelB.ValidateCheckpoint(1, 3, 8)) << "level B's replaces A's";
    EXPECT_EQ(levelB.m_savegame->m_fileName, "tr2_001_0_003_008_level.savegame");
    EXPECT_TRUE(LevelSavegame::Delete(1, 0, 0, 0, true, false));
    EXPECT_FALSE(levelB.ValidateCheckpoint(1, 3, 8));
}

TEST_F(LevelSavegameTest, AfterADeathTheCheckpointBringsBackTheHeroAndTheLevel)
{
    Character* hero = MakeLocalHero();
    auto* door = Make<GameObject>("Door", "CryptDoor");
    ASSERT_TRUE(hero != nullptr && door != nullptr);
    m_level.m_levelSavegame = std::make_unique<LevelSavegame>(0, 2, 5, 0);
    m_level.m_hasLevelSave = true;
    QuestSavegame& quests = hero->m_playerSavegame->m_questsSingle;
    quests.SG_SetCurrentAct(2, 0);
    m_level.CheckpointSave({10, 20, 0}, true);
    Flush();
    ASSERT_TRUE(std::filesystem::exists(m_folder / "tr2_000_single.checkpoint"));
    ASSERT_TRUE(std::filesystem::exists(m_folder / "tr2_000_0_single_level.checkpoint"));

    // The hero goes on, opens the door's way, reaches act 4 and dies far away.
    door->SetVisible(false);
    quests.SG_SetCurrentAct(4, 0);
    hero->SetPosition({500, 500, 0}, true);
    hero->m_isDead = true;
    m_level.LoadCheckpoint();
    EXPECT_TRUE(door->IsVisible()) << "the level's objects as the checkpoint saw them";
    EXPECT_EQ(quests.GetAct(0), 4) << "the quests as the hero left them: what is done stays so";
    EXPECT_EQ(hero->GetPosition(), Point3D<float>(10, 20, 0));
    EXPECT_EQ(hero->m_playerSavegame->m_savegame->m_fileName, "tr2_000.savegame");
    m_level.m_levelSavegame.reset();
}

}  // namespace
