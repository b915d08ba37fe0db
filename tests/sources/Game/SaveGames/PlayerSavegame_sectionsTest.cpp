// The fifteen sections of a player save with the sample bundle's design data: a full save comes
// back byte for byte into another character, the project's Python reader decodes the same values,
// a guest keeps the host's sections, and checkpoints are named by mode.
#include "GameTestPaths.h"
#include "PlayerSaveWorld.h"
#include "Utils/SavegameFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{

/// Tag to data of every section of a save file's bytes; empty when it is no whole save.
std::map<std::string, std::string> Sections(const std::string& bytes)
{
    std::vector<SavegameFile::SectionPlace> places;
    std::map<std::string, std::string> sections;
    if (SavegameFile::Parse(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                            static_cast<std::uint32_t>(bytes.size()), "test",
                            places) == SavegameFile::Check::VALID)
    {
        for (const SavegameFile::SectionPlace& place : places)
        {
            sections[place.tag] = bytes.substr(place.offset, place.size);
        }
    }
    return sections;
}

/// What tools/read_player_save.py makes of the file at path.
nlohmann::json PythonReading(const std::string& path)
{
    const std::string command =
        "python3 '" + std::string(TOOLS_DIR) + "/read_player_save.py' '" + path + "'";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        {
            output.append(buffer, n);
        }
        pclose(pipe);
    }
    return nlohmann::json::parse(output, nullptr, false);
}

class PlayerSavegame_sectionsTest : public PlayerSaveWorld
{
};

TEST_F(PlayerSavegame_sectionsTest, AFullSaveComesBackByteForByteIntoAnotherCharacter)
{
    Character* hero = MakeLocalHero();
    ASSERT_NE(hero, nullptr);
    ASSERT_GT(hero->m_playerSavegame->SG_GetSkillCount(), 0u);
    FillProgress(*hero);
    hero->SG_Save();
    Flush();
    const std::string written = FileBytes("tr2_000.savegame");
    const std::map<std::string, std::string> sections = Sections(written);
    ASSERT_EQ(sections.size(), 15u);

    // Another character of the class loads the slot as a player's initialisation does, then
    // saves it as slot 9: every section is the same.
    Character* copy = MakeEmptyCopy();
    PlayerSavegame loaded;
    loaded.SG_SetPlayer(copy);
    loaded.SG_SetSlot(0);
    PlayerSavegame::m_difficultyLevel = 0;
    for (std::int32_t flags :
         {PlayerSavegame::LOAD_HEADER, PlayerSavegame::LOAD_INIT, PlayerSavegame::LOAD_PROGRESS})
    {
        loaded.SG_Load(flags);
    }
    EXPECT_FALSE(loaded.SG_IsDamaged());
    EXPECT_EQ(PlayerSavegame::m_difficultyLevel, 1) << "the played save sets the difficulty";
    EXPECT_EQ(copy->GetInventory().GetGold(), 1234);
    const ItemInventory& bag = copy->GetInventory();
    const int sword = bag.GetNumItems() - 2;
    ASSERT_GE(sword, 0);
    EXPECT_EQ(bag.GetItemSlot(sword, 0), ItemInventory::SLOT_MAIN_HAND);
    EXPECT_EQ(bag.GetItemSlot(sword, 1), ItemInventory::SLOT_MAIN_HAND)
        << "one stack, worn in both sets";
    loaded.m_slot = 9;
    loaded.m_savegame->m_fileName = PlayerSavegame::SlotFileName(9);
    loaded.SG_Save();
    Flush();
    const std::map<std::string, std::string> again = Sections(FileBytes("tr2_009.savegame"));
    for (const auto& [tag, data] : sections)
    {
        EXPECT_EQ(again.count(tag) != 0 ? again.at(tag) : "<missing>", data) << tag;
    }
    EXPECT_EQ(sections.at("PNAM"), std::string("\x09\0\0\0Wanderer\0", 13));
    EXPECT_EQ(sections.at("FTVL").substr(69, 69),
              std::string("\x41\0\0\0", 4) + std::string(63, '0') + "1" + '\0')
        << "difficulty 1: only row 0, the last character";
}

TEST_F(PlayerSavegame_sectionsTest, ThePythonReaderAgreesWithTheGame)
{
    Character* hero = MakeLocalHero();
    ASSERT_NE(hero, nullptr);
    FillProgress(*hero);
    hero->SG_Save();
    Flush();
    const PlayerSavegame& save = *hero->m_playerSavegame;
    const nlohmann::json read = PythonReading(m_folder / "tr2_000.savegame");
    ASSERT_TRUE(read.is_object()) << read;
    EXPECT_EQ(read["PNAM"], "Wanderer");
    EXPECT_EQ(read["PLVL"], 7);
    EXPECT_EQ(read["PCLS"], Arrays::CharacterTable::m_memberNames[save.m_playerClass]);
    EXPECT_EQ(read["PDFL"]["played"], 1);
    EXPECT_EQ(read["PDFL"]["unlocked"], 2);
    EXPECT_EQ(read["LNAM"]["levels"][2]["seed"], 303);
    EXPECT_EQ(read["LNAM"]["levels"][1]["act"], 3);
    EXPECT_EQ(read["LEPT"], nlohmann::json::array({1, 2, 3}));
    EXPECT_EQ(read["LUSP"], nlohmann::json::array({1, 0, 1}));
    EXPECT_EQ(read["LVLS"]["levels"][2][0][0], Arrays::LevelList::m_memberNames[0]);
    EXPECT_EQ(read["LVLS"]["levels"][2][0][1], 1);
    EXPECT_EQ(read["LVLS"]["levels"][2][1][1], PlayerSavegame::LEVEL_VISITED);
    EXPECT_EQ(read["LVLS"]["map"][0][0][1], 2);
    EXPECT_EQ(read["SKIL"]["skills"][0][1], 4);
    EXPECT_EQ(read["SKIL"]["slots"][0], nlohmann::json::array({nlohmann::json::array({2, 0})}));
    EXPECT_EQ(read["FAES"][2]["current"], 2);
    EXPECT_EQ(read["FAES"][2]["faeries"][2], nlohmann::json::array({5, 1}));
    EXPECT_EQ(read["CFEE"], nlohmann::json::array({0, 1, 2}));
    EXPECT_EQ(read["QEST"][1]["act"], 3);
    EXPECT_EQ(read["PROP"]["values"].size(), 224u);
    EXPECT_EQ(read["PROP"]["values"][19], hero->GetAddedSheet()[19]);
    EXPECT_EQ(read["PROP"]["flag"], 9);
    EXPECT_EQ(read["GEAR"]["gold"], 1234);
    const nlohmann::json& sword = read["GEAR"]["stacks"][read["GEAR"]["stacks"].size() - 2];
    EXPECT_EQ(sword["item"], "Sword_Rusty");
    EXPECT_EQ(sword["slots"], nlohmann::json::array({1, 1}));
    EXPECT_EQ(read["GEAR"]["stacks"].back()["quantity"], 3);
    EXPECT_EQ(read["FTVL"], nlohmann::json::array({0, 1, 0}));
}

TEST_F(PlayerSavegame_sectionsTest, AGuestKeepsTheHostOwnedSectionsOfItsSlot)
{
    Character* hero = MakeLocalHero();
    ASSERT_NE(hero, nullptr);
    hero->SG_Save();
    Flush();
    const std::map<std::string, std::string> before = Sections(FileBytes("tr2_000.savegame"));

    // In someone else's game the hero changes everything, then saves.
    GetOnline()->SetIsOnlineGame(true);
    m_players.m_localHosting = false;
    FillProgress(*hero);
    hero->SG_Save();
    Flush();
    const std::map<std::string, std::string> after = Sections(FileBytes("tr2_000.savegame"));
    ASSERT_EQ(after.size(), 15u);
    for (const char* tag : {"PDFL", "LNAM", "LEPT", "LUSP", "LVLS", "FAES", "FTVL"})
    {
        EXPECT_EQ(after.at(tag), before.at(tag)) << tag << " is the host's";
    }
    for (const char* tag : {"PNAM", "PLVL", "SKIL", "CFEE", "GEAR"})
    {
        EXPECT_NE(after.at(tag), before.at(tag)) << tag << " is the guest's own";
    }
    EXPECT_FALSE(m_players.m_questSyncBuffer.empty()) << "the online quests stay in memory";
    EXPECT_FALSE(std::filesystem::exists(m_folder / "tr2_000_0_multi_level.checkpoint"));
}

TEST_F(PlayerSavegame_sectionsTest, CheckpointsAreNamedByModeAndHoldTheirQuestRecord)
{
    Character* hero = MakeLocalHero();
    ASSERT_NE(hero, nullptr);
    PlayerSavegame& save = *hero->m_playerSavegame;
    save.m_questsSingle.SG_SetCurrentAct(3, 0);
    save.m_questsOnline.SG_SetCurrentAct(5, 0);
    hero->SG_SaveCheckpoint();
    Flush();
    GetOnline()->SetIsOnlineGame(true);
    m_players.m_localHosting = false;
    hero->SG_SaveCheckpoint();
    Flush();
    const nlohmann::json single = PythonReading(m_folder / "tr2_000_single.checkpoint");
    const nlohmann::json multi = PythonReading(m_folder / "tr2_000_multi.checkpoint");
    ASSERT_TRUE(single.is_object() && multi.is_object());
    EXPECT_EQ(single["QEST"][0]["act"], 3) << "single play keeps the single-play record";
    EXPECT_EQ(multi["QEST"][0]["act"], 5) << "online, the online record";
    EXPECT_EQ(save.m_savegame->m_fileName, "tr2_000.savegame") << "named back after the write";

    // Reloaded from the online checkpoint, both records start from what it holds.
    save.m_questsOnline.SG_SetCurrentAct(7, 0);
    hero->SG_LoadCheckpoint(PlayerSavegame::LOAD_QUESTS);
    EXPECT_EQ(save.m_questsOnline.GetAct(0), 5);
}

TEST_F(PlayerSavegame_sectionsTest, ReadersDropWhatTheDesignDataNoLongerHas)
{
    Character* hero = MakeLocalHero();
    ASSERT_NE(hero, nullptr);
    PlayerSavegame& save = *hero->m_playerSavegame;
    hero->SG_Save();
    Flush();
    std::map<std::string, std::string> sections = Sections(FileBytes("tr2_000.savegame"));
    const auto word = [](std::uint32_t v) { return std::string(reinterpret_cast<char*>(&v), 4); };
    const auto text = [&](const std::string& t)
    { return word(static_cast<std::uint32_t>(t.size() + 1)) + t + '\0'; };
    const std::string firstLevel = Arrays::LevelList::m_memberNames[0];
    const std::string skillName = Arrays::SkillTable::m_memberNames[save.m_skills[0].id];
    // Level states: a row that is gone and the first row; the other difficulties empty.
    sections["LVLS"] = word(2) + text("GoneLevel") + word(1) + text(firstLevel) + word(1) +
                       word(0) + word(0) + word(0) + word(0) + word(0);
    // Skills: one of no row, then the class's first; slot 3 of set 0 holds skill 0.
    sections["SKIL"] = word(2) + text("NoSuchSkill") + std::string("\x07\0", 2) + text(skillName) +
                       std::string("\x06\0", 2) + word(1) + word(3) + word(0) + word(0);
    std::vector<std::pair<std::string, std::string>> ordered(sections.begin(), sections.end());
    testing_support::writeBytes(m_folder / "tr2_000.savegame", testing_support::SaveBytes(ordered));

    Character* copy = MakeEmptyCopy();
    PlayerSavegame loaded;
    loaded.SG_SetPlayer(copy);
    loaded.SG_SetSlot(0);
    loaded.SG_Load(PlayerSavegame::LOAD_INIT);
    loaded.SG_Load(PlayerSavegame::LOAD_PROGRESS);
    EXPECT_FALSE(loaded.SG_IsDamaged());
    EXPECT_EQ(loaded.SG_GetLevelState(0, 0), 1);
    EXPECT_EQ(loaded.SG_GetSkillLevel(0), 6) << "the unknown skill's level is dropped";
    EXPECT_EQ(loaded.SG_GetSkillInSlot(3), 0) << "slot entries after it still load";
}

}  // namespace
