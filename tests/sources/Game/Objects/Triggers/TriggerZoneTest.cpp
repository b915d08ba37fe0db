// Trigger zones and exit-level zones with one and three players walking in and out, the scripts
// they start and the fast-travel prompt they ask the HUD for.
#include "Game/Objects/Triggers/TriggerZone.h"

#include "Data/PyData/PyDataTables.h"
#include "Data/Text/DesignDataSheetList.h"
#include "Data/Text/StringManager.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Menus/MenuManager.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/Scripts/ScriptManager.h"
#include "support/EffectLibraries.h"
#include "support/RecordingMenus.h"
#include "support/SampleBundle.h"
#include "support/ZoneWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class TriggerZoneTest : public ZoneWorld
{
protected:
    TriggerZoneTest()
    {
        ScriptManager::s_inst.Flush();
        for (const char* name : {"script", "script_out", "all_in", "cinematic"})
        {
            ScriptManager::s_inst.AddScript(name, std::string(name) == "cinematic");
        }
        Singleton<Application>::s_inst.m_dt = 100;
    }
    ~TriggerZoneTest() override
    {
        ScriptManager::s_inst.Flush();
        Singleton<Application>::s_inst.m_dt = 0;
    }
    /// The names of the scripts started so far, in order.
    static std::vector<std::string> Started()
    {
        static const char* const NAMES[] = {"script", "script_out", "all_in", "cinematic"};
        std::vector<std::string> names;
        for (const ScriptManager::Start& start : ScriptManager::s_inst.GetStarts())
        {
            names.emplace_back(NAMES[start.script]);
        }
        return names;
    }
    /// Adds players whose characters stand far away; the first is the local player's.
    std::vector<Character*> Players(int count)
    {
        std::vector<Character*> characters;
        for (int i = 0; i < count; ++i)
        {
            characters.push_back(
                Walker(("player" + std::to_string(i)).c_str(), 5000, i * 100.0f, true));
            if (i > 0)
            {
                m_players.AddPlayer(characters.back());
            }
        }
        SetLocal(characters[0]);
        return characters;
    }
    static void Stand(GameObject* character, TriggerZone* zone, bool inside)
    {
        character->SetPosition({inside ? 0.0f : 5000.0f, 0, 0}, true);
        zone->Update();
    }
};

TEST_F(TriggerZoneTest, OnePlayerStartsTheEnterScriptInAndFiresOnTheWayOut)
{
    Character* hero = Players(1)[0];
    auto* zone = Init<TriggerZone>("TriggerZone", "bridge",
                                   {{"script", "script"}, {"script_move_out", "SCRIPT_OUT"}});
    Stand(hero, zone, false);
    EXPECT_TRUE(Started().empty());
    Stand(hero, zone, true);
    EXPECT_EQ(Started(), (std::vector<std::string>{"script"}));
    EXPECT_EQ(zone->GetActivationCount(), 0) << "a zone with an exit script fires on leaving";
    Stand(hero, zone, true);
    Stand(hero, zone, false);
    EXPECT_EQ(Started(), (std::vector<std::string>{"script", "script_out"}));
    EXPECT_EQ(zone->GetActivationCount(), 1);
    Stand(hero, zone, true);
    Stand(hero, zone, false);
    EXPECT_EQ(Started().size(), 2u) << "trigger count 1: spent";
}

TEST_F(TriggerZoneTest, ThreePlayersGetThePartialScriptAndMarkerThenTheAllPlayersScript)
{
    const EffectLibraries effects;
    const std::vector<Character*> players = Players(3);
    auto* zone = Init<TriggerZone>("TriggerZone", "gate",
                                   {{"script_all_player", "all_in"},
                                    {"script", "script"},
                                    {"effect_one_player", "barrel_break"}});
    struct Step
    {
        int player;
        std::vector<std::string> started;
        bool marker;
    };
    const Step steps[] = {
        {0, {"script"}, true},
        {1, {"script"}, true},
        {2, {"script", "all_in"}, false},
    };
    for (const Step& step : steps)
    {
        Stand(players[step.player], zone, true);
        EXPECT_EQ(Started(), step.started) << "player " << step.player << " in";
        EXPECT_EQ(zone->GetMarker() != nullptr, step.marker) << "player " << step.player;
    }
    EXPECT_EQ(zone->GetActivationCount(), 1) << "fired when the last player arrived";
    EXPECT_EQ(Singleton<VisualFXManager>::s_inst.GetEffectCount(), 0u);
    for (Character* player : players)
    {
        Stand(player, zone, false);
    }
    EXPECT_EQ(Started().size(), 2u) << "leaving starts nothing";
}

TEST_F(TriggerZoneTest, ADelayedZoneWaitsItsDelayAfterInitialisation)
{
    Character* hero = Players(1)[0];
    auto* zone =
        Init<TriggerZone>("TriggerZone", "late", {{"script", "script"}, {"triggerdelay", "2000"}});
    hero->SetPosition({0, 0, 0}, true);
    for (int update = 1; update <= 21; ++update)
    {
        zone->Update();
        EXPECT_EQ(Started().empty(), update <= 20) << update * 100 << " ms";
    }
}

TEST_F(TriggerZoneTest, ALocalScriptZoneHearsOnlyTheLocalPlayer)
{
    const std::vector<Character*> players = Players(2);
    auto* zone = Init<TriggerZone>("TriggerZone", "cutscene", {{"script", "cinematic"}});
    ASSERT_TRUE(zone->m_localScript);
    Stand(players[1], zone, true);
    EXPECT_TRUE(Started().empty()) << "the other player changes nothing";
    Stand(players[0], zone, true);
    EXPECT_EQ(Started(), (std::vector<std::string>{"cinematic"}));
}

TEST_F(TriggerZoneTest, AnExitZoneUnlocksItsDestinationAndPromptsTheLocalPlayer)
{
    RecordingMenus menus;
    // The sample bundle's English texts name the level in the prompt.
    DesignDataSheetList sheets;
    StringManager strings(&sheets);
    strings.SetResourceOpener(&OpenBundleFile);
    Singleton<Application>::s_inst.m_stringManager = &strings;
    m_level.m_isLoaded = true;
    const std::vector<Character*> players = Players(2);
    for (Character* player : players)
    {
        player->InitializePlayerSavegame();
    }
    auto* exit = Init<TriggerZoneExitLevel>("TriggerZoneExitLevel", "exit",
                                            {{"levelName", "cragfall_outskirts"},
                                             {"entrypointID", "3"},
                                             {"fasttravel", "FT_Outskirts_Gate"}});
    auto* blind =
        Init<TriggerZoneExitLevel>("TriggerZoneExitLevel", "blind", {{"fasttravel", "nowhere"}});
    ASSERT_EQ(exit->GetType(), ObjectBase::GO_TRIGGER_ZONE_EXIT_LEVEL);
    const std::int32_t gate =
        Arrays::GetMemberIDByString<Arrays::FastTravelList>("FT_Outskirts_Gate");
    ASSERT_GE(gate, 0);
    const std::string shown = "DisplayFastTravel true Cragfall outskirts cragfall_outskirts 3";
    const std::string hidden = "DisplayFastTravel false Cragfall outskirts cragfall_outskirts 3";
    struct Step
    {
        int player;
        bool inside;
        std::vector<std::string> calls;
        bool unlocked;
    };
    const Step steps[] = {
        {0, false, {}, false},
        {1, true, {}, true},
        {0, true, {shown}, true},
        {0, true, {shown}, true},
        {0, false, {shown, hidden}, true},
    };
    for (const Step& step : steps)
    {
        Stand(players[step.player], exit, step.inside);
        EXPECT_EQ(menus.m_calls, step.calls);
        EXPECT_EQ(players[0]->SG_GetFastTravelIdUnlocked(gate, -1), step.unlocked);
    }
    const auto unlockedBefore = players[0]->m_playerSavegame->m_fastTravels;
    Stand(players[0], blind, true);
    EXPECT_EQ(menus.m_calls.size(), 2u) << "no target level, no prompt";
    EXPECT_EQ(players[0]->m_playerSavegame->m_fastTravels, unlockedBefore)
        << "a destination that is no fast-travel row unlocks nothing";
    Singleton<Application>::s_inst.m_stringManager = nullptr;
}

}  // namespace
