// The save-slot operations on the sample design data in a save folder of their own: new heroes
// in the first free slots, where a slot's game starts and what starting leaves in the slot, and
// the assignment of a slot to a player.
#include "Game/SaveGames/SaveSlots.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/SaveGames/SavegameManager.h"
#include "support/HeroSlots.h"
#include "support/SampleBundle.h"
#include "support/SaveFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace
{

using testing_support::CreateHeroSlot;
using testing_support::EditHeroSlot;
using testing_support::SaveFolder;

constexpr std::int32_t KNIGHT_ROW = 263;
constexpr std::int32_t MAGE_ROW = 290;
constexpr std::int32_t DUNGEON_ROW = 47;

class SaveSlotsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App().m_playerManager = &m_players;
        App().m_settings = &m_settings;
        PlayerSavegame::m_difficultyLevel = 0;
    }
    void TearDown() override
    {
        App().m_playerManager = nullptr;
        App().m_settings = nullptr;
        PlayerSavegame::m_difficultyLevel = 0;
    }

    std::optional<GameStart> Start(std::optional<std::int32_t> difficulty)
    {
        GameStart start;
        if (!SaveSlots::PrepareStart(difficulty, start))
        {
            return std::nullopt;
        }
        SaveFolder::RunQueue();
        return start;
    }

    const SampleArrays m_arrays;
    SaveFolder m_folder;
    PlayerManager m_players;
    SavegameManager m_settings;
};

TEST_F(SaveSlotsTest, NewHeroesTakeTheFirstFreeSlotsAsBaseClassesOnly)
{
    PlayerSavegame::m_difficultyLevel = 2;
    EXPECT_EQ(CreateHeroSlot("Aldric", "KnightPlayerBase"), 0);
    EXPECT_EQ(PlayerSavegame::m_difficultyLevel, 0);
    EXPECT_EQ(CreateHeroSlot("Brenna", "MagePlayerBase"), 1);

    struct Refused
    {
        const char* name;
        const char* classRow;
    };
    for (const Refused& c :
         {Refused{"a subclass", "KnightPlayerBase_Berserker"}, Refused{"a monster", "Defaults"},
          Refused{"no row", "Bard"}, Refused{"a prefix", "KnightPlayer"}, Refused{"empty", ""}})
    {
        EXPECT_EQ(CreateHeroSlot("Cade", c.classRow), -1) << c.name;
    }
    EXPECT_EQ(SaveSlots::FindFreeSlot(), 2);

    const PlayerSavegame mage(1, PlayerSavegame::LOAD_HEADER, false);
    EXPECT_EQ(mage.m_playerName, "Brenna");
    EXPECT_EQ(mage.m_playerClass, MAGE_ROW);
    EXPECT_EQ(mage.m_playerLevel, 1);
    EXPECT_EQ(mage.m_savedDifficulty, 0);
    EXPECT_NE(mage.m_saveDate, 0);
    for (std::size_t d = 0; d < PlayerSavegame::DIFFICULTY_COUNT; ++d)
    {
        EXPECT_EQ(mage.m_levelId[d], SaveSlots::NEW_GAME_LEVEL_ROW) << d;
        EXPECT_EQ(mage.m_levelEntryPoint[d], 0) << d;
        EXPECT_EQ(mage.m_useSpawnPoint[d], 1) << d;
    }
    EXPECT_NE(mage.m_seeds[0], mage.m_seeds[1]);
}

TEST_F(SaveSlotsTest, ALongNameIsCutOnACharacterBoundary)
{
    // 31 two-byte letters and one more: the 63-byte bound falls inside the 32nd letter.
    std::string name;
    for (int i = 0; i < 32; ++i)
    {
        name += "\xC3\xA9";
    }
    const std::int32_t slot = CreateHeroSlot(name.c_str(), "RoguePlayerBase");
    const PlayerSavegame save(static_cast<std::uint32_t>(slot), PlayerSavegame::LOAD_HEADER, false);
    EXPECT_EQ(save.m_playerName, name.substr(0, 62));
}

TEST_F(SaveSlotsTest, StartingConsumesTheSpawnFlagAndKeepsTheLevel)
{
    const std::int32_t slot = CreateHeroSlot("Aldric", "KnightPlayerBase");
    AssignSaveSlotToPlayer(slot, 0);

    const std::optional<GameStart> first = Start(std::nullopt);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->slot, slot);
    EXPECT_EQ(first->levelRow, SaveSlots::NEW_GAME_LEVEL_ROW);
    EXPECT_EQ(first->levelFile, "data/scene/cragfall_outskirts.xml");
    EXPECT_EQ(first->entryPoint, 0);
    EXPECT_TRUE(first->useSpawnPoint);

    const std::optional<GameStart> again = Start(std::nullopt);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->levelRow, SaveSlots::NEW_GAME_LEVEL_ROW);
    EXPECT_FALSE(again->useSpawnPoint);
}

TEST_F(SaveSlotsTest, TheRequestedDifficultyIsPlayedOnlyWhenUnlocked)
{
    struct Case
    {
        const char* name;
        std::optional<std::int32_t> requested;
        std::int32_t expected;
    };
    // The slot plays difficulty 1, has unlocked 1, and continues in a different level at each.
    const Case cases[] = {
        {"none: the saved one", std::nullopt, 1},
        {"an unlocked one", 0, 0},
        {"the unlocked one", 1, 1},
        {"above the unlocked one", 2, 1},
        {"negative", -1, 1},
        {"outside the difficulties", 7, 1},
    };
    for (const Case& c : cases)
    {
        const std::int32_t slot = CreateHeroSlot("Aldric", "KnightPlayerBase");
        EditHeroSlot(slot,
                     [](PlayerSavegame& save)
                     {
                         save.m_savedDifficulty = 1;
                         save.m_difficultyUnlocked = 1;
                         save.m_levelId = {SaveSlots::NEW_GAME_LEVEL_ROW, DUNGEON_ROW, DUNGEON_ROW};
                         save.m_levelEntryPoint = {0, 3, 5};
                     });
        AssignSaveSlotToPlayer(slot, 0);
        PlayerSavegame::m_difficultyLevel = 2;

        const std::optional<GameStart> start = Start(c.requested);
        ASSERT_TRUE(start.has_value()) << c.name;
        EXPECT_EQ(start->difficulty, c.expected) << c.name;
        EXPECT_EQ(PlayerSavegame::m_difficultyLevel, c.expected) << c.name;
        EXPECT_EQ(start->levelRow, c.expected == 0 ? SaveSlots::NEW_GAME_LEVEL_ROW : DUNGEON_ROW)
            << c.name;
        EXPECT_EQ(start->entryPoint, c.expected == 0 ? 0 : 3) << c.name;

        const PlayerSavegame after(static_cast<std::uint32_t>(slot), PlayerSavegame::LOAD_HEADER,
                                   false);
        EXPECT_EQ(after.m_savedDifficulty, c.expected) << c.name;
        EXPECT_EQ(after.m_useSpawnPoint[static_cast<std::size_t>(c.expected)], 0) << c.name;
        EXPECT_EQ(after.m_useSpawnPoint[static_cast<std::size_t>(1 - c.expected)], 1) << c.name;
    }
}

TEST_F(SaveSlotsTest, ALevelOfNoneContinuesAtTheDesignDefault)
{
    const std::int32_t slot = CreateHeroSlot("Aldric", "KnightPlayerBase");
    EditHeroSlot(slot, [](PlayerSavegame& save) { save.m_levelId[0] = -1; });
    AssignSaveSlotToPlayer(slot, 0);
    const std::optional<GameStart> start = Start(std::nullopt);
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(start->levelRow, 41);
}

TEST_F(SaveSlotsTest, NothingStartsWithoutAHeroToStart)
{
    const std::int32_t hero = CreateHeroSlot("Aldric", "KnightPlayerBase");
    struct Case
    {
        const char* name;
        std::int32_t assigned;
    };
    for (const Case& c : {Case{"no slot assigned", -1}, Case{"a slot without a file", 9}})
    {
        AssignSaveSlotToPlayer(c.assigned, 0);
        EXPECT_FALSE(Start(std::nullopt).has_value()) << c.name;
    }
    const PlayerSavegame after(static_cast<std::uint32_t>(hero), PlayerSavegame::LOAD_HEADER,
                               false);
    EXPECT_EQ(after.m_useSpawnPoint[0], 1);

    // A level row outside the list damages the slot: with no whole ".bak" to play instead,
    // nothing starts and the file goes aside.
    for (const std::int32_t row : {1000, -7})
    {
        const std::int32_t slot = CreateHeroSlot("Brenna", "MagePlayerBase");
        EditHeroSlot(slot, [row](PlayerSavegame& save) { save.m_levelId[0] = row; });
        const std::string file = PlayerSavegame::SlotFileName(static_cast<std::uint32_t>(slot));
        std::filesystem::remove(m_folder / (file + ".bak"));
        AssignSaveSlotToPlayer(slot, 0);
        EXPECT_FALSE(Start(std::nullopt).has_value()) << row;
        EXPECT_TRUE(std::filesystem::exists(m_folder / (file + ".damaged"))) << row;
    }
}

TEST_F(SaveSlotsTest, AssigningSetsThePlayersAndTheSettingsSlot)
{
    AssignSaveSlotToPlayer(3, 0);
    EXPECT_EQ(m_players.GetLocalPlayer(0, false).m_saveSlot, 3);
    EXPECT_EQ(m_settings.m_saveSlot, 3);
    // Player 5 is no local player: the settings take the slot, player 0 keeps its own.
    AssignSaveSlotToPlayer(4, 5);
    EXPECT_EQ(m_settings.m_saveSlot, 4);
    EXPECT_EQ(m_players.GetLocalPlayer(0, false).m_saveSlot, 3);
    EXPECT_EQ(m_players.GetNumPlayers(), 1);
    // Back on the main menu the players are gone: assigning gives player 0 a record again.
    m_players.RemoveAllPlayers();
    AssignSaveSlotToPlayer(2, 0);
    ASSERT_EQ(m_players.GetLocalPlayer(0, false).m_internalID, 0);
    EXPECT_EQ(m_players.GetLocalPlayer(0, false).m_saveSlot, 2);
    EXPECT_EQ(m_players.GetLocalPlayer(0, false).m_character, nullptr);
}

TEST_F(SaveSlotsTest, ErasingRemovesTheFilesAndKeepsTheAssignment)
{
    const std::int32_t slot = CreateHeroSlot("Aldric", "KnightPlayerBase");
    AssignSaveSlotToPlayer(slot, 0);
    EXPECT_FALSE(SaveSlots::EraseSlot(-1));
    EXPECT_TRUE(PlayerSavegame::SG_Exists(static_cast<std::uint32_t>(slot)));
    EXPECT_TRUE(SaveSlots::EraseSlot(slot));
    EXPECT_FALSE(PlayerSavegame::SG_Exists(static_cast<std::uint32_t>(slot)));
    EXPECT_EQ(m_players.GetLocalPlayer(0, false).m_saveSlot, slot);
    EXPECT_EQ(m_settings.m_saveSlot, slot);
}

/// The bytes of the file at path, or "<none>" when there is none.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        return "<none>";
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(SaveSlotsTest, ErasingOrReplacingAHeroKeepsItAsTheSlotsRetiredCopy)
{
    const std::string file = PlayerSavegame::SlotFileName(0);
    const std::string retired = file + SaveSlots::RETIRED_SUFFIX;
    const auto bytes = [this](const std::string& name) { return FileBytes(m_folder / name); };

    // A hero saved twice has its ".bak"; erasing keeps both under the retired names, and the
    // slot is free, not read back from them.
    ASSERT_EQ(CreateHeroSlot("Aldric", "KnightPlayerBase"), 0);
    EditHeroSlot(0, [](PlayerSavegame& save) { save.m_playerLevel = 7; });
    const std::string newest = bytes(file);
    const std::string previous = bytes(file + ".bak");
    ASSERT_NE(previous, "<none>");
    EXPECT_TRUE(SaveSlots::EraseSlot(0));
    EXPECT_EQ(bytes(retired), newest);
    EXPECT_EQ(bytes(retired + ".bak"), previous);
    EXPECT_FALSE(PlayerSavegame::SG_Exists(0));
    EXPECT_EQ(SaveSlots::FindFreeSlot(), 0);

    // Erasing the empty slot again keeps that copy.
    EXPECT_FALSE(SaveSlots::EraseSlot(0));
    EXPECT_EQ(bytes(retired), newest);

    // A new hero over the slot is written afresh, and its former hero replaces the copy.
    ASSERT_EQ(CreateHeroSlot("Brenna", "MagePlayerBase"), 0);
    EditHeroSlot(0, [](PlayerSavegame& save) { save.m_difficultyUnlocked = 2; });
    const std::string brenna = bytes(file);
    const std::string brennaBefore = bytes(file + ".bak");
    ASSERT_EQ(SaveSlots::CreateSlot("Cade", "RoguePlayerBase", 0), 0);
    SaveFolder::RunQueue();
    EXPECT_STREQ(PlayerSavegame::SG_GetPlayerName(0), "Cade");
    const PlayerSavegame cade(0, PlayerSavegame::LOAD_HEADER, false);
    EXPECT_EQ(cade.m_difficultyUnlocked, 0) << "nothing of the replaced hero is read";
    EXPECT_EQ(bytes(retired), brenna);
    EXPECT_EQ(bytes(retired + ".bak"), brennaBefore);

    // A refused class erases nothing.
    const std::string cadeBytes = bytes(file);
    EXPECT_EQ(SaveSlots::CreateSlot("Dara", "Bard", 0), -1);
    EXPECT_EQ(bytes(file), cadeBytes);
    EXPECT_EQ(bytes(retired), brenna);

    // Cade, saved once, has no ".bak": nothing of Brenna stays beside its copy.
    EXPECT_TRUE(SaveSlots::EraseSlot(0));
    EXPECT_EQ(bytes(retired), cadeBytes);
    EXPECT_EQ(bytes(retired + ".bak"), "<none>");
}

TEST_F(SaveSlotsTest, ADamagedHeroIsRefusedKeptAsideAndNeverWrittenOver)
{
    const std::string file = PlayerSavegame::SlotFileName(0);
    const std::string kept = file + SaveSlots::DAMAGED_SUFFIX;
    const auto bytes = [this](const std::string& name) { return FileBytes(m_folder / name); };
    const auto write = [this](const std::string& name, const char* text)
    { std::ofstream(m_folder / name, std::ios::binary | std::ios::trunc) << text; };

    // A hero saved twice, then both its file and its ".bak" damaged.
    ASSERT_EQ(CreateHeroSlot("Aldric", "KnightPlayerBase"), 0);
    EditHeroSlot(0, [](PlayerSavegame& save) { save.m_playerLevel = 7; });
    write(file, "junk, no save");
    write(file + ".bak", "older junk");
    {
        PlayerSavegame save(0, PlayerSavegame::LOAD_HEADER, false);
        EXPECT_TRUE(save.SG_IsDamaged());
        save.SG_Save();
        SaveFolder::RunQueue();
        EXPECT_EQ(bytes(file), "junk, no save") << "a damaged save writes nothing";
    }

    // Starting it is refused; both files go aside, and the slot is empty.
    AssignSaveSlotToPlayer(0, 0);
    EXPECT_FALSE(Start(std::nullopt).has_value());
    EXPECT_EQ(bytes(kept), "junk, no save");
    EXPECT_EQ(bytes(kept + ".bak"), "older junk");
    EXPECT_FALSE(PlayerSavegame::SG_Exists(0));
    EXPECT_TRUE(SaveSlots::CheckSlotToPlay(0)) << "an empty slot may take a new hero";

    // Each later damaged hero of the slot keeps the earlier ones' copies, up to the last copy
    // the slot may keep; past it the files stay where they are.
    for (int copy = 2; copy <= SaveSlots::MAX_DAMAGED_COPIES + 1; ++copy)
    {
        const std::string junk = "junk " + std::to_string(copy);
        write(file, junk.c_str());
        EXPECT_FALSE(SaveSlots::CheckSlotToPlay(0)) << copy;
        if (copy <= SaveSlots::MAX_DAMAGED_COPIES)
        {
            EXPECT_EQ(bytes(kept + std::to_string(copy)), junk);
            EXPECT_FALSE(PlayerSavegame::SG_Exists(0)) << copy;
        }
        else
        {
            EXPECT_EQ(bytes(file), junk) << "no copy name is left";
            EXPECT_EQ(bytes(kept + std::to_string(copy)), "<none>");
        }
    }
    EXPECT_EQ(bytes(kept), "junk, no save");
    EXPECT_TRUE(SaveSlots::CheckSlotToPlay(-1)) << "no slot is no damaged slot";
}

}  // namespace
