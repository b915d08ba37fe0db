// The save-slot natives on the sample design data and texts, in a save folder of their own: the
// list and its pages, the four slots' details, creating, starting with a difficulty, saving with
// the skill achievements, and erasing.
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/TrophyManager/TrophyManager.h"
#include "Data/PropertyMap/PropertyMap.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/Text/DesignDataSheetList.h"
#include "Data/Text/StringManager.h"
#include "Game/Level/Level.h"
#include "Game/Menus/NativeCommands.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/SaveGames/SaveSlots.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Game/States/GSLevel.h"
#include "support/CharacterRows.h"
#include "support/HeroSlots.h"
#include "support/NativeCalls.h"
#include "support/SampleBundle.h"
#include "support/SaveFolder.h"
#include "support/Trophies.h"

#include "quire/as_array.h"
#include "quire/player.h"
#include "quire/standard_method_map.h"

#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <set>
#include <string>
#include <utime.h>
#include <vector>

namespace
{

using testing_support::CreateHeroSlot;
using testing_support::EditHeroSlot;
using testing_support::SaveFolder;

class NativeCommandsSavesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strings.SetResourceOpener(&OpenBundleFile);
        App().m_stringManager = &m_strings;
        App().m_playerManager = &m_players;
        App().m_settings = &m_settings;
        App().m_objectManager = &m_objects;
        PlayerSavegame::m_difficultyLevel = 0;
        quire::standard_method_map_init();
        NativeCommands::RegisterAll();
    }
    void TearDown() override
    {
        quire::clear_standard_method_map();
        m_objects.Flush();
        App().m_stringManager = nullptr;
        App().m_playerManager = nullptr;
        App().m_settings = nullptr;
        App().m_objectManager = nullptr;
        GSLevel::s_level = nullptr;
        PlayerSavegame::m_difficultyLevel = 0;
        PropertyMap::DestroyPropertyMaps();
    }

    quire::as_value Call(const char* name, const std::vector<quire::as_value>& args = {})
    {
        return CallNative(m_env, name, args);
    }
    /// Dates slot's file secondsAgo seconds back.
    void Age(std::int32_t slot, int secondsAgo) const
    {
        const std::time_t when = std::time(nullptr) - secondsAgo;
        const utimbuf times{when, when};
        utime((m_folder / PlayerSavegame::SlotFileName(static_cast<std::uint32_t>(slot))).c_str(),
              &times);
    }
    static std::string Member(quire::as_object* object, const char* name)
    {
        quire::as_value value;
        if (object == nullptr || !object->get_member(quire::qu_stringi(name), &value))
        {
            return "<none>";
        }
        if (value.is_number())
        {
            return std::to_string(static_cast<int>(value.to_number()));
        }
        if (value.get_type() == quire::as_value::BOOLEAN)
        {
            return value.to_bool() ? "true" : "false";
        }
        return value.to_string();
    }
    /// The slots of the list page from..to, in list order.
    std::vector<int> Page(int from, int to)
    {
        quire::as_array* list = new quire::as_array(m_player.get());
        const quire::as_value result =
            Call("NativeGetSaveIDsList",
                 {quire::as_value(from), quire::as_value(to), quire::as_value(list)});
        EXPECT_EQ(result.to_object(), list);
        std::vector<int> slots;
        for (int i = 0; i < list->size(); ++i)
        {
            slots.push_back(std::stoi(Member(list->values()[i].to_object(), "SlotID")));
        }
        return slots;
    }
    /// The details object of index (and difficulty when not -2); null when refused.
    quire::as_object* Details(int index, int difficulty = -2)
    {
        quire::as_object* object = new quire::as_object(m_player.get());
        m_keep.push_back(quire::as_value(object));
        std::vector<quire::as_value> args = {quire::as_value(index), quire::as_value(object)};
        if (difficulty != -2)
        {
            args.emplace_back(difficulty);
        }
        return Call("NativeGetSaveSlotDetails", args).to_object();
    }

    const SampleArrays m_arrays;
    SaveFolder m_folder;
    DesignDataSheetList m_sheets;
    StringManager m_strings{&m_sheets};
    PlayerManager m_players;
    SavegameManager m_settings;
    ObjectManager m_objects;
    quire::smart_ptr<quire::player> m_player{new quire::player};
    quire::as_environment m_env{m_player.get()};
    std::vector<quire::as_value> m_keep;
};

TEST_F(NativeCommandsSavesTest, TheListPagesNewestFirstAndSkipsSlotsWithoutAHero)
{
    EXPECT_EQ(Call("NativeGetSaveIDsListSize").to_number(), 0);
    EXPECT_TRUE(Page(-5, 100).empty());

    for (const char* name : {"Anna", "Bran", "Cora", "Dag", "Eir"})
    {
        CreateHeroSlot(name);
    }
    EditHeroSlot(4, [](PlayerSavegame& save) { save.m_playerClass = -1; });
    for (int slot = 0; slot < 5; ++slot)
    {
        Age(slot, 1000 - slot * 100);
    }
    // Newest first: 4 (no hero), 3, 2, 1, 0.
    EXPECT_EQ(Call("NativeGetSaveIDsListSize").to_number(), 5);
    struct Case
    {
        int from;
        int to;
        std::vector<int> slots;
    };
    for (const Case& c :
         {Case{3, 1, {3, 2}}, Case{1, 3, {3, 2}}, Case{1, 1, {}}, Case{-5, 100, {3, 2, 1, 0}},
          Case{100, -5, {3, 2, 1, 0}}, Case{0, 1, {}}, Case{4, 5, {0}}})
    {
        EXPECT_EQ(Page(c.from, c.to), c.slots) << c.from << ".." << c.to;
    }
    const quire::as_value none =
        Call("NativeGetSaveIDsList", {quire::as_value(0), quire::as_value(5), quire::as_value(7)});
    EXPECT_TRUE(none.is_object() && none.to_object() == nullptr);
}

TEST_F(NativeCommandsSavesTest, AListElementSumsUpItsSlot)
{
    CreateHeroSlot("Anna");
    CreateHeroSlot("Bran", "MagePlayerBase");
    EditHeroSlot(1,
                 [](PlayerSavegame& save)
                 {
                     save.m_playerLevel = 7;
                     save.m_savedDifficulty = 1;
                     save.m_levelId[1] = -1;
                 });
    Age(0, 100);
    AssignSaveSlotToPlayer(0, 0);
    quire::as_array* list = new quire::as_array(m_player.get());
    Call("NativeGetSaveIDsList", {quire::as_value(0), quire::as_value(2), quire::as_value(list)});
    ASSERT_EQ(list->size(), 2);
    quire::as_object* mage = list->values()[0].to_object();
    quire::as_object* knight = list->values()[1].to_object();
    const std::map<std::string, std::string> expectedMage = {{"SlotID", "1"},
                                                             {"InUse", "true"},
                                                             {"PlayerName", "Bran"},
                                                             {"PlayerClass", "Mage"},
                                                             {"PlayerLVL", "7"},
                                                             {"StringClassLVL", "Mage level 7"},
                                                             {"PlayerLocation", "invalid"},
                                                             {"IsActive", "false"}};
    for (const auto& [name, value] : expectedMage)
    {
        EXPECT_EQ(Member(mage, name.c_str()), value) << name;
    }
    EXPECT_EQ(Member(knight, "PlayerLocation"), "Cragfall outskirts");
    EXPECT_EQ(Member(knight, "StringClassLVL"), "Warrior level 1");
    EXPECT_EQ(Member(knight, "IsActive"), "true");
    EXPECT_EQ(PlayerSavegame::m_difficultyLevel, 0) << "listing plays no slot";
}

TEST_F(NativeCommandsSavesTest, DetailsOfTheFourSlots)
{
    struct Case
    {
        int index;
        int slot;
        bool inUse;
    };
    CreateHeroSlot("Anna");
    CreateHeroSlot("Bran");
    CreateHeroSlot("Cora");
    ASSERT_TRUE(SaveSlots::EraseSlot(1));
    // Slots 0 and 2 in use: the free slot 1 answers past them.
    for (const Case& c : {Case{0, 0, true}, Case{1, 2, true}, Case{2, 1, false}, Case{3, 1, false},
                          Case{9, 1, false}})
    {
        quire::as_object* details = Details(c.index);
        ASSERT_NE(details, nullptr) << c.index;
        EXPECT_EQ(Member(details, "SlotID"), std::to_string(c.slot)) << c.index;
        EXPECT_EQ(Member(details, "InUse"), c.inUse ? "true" : "false") << c.index;
        if (!c.inUse)
        {
            EXPECT_EQ(Member(details, "PlayerLVL"), "-1");
            EXPECT_EQ(Member(details, "PlayerCurrentAct"), "1");
            EXPECT_EQ(Member(details, "PlayerName"), "");
        }
    }
    EXPECT_EQ(Member(Details(0), "PlayerCurrentAct"), "1") << "a new hero";
    CreateHeroSlot("Dora");
    CreateHeroSlot("Eir");
    EXPECT_EQ(Member(Details(3), "SlotID"), "3") << "all four in use";
    EXPECT_EQ(Member(Details(3), "InUse"), "true");

    // A level of none names the first level; the difficulty argument picks the level.
    EditHeroSlot(3,
                 [](PlayerSavegame& save)
                 {
                     save.m_levelId = {-1, 47, 41};
                     save.m_difficultyUnlocked = 2;
                 });
    quire::as_object* details = Details(3);
    EXPECT_EQ(Member(details, "PlayerLocation"),
              m_strings.getString(Arrays::LevelList::members[0].LevelName));
    EXPECT_EQ(Member(details, "Difficulty"), "0");
    EXPECT_EQ(Member(details, "DifficultyUnlocked"), "2");
    EXPECT_EQ(Member(Details(3, 2), "PlayerLocation"), "Cragfall outskirts");
    EXPECT_EQ(Member(Details(3, 2), "Difficulty"), "2");

    // What the menus do not ask for is refused with the null object.
    EditHeroSlot(2, [](PlayerSavegame& save) { save.m_playerClass = -1; });
    for (const auto& [index, difficulty] :
         {std::pair{-1, -2}, {4, -2}, {1 << 30, -2}, {0, 3}, {0, -7}, {2, -2}})
    {
        EXPECT_EQ(Details(index, difficulty), nullptr) << index << " at " << difficulty;
    }
    EXPECT_TRUE(
        Call("NativeGetSaveSlotDetails", {quire::as_value(0), quire::as_value(1)}).is_object());
}

TEST_F(NativeCommandsSavesTest, CreatingWantsANameAndABaseClass)
{
    EXPECT_EQ(Call("NativeFindFreeSaveSlot").to_number(), 0);
    EXPECT_TRUE(Call("NativeCreateSaveSlot", {quire::as_value("Anna")}).is_undefined());
    EXPECT_TRUE(Call("NativeCreateSaveSlot",
                     {quire::as_value("Anna"), quire::as_value("KnightPlayerBase_Berserker")})
                    .is_undefined());
    EXPECT_FALSE(PlayerSavegame::SG_Exists(0));
    PlayerSavegame::m_difficultyLevel = 1;
    for (const double slot : {0.0, 1.0})
    {
        EXPECT_EQ(Call("NativeCreateSaveSlot",
                       {quire::as_value("Anna"), quire::as_value("RoguePlayerBase")})
                      .to_number(),
                  slot);
        SaveFolder::RunQueue();
    }
    EXPECT_EQ(PlayerSavegame::m_difficultyLevel, 0);
    EXPECT_EQ(Call("NativeFindFreeSaveSlot").to_number(), 2);
}

TEST_F(NativeCommandsSavesTest, StartingTakesOnlyANumberDifficultyTheSlotHasUnlocked)
{
    struct Case
    {
        const char* name;
        std::vector<quire::as_value> args;
        std::int32_t played;
    };
    const Case cases[] = {
        {"none", {}, 1},
        {"the string 2", {quire::as_value("2")}, 1},
        {"2, above the unlocked 1", {quire::as_value(2)}, 1},
        {"0", {quire::as_value(0)}, 0},
        {"0 and another", {quire::as_value(0), quire::as_value(0)}, 1},
        {"0.9, truncated", {quire::as_value(0.9)}, 0},
    };
    for (const Case& c : cases)
    {
        const std::int32_t slot = CreateHeroSlot("Anna");
        EditHeroSlot(slot,
                     [](PlayerSavegame& save)
                     {
                         save.m_savedDifficulty = 1;
                         save.m_difficultyUnlocked = 1;
                         save.m_levelId = {41, 47, 47};
                     });
        AssignSaveSlotToPlayer(slot, 0);
        const int loads = GSLevel::s_loadCount;
        Call("NativeStartGame", c.args);
        SaveFolder::RunQueue();
        EXPECT_EQ(GSLevel::s_loadCount, loads + 1) << c.name;
        EXPECT_EQ(GSLevel::s_lastLoad.option, c.played) << c.name;
        EXPECT_EQ(GSLevel::s_lastLoad.name,
                  c.played == 0 ? "data/scene/cragfall_outskirts.xml" : "dungeon_crypt.mlx")
            << c.name;
        EXPECT_TRUE(GSLevel::s_lastLoad.flagB) << c.name;
        const PlayerSavegame after(static_cast<std::uint32_t>(slot), PlayerSavegame::LOAD_HEADER,
                                   false);
        EXPECT_EQ(after.m_savedDifficulty, c.played) << c.name;
        EXPECT_EQ(after.m_useSpawnPoint[static_cast<std::size_t>(c.played)], 0) << c.name;
    }
}

TEST_F(NativeCommandsSavesTest, StartingWhileALevelLoadsOrRuns)
{
    const std::int32_t slot = CreateHeroSlot("Anna");
    AssignSaveSlotToPlayer(slot, 0);
    Level level;
    GSLevel::s_level = &level;
    struct Case
    {
        int step;
        bool flagConsumed;
    };
    // Loading, the slot is prepared and the application ignores the load; running, nothing.
    for (const Case& c : {Case{Level::LOAD_STEP_DONE, false}, Case{10, true}})
    {
        level.m_loadStep = c.step;
        const int loads = GSLevel::s_loadCount;
        Call("NativeStartGame");
        SaveFolder::RunQueue();
        EXPECT_EQ(GSLevel::s_loadCount, loads) << c.step;
        const PlayerSavegame after(static_cast<std::uint32_t>(slot), PlayerSavegame::LOAD_HEADER,
                                   false);
        EXPECT_EQ(after.m_useSpawnPoint[0] == 0, c.flagConsumed) << c.step;
    }
}

TEST_F(NativeCommandsSavesTest, SavingRewardsTheSkillAchievements)
{
    TrophyManager::CreateInstance();
    const auto trophy = [](const char* name)
    { return Arrays::GetMemberIDByString<Arrays::TrophyTable>(name); };
    struct Case
    {
        const char* name;
        /// Every skill's level, and skill 1's.
        std::int32_t skillLevel;
        std::int32_t skill1Level;
        std::int32_t characterLevel;
        std::int32_t skillPoints;
        std::vector<const char*> unlocked;
    };
    const Case cases[] = {
        {"all skills at 20", 20, 20, 1, 3, {"epic_maxskill", "epic_all_skills_unlocked"}},
        {"all learnt", 5, 5, 1, 3, {"epic_all_skills_unlocked"}},
        {"one unlearnt", 20, 0, 1, 3, {"epic_maxskill"}},
        {"level 100, every point spent",
         5,
         5,
         100,
         0,
         {"epic_all_skills_unlocked", "epic_spent_all_skill_points"}},
        {"level 99, every point spent", 5, 5, 99, 0, {"epic_all_skills_unlocked"}},
        {"level 100, a point left", 5, 0, 100, 1, {}},
    };
    for (const Case& c : cases)
    {
        ResetTrophies();
        Character* hero = Character::CreatePlayer(0, 0, 0, "PlayerCharacter_0", false, false);
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(hero->m_playerSavegame, nullptr);
        m_players.GetLocalPlayer(0, false).m_character = hero;
        const std::uint32_t skills = hero->m_playerSavegame->SG_GetSkillCount();
        ASSERT_GT(skills, 1u);
        for (std::uint32_t j = 0; j < skills; ++j)
        {
            hero->SG_SetSkillLevel(static_cast<std::int32_t>(j),
                                   j == 1 ? c.skill1Level : c.skillLevel);
        }
        constexpr std::int32_t ONE = 256;
        SetCurrentValue(*hero, PROP_LEVEL, c.characterLevel * ONE);
        SetCurrentValue(*hero, PROP_SKILL_POINTS, c.skillPoints * ONE);
        ASSERT_EQ(hero->PROPS_GetInt(PROP_LEVEL), c.characterLevel) << c.name;
        Call("NativeSaveGame");
        std::set<int> expected;
        for (const char* name : c.unlocked)
        {
            expected.insert(trophy(name));
        }
        EXPECT_EQ(TrophyManager::s_instance->m_unlocked, expected) << c.name;
        m_players.GetLocalPlayer(0, false).m_character = nullptr;
        m_objects.Flush();
    }
    // No player 3, no character: nothing is saved or unlocked.
    ResetTrophies();
    Call("NativeSaveGame", {quire::as_value(3)});
    Call("NativeSaveGame", {quire::as_value(-1)});
    Call("NativeSaveGame");
    EXPECT_TRUE(TrophyManager::s_instance->m_unlocked.empty());
    TrophyManager::DeleteInstance();
}

TEST_F(NativeCommandsSavesTest, ErasingANegativeSlotDoesNothing)
{
    CreateHeroSlot("Anna");
    Call("NativeEraseSaveSlot", {quire::as_value(-1)});
    EXPECT_TRUE(PlayerSavegame::SG_Exists(0));
    Call("NativeEraseSaveSlot", {quire::as_value(0)});
    EXPECT_FALSE(PlayerSavegame::SG_Exists(0));
}

}  // namespace
