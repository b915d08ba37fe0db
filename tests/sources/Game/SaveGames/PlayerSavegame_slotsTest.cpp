// The player's save slots in a save folder of their own: names, the list of saves, the next free
// slot, deletion with every companion file, and a look at a slot that changes no game state.
#include "Game/SaveGames/LevelSavegame.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "support/SaveFolder.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <utime.h>
#include <vector>

namespace
{

using testing_support::SaveBytes;
using testing_support::SaveFolder;

/// A text section's bytes as the player save writes one.
std::string SlotText(const std::string& text)
{
    const std::uint32_t length = static_cast<std::uint32_t>(text.size()) + 1;
    return std::string(reinterpret_cast<const char*>(&length), 4) + text + '\0';
}

std::string SlotWord(std::int32_t value)
{
    return std::string(reinterpret_cast<const char*>(&value), 4);
}

/// A slot file of name and stored difficulties (played, unlocked).
std::string SlotFile(const std::string& name, std::int32_t played, std::int32_t unlocked)
{
    return SaveBytes({{"PDFL", SlotWord(played) + SlotWord(unlocked)}, {"PNAM", SlotText(name)}});
}

void Touch(const SaveFolder& folder, const std::string& name, std::time_t when)
{
    testing_support::writeBytes(folder / name, SlotFile(name, 0, 0));
    const utimbuf times{when, when};
    utime((folder / name).c_str(), &times);
}

TEST(PlayerSavegame_slotsTest, FileNamesOfSlotsCheckpointsAndLevelSaves)
{
    EXPECT_EQ(PlayerSavegame::SlotFileName(7), "tr2_007.savegame");
    EXPECT_EQ(PlayerSavegame::SlotFileName(1234), "tr2_1234.savegame");
    EXPECT_EQ(PlayerSavegame::CheckpointFileName(3, false), "tr2_003_single.checkpoint");
    EXPECT_EQ(PlayerSavegame::CheckpointFileName(3, true), "tr2_003_multi.checkpoint");
    EXPECT_EQ(LevelSavegame::LevelFileName(2, 1, 5, 17), "tr2_002_1_005_017_level.savegame");
    EXPECT_EQ(LevelSavegame::LevelFileName(2, 1, -1, 17), "tr2_002_1_000_017_level.savegame");
    EXPECT_EQ(LevelSavegame::CheckpointFileName(2, 1, false), "tr2_002_1_single_level.checkpoint");
    EXPECT_EQ(LevelSavegame::CheckpointFileName(2, 2, true), "tr2_002_2_multi_level.checkpoint");
    EXPECT_EQ(PlayerSavegame::SG_GetSlotFromFilename("tr2_042.savegame"), 42);
}

TEST(PlayerSavegame_slotsTest, TheNextFreeSlotHasNoFileOfItsNumberAtAll)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> files;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"none", {}, 0},
        {"0, 1, 3", {"tr2_000.savegame", "tr2_001.savegame", "tr2_003.savegame"}, 2},
        {"0, 1, 2", {"tr2_000.savegame", "tr2_001.savegame", "tr2_002.savegame"}, 3},
        {"only 1", {"tr2_001.savegame"}, 0},
        {"0 left as its backup only", {"tr2_000.savegame.bak", "tr2_001.savegame"}, 2},
        {"0 left as a checkpoint only", {"tr2_000_single.checkpoint"}, 1},
        {"0 left as a level save only", {"tr2_000_0_003_004_level.savegame"}, 1},
        {"settings and strangers are no slot",
         {"tr2_settings.savegame", "tr2_0001x.savegame", "notes.txt"},
         0},
    };
    for (const Case& c : cases)
    {
        SaveFolder folder;
        for (const std::string& file : c.files)
        {
            testing_support::writeBytes(folder / file, "x");
        }
        EXPECT_EQ(PlayerSavegame::SG_GetNextFreeSlot(), c.expected) << c.name;
    }
}

TEST(PlayerSavegame_slotsTest, TheListHoldsTheSlotsThatExistNewestFirst)
{
    SaveFolder folder;
    Touch(folder, "tr2_000.savegame", 1000);
    Touch(folder, "tr2_001.savegame", 3000);
    Touch(folder, "tr2_002.savegame", 2000);
    Touch(folder, "tr2_002.savegame.bak", 4000);
    // A write stopped between its two renames: the slot lives on in its copy, dated by it.
    Touch(folder, "tr2_003.savegame.bak", 500);
    for (const char* other :
         {"tr2_003.savegame.tmp", "tr2_004.savegame.old", "tr2_004.savegame.damaged.bak",
          "tr2_settings.savegame", "tr2_000_0_001_002_level.savegame", "tr2_000_single.checkpoint"})
    {
        testing_support::writeBytes(folder / other, "x");
    }
    EXPECT_EQ(PlayerSavegame::SG_GetSavegameList(false),
              (std::vector<std::string>{"tr2_000.savegame", "tr2_001.savegame", "tr2_002.savegame",
                                        "tr2_003.savegame"}));
    EXPECT_EQ(PlayerSavegame::SG_GetSavegameList(true),
              (std::vector<std::string>{"tr2_001.savegame", "tr2_002.savegame", "tr2_000.savegame",
                                        "tr2_003.savegame"}));
    EXPECT_TRUE(PlayerSavegame::SG_Exists(3)) << "a slot kept as its backup exists";
    EXPECT_FALSE(PlayerSavegame::SG_Exists(4)) << "a retired or damaged copy is no slot";
}

TEST(PlayerSavegame_slotsTest, DeletingASlotTakesEveryFileOfItAndNothingElse)
{
    SaveFolder folder;
    const std::vector<std::string> slot5 = {"tr2_005.savegame",
                                            "tr2_005.savegame.bak",
                                            "tr2_005_single.checkpoint",
                                            "tr2_005_multi.checkpoint.bak",
                                            "tr2_005_1_002_003_level.savegame",
                                            "tr2_005_0_single_level.checkpoint"};
    const std::vector<std::string> kept = {"tr2_050.savegame", "tr2_006.savegame",
                                           "tr2_settings.savegame"};
    for (const auto* names : {&slot5, &kept})
    {
        for (const std::string& name : *names)
        {
            testing_support::writeBytes(folder / name, "x");
        }
    }
    EXPECT_TRUE(PlayerSavegame::SG_Delete(5));
    for (const std::string& name : slot5)
    {
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    }
    for (const std::string& name : kept)
    {
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    }
    EXPECT_FALSE(PlayerSavegame::SG_Delete(5)) << "nothing left to delete";
}

TEST(PlayerSavegame_slotsTest, DeletingLevelSavesLeavesCheckpointsAndBackups)
{
    SaveFolder folder;
    for (const char* name :
         {"tr2_001_0_002_003_level.savegame", "tr2_001_2_009_011_level.savegame",
          "tr2_001_0_single_level.checkpoint", "tr2_001_0_002_003_level.savegame.bak",
          "tr2_011_0_002_003_level.savegame"})
    {
        testing_support::writeBytes(folder / name, "x");
    }
    EXPECT_TRUE(LevelSavegame::DeleteAllLevelSave(1));
    EXPECT_FALSE(std::filesystem::exists(folder / "tr2_001_0_002_003_level.savegame"));
    EXPECT_FALSE(std::filesystem::exists(folder / "tr2_001_2_009_011_level.savegame"));
    EXPECT_TRUE(std::filesystem::exists(folder / "tr2_001_0_single_level.checkpoint"));
    EXPECT_TRUE(std::filesystem::exists(folder / "tr2_001_0_002_003_level.savegame.bak"));
    EXPECT_TRUE(std::filesystem::exists(folder / "tr2_011_0_002_003_level.savegame"));
}

TEST(PlayerSavegame_slotsTest, ListingSlotsLeavesTheDifficultyBeingPlayed)
{
    SaveFolder folder;
    testing_support::writeBytes(folder / "tr2_000.savegame", SlotFile("Ada", 2, 2));
    testing_support::writeBytes(folder / "tr2_001.savegame", SlotFile("Bert", 1, 2));
    PlayerSavegame::m_difficultyLevel = 0;

    EXPECT_EQ(PlayerSavegame::SG_GetPlayerName(7), nullptr);
    const char* first = PlayerSavegame::SG_GetPlayerName(0);
    const char* second = PlayerSavegame::SG_GetPlayerName(1);
    EXPECT_EQ(first, second) << "one buffer, overwritten by each call";
    EXPECT_STREQ(second, "Bert");
    EXPECT_EQ(PlayerSavegame::m_difficultyLevel, 0) << "looking at slots changes no game state";

    const PlayerSavegame played(0, PlayerSavegame::LOAD_HEADER, false);
    EXPECT_EQ(played.m_savedDifficulty, 2);
    played.SG_ApplySavedDifficulty();
    EXPECT_EQ(PlayerSavegame::m_difficultyLevel, 2) << "applied once the slot is played";
    PlayerSavegame::m_difficultyLevel = 0;
}

TEST(PlayerSavegame_slotsTest, ADamagedDifficultyRefusesThatSlotOnly)
{
    SaveFolder folder;
    testing_support::writeBytes(folder / "tr2_000.savegame", SlotFile("Ada", 1, 1));
    testing_support::writeBytes(folder / "tr2_001.savegame", SlotFile("Bad", 7, 1));
    testing_support::writeBytes(folder / "tr2_002.savegame", SlotFile("Cy", 0, -3));
    const PlayerSavegame good(0, PlayerSavegame::LOAD_HEADER, false);
    const PlayerSavegame bad(1, PlayerSavegame::LOAD_HEADER, false);
    const PlayerSavegame worse(2, PlayerSavegame::LOAD_HEADER, false);
    EXPECT_FALSE(good.SG_IsDamaged());
    EXPECT_EQ(good.m_savedDifficulty, 1);
    EXPECT_TRUE(bad.SG_IsDamaged());
    EXPECT_EQ(bad.m_savedDifficulty, 0) << "the value out of range is never taken";
    EXPECT_TRUE(worse.SG_IsDamaged());
    EXPECT_EQ(PlayerSavegame::SG_GetSavegameList(false).size(), 3u) << "every slot stays listed";
}

TEST(PlayerSavegame_slotsTest, ANewSlotHoldsTheSevenHeaderSections)
{
    SaveFolder folder;
    const std::int32_t slot = PlayerSavegame::SG_GetNextFreeSlot();
    {
        PlayerSavegame save(static_cast<std::uint32_t>(slot), PlayerSavegame::LOAD_HEADER, false);
        save.m_playerName = "Abcdefghij";
        save.m_playerClass = -1;
        save.m_playerLevel = 1;
        PlayerSavegame::m_difficultyLevel = 0;
        save.m_seeds = {11, 12, 13};
        save.m_saveDate = 1700000000;
        for (std::size_t d = 0; d < PlayerSavegame::DIFFICULTY_COUNT; ++d)
        {
            save.m_levelId[d] = 41;
            save.m_levelEntryPoint[d] = 0;
            save.m_useSpawnPoint[d] = 1;
        }
        save.SG_Save();
        SaveFolder::RunQueue();
    }
    std::string levels;
    for (std::uint32_t seed : {11u, 12u, 13u})
    {
        levels += SlotWord(41) + SlotWord(static_cast<std::int32_t>(seed)) + SlotWord(1);
    }
    EXPECT_EQ(testing_support::readBytes(folder / "tr2_000.savegame"),
              SaveBytes({{"LEPT", SlotWord(0) + SlotWord(0) + SlotWord(0)},
                         {"LNAM", SlotWord(1700000000) + levels},
                         {"LUSP", std::string("\x01\x01\x01", 3)},
                         {"PCLS", ""},
                         {"PDFL", SlotWord(0) + SlotWord(0)},
                         {"PLVL", SlotWord(1)},
                         {"PNAM", std::string("\x0b\0\0\0Abcdefghij\0", 15)}}));
}

}  // namespace
