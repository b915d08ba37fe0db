// The menu-flow natives over a running level of the sample design data: the end of the loading
// screen, the level's pause and HUD flags, the loading progress and hint, the fought monster's
// health, the way back to the game view, the world map's destinations and the travel to a zone.
#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Menus/NativeCommands.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Game/Multiplayer/OnlineSingleton.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/Scripts/ScriptManager.h"
#include "Game/States/GSLevel.h"
#include "Utils/Random.h"
#include "Utils/Singleton.h"
#include "support/CharacterRows.h"
#include "support/CharacterWorld.h"
#include "support/NativeCalls.h"
#include "support/RecordingMenus.h"

#include "quire/as_array.h"
#include "quire/player.h"
#include "quire/standard_method_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class NativeCommandsFlowTest : public CharacterWorld
{
protected:
    NativeCommandsFlowTest()
    {
        quire::standard_method_map_init();
        NativeCommands::RegisterAll();
    }
    ~NativeCommandsFlowTest() override
    {
        quire::clear_standard_method_map();
        ScriptManager::s_inst.SetCutScene(false);
    }

    quire::as_value Call(const char* name, const std::vector<quire::as_value>& args = {})
    {
        return CallNative(m_env, name, args);
    }
    /// A character of rowName whose health is health of maxHealth (fixed point); not owned.
    Character* WithHealth(const char* name, const char* rowName, std::int32_t health,
                          std::int32_t maxHealth)
    {
        Character* c = MakeCharacter(name, rowName);
        SetCurrentValue(*c, PROP_MAX_HP, maxHealth);
        SetCurrentValue(*c, PROP_HP, health);
        return c;
    }
    quire::as_array* NewArray() { return new quire::as_array(m_player.get()); }

    quire::smart_ptr<quire::player> m_player{new quire::player};
    quire::as_environment m_env{m_player.get()};
};

TEST_F(NativeCommandsFlowTest, TheLoadingScreenEndsOnlyTheStepThatWaitsForIt)
{
    struct Case
    {
        int step;
        int calls;
        int expected;
    };
    for (const Case& c :
         {Case{36, 1, 37}, Case{36, 2, 37}, Case{37, 1, 37}, Case{38, 1, 38}, Case{35, 1, 35}})
    {
        m_level.m_loadStep = c.step;
        for (int i = 0; i < c.calls; ++i)
        {
            Call("NativeEndLoading");
        }
        EXPECT_EQ(m_level.m_loadStep, c.expected) << c.step << " x" << c.calls;
    }
    GSLevel::s_level = nullptr;
    Call("NativeEndLoading");
    Call("NativeSetLevelPause", {quire::as_value(true)});
    Call("NativeOnHUDOpenEvent", {quire::as_value(true), quire::as_value(0)});
    EXPECT_FALSE(m_level.m_levelPause);
    EXPECT_FALSE(m_level.m_hudOpen[0]);
}

TEST_F(NativeCommandsFlowTest, TheSocialLinkIsAskedOfTheGamesView)
{
    Application& app = Singleton<Application>::s_inst;
    app.m_twitterRequested = false;
    Call("NativeLaunchTwitter");
    EXPECT_TRUE(app.m_twitterRequested);
    app.m_twitterRequested = false;
}

TEST_F(NativeCommandsFlowTest, PauseAndHUDFlagsTakeTheirArgumentsOnly)
{
    Call("NativeSetLevelPause", {quire::as_value(true)});
    EXPECT_TRUE(m_level.m_levelPause);
    Call("NativeSetLevelPause", {quire::as_value(false), quire::as_value(false)});
    EXPECT_TRUE(m_level.m_levelPause) << "two arguments change nothing";
    Call("NativeSetLevelPause", {quire::as_value(false)});
    EXPECT_FALSE(m_level.m_levelPause);

    struct Case
    {
        int flag;
        bool kept;
    };
    for (const Case& c :
         {Case{0, true}, Case{3, true}, Case{-1, false}, Case{4, false}, Case{1 << 30, false}})
    {
        Call("NativeOnHUDOpenEvent", {quire::as_value(true), quire::as_value(c.flag)});
        if (c.kept)
        {
            EXPECT_TRUE(m_level.m_hudOpen[c.flag]) << c.flag;
            Call("NativeOnHUDOpenEvent", {quire::as_value(false), quire::as_value(c.flag)});
            EXPECT_FALSE(m_level.m_hudOpen[c.flag]) << c.flag;
        }
    }
    for (bool open : m_level.m_hudOpen)
    {
        EXPECT_FALSE(open);
    }
}

TEST_F(NativeCommandsFlowTest, LoadingProgressAndHint)
{
    m_level.m_loadingProgress = 42;
    EXPECT_EQ(Call("NativeGetLoadingProgress").to_number(), 42);
    GSLevel::s_level = nullptr;
    EXPECT_EQ(Call("NativeGetLoadingProgress").to_number(), 100) << "the title screen";
    OnlineGameState* online = OnlineSingleton<OnlineGameState>::GetInstance();
    ASSERT_NE(online, nullptr);
    online->m_connectionType = 3;
    EXPECT_EQ(Call("NativeGetLoadingProgress").to_number(), 0) << "waiting in the online lobby";
    online->m_connectionType = 0;

    ASSERT_EQ(Arrays::HintPages::size, 3u);
    Random::s_seed = 0;
    const std::uint32_t draws = Random::s_debugRandomCounters[0];
    EXPECT_EQ(Call("NativeGetLoadingTipStrID").to_number(),
              Arrays::HintPages::members[2].HintStringID);
    EXPECT_EQ(Random::s_seed, 177149u);
    EXPECT_EQ(Random::s_debugRandomCounters[0], draws + 1);
}

TEST_F(NativeCommandsFlowTest, TheFoughtMonstersHealthInPercent)
{
    EXPECT_EQ(Call("NativeGetMonsterHUDHP").to_number(), 0) << "no hero";
    Character* hero = MakeLocalHero();
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(Call("NativeGetMonsterHUDHP").is_undefined()) << "no opponent";

    struct Case
    {
        std::int32_t health;
        std::int32_t maxHealth;
        double percent;
    };
    // The second and third would wrap in 32 bits once multiplied by 100.
    for (const Case& c : {Case{1 * 256, 3 * 256, 33}, Case{30000000, 40000000, 75},
                          Case{2000000000, 2000000000, 100}, Case{5 * 256, 0, 0}})
    {
        Character* goblin = WithHealth("goblin", "Goblin", c.health, c.maxHealth);
        hero->AI_SetTarget(goblin, true);
        EXPECT_EQ(Call("NativeGetMonsterHUDHP").to_number(), c.percent)
            << c.health << " of " << c.maxHealth;
        hero->AI_SetTarget(nullptr, true);
    }
}

TEST_F(NativeCommandsFlowTest, BackOnTheHUDTheMovieIsToldUnlessACutSceneRuns)
{
    RecordingMenus menus;
    menus.m_actionIconType = 5;
    m_level.m_inGameView = false;
    Call("NativeBackToHud");
    EXPECT_TRUE(m_level.m_inGameView);
    EXPECT_EQ(menus.m_calls, (std::vector<std::string>{"DisplayRightHud", "FillActionIcon 5"}));

    Call("NativeAwayFromHud");
    EXPECT_FALSE(m_level.m_inGameView);
    menus.m_calls.clear();
    ScriptManager::s_inst.SetCutScene(true);
    Call("NativeBackToHud");
    EXPECT_TRUE(m_level.m_inGameView);
    EXPECT_TRUE(menus.m_calls.empty());
}

TEST_F(NativeCommandsFlowTest, WorldMapDestinationsOfAPlayersHero)
{
    Character* hero = MakeLocalHero();
    ASSERT_NE(hero, nullptr);
    for (const int index : {-1, 1, 7})
    {
        quire::as_array* list = NewArray();
        const quire::as_value result =
            Call("NativeGetWorldMapLocations", {quire::as_value(list), quire::as_value(index)});
        EXPECT_EQ(result.to_object(), list) << index;
        EXPECT_EQ(list->size(), 0) << index;
    }
    const quire::as_value none =
        Call("NativeGetWorldMapLocations", {quire::as_value(5), quire::as_value(0)});
    EXPECT_TRUE(none.is_object() && none.to_object() == nullptr) << "the null object";

    const std::int32_t outskirts =
        Arrays::GetMemberIDByString<Arrays::FastTravelList>("FT_Outskirts_Gate");
    ASSERT_GE(outskirts, 0);
    for (const bool unlocked : {false, true})
    {
        if (unlocked)
        {
            hero->SG_UnlockAllFastTravels();
        }
        quire::as_array* list = NewArray();
        Call("NativeGetWorldMapLocations", {quire::as_value(list), quire::as_value(0)});
        ASSERT_EQ(list->size(), static_cast<int>(Arrays::FastTravelList::size));
        quire::as_object* place = list->values()[static_cast<std::size_t>(outskirts)].to_object();
        ASSERT_NE(place, nullptr);
        quire::as_value value;
        ASSERT_TRUE(place->get_member(quire::qu_stringi("LevelName"), &value));
        EXPECT_STREQ(value.to_string(), "cragfall_outskirts");
        ASSERT_TRUE(place->get_member(quire::qu_stringi("Visible"), &value));
        EXPECT_EQ(value.to_bool(), unlocked);
    }
}

TEST_F(NativeCommandsFlowTest, TravelSavesAndLoadsTheNamedLevel)
{
    RecordingMenus menus;
    Character* hero = MakeLocalHero();
    ASSERT_NE(hero, nullptr);
    m_level.m_isLoaded = false;
    const int loads = GSLevel::s_loadCount;
    Call("NativeGoToZone", {quire::as_value("dungeon_crypt"), quire::as_value(2)});
    EXPECT_EQ(GSLevel::s_loadCount, loads) << "a level still loading is not left";

    m_level.m_isLoaded = true;
    struct Case
    {
        const char* name;
        int entry;
        bool loads;
        int expectedEntry;
    };
    for (const Case& c : {Case{"dungeon_crypt", -1, true, 0}, Case{"hub_village", 3, true, 3},
                          Case{"Dungeon_Crypt", 0, false, 0}, Case{"", 0, false, 0}})
    {
        const int before = GSLevel::s_loadCount;
        const int saves = m_level.m_quickSaves;
        menus.m_calls.clear();
        GSLevel::s_level = &m_level;
        Call("NativeGoToZone", {quire::as_value(c.name), quire::as_value(c.entry)});
        // The travel saves whether or not it loads; leaving the level saves it once more.
        EXPECT_EQ(m_level.m_quickSaves, saves + (c.loads ? 2 : 1)) << c.name;
        EXPECT_EQ(GSLevel::s_loadCount, before + (c.loads ? 1 : 0)) << c.name;
        if (c.loads)
        {
            EXPECT_EQ(GSLevel::s_lastLoad.entry, c.expectedEntry) << c.name;
            EXPECT_EQ(
                menus.m_calls,
                (std::vector<std::string>{"DisplayFastTravel false " + std::string(c.name) + " " +
                                          c.name + " " + std::to_string(c.expectedEntry)}))
                << c.name;
            EXPECT_EQ(
                GSLevel::s_lastLoad.name,
                Arrays::LevelList::members[Arrays::GetMemberIDByString<Arrays::LevelList>(c.name)]
                    .LevelFile);
        }
        m_level.m_loadStep = Level::LOAD_STEP_DONE;
        m_level.m_isLoaded = true;
    }
}

}  // namespace
