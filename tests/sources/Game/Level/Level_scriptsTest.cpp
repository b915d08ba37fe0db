// The whole game over the sample bundle: a hero's first arrival in the hub by its gate starts the
// hub's intro cut scene from the spawn point; later arrivals, once the hero's slot records the hub
// as visited, start without it. The intro enters cut-scene mode, which takes the HUD out of the
// view, locks every controller, glides the level camera over the square to its chest and back to
// the hero, then releases the hero and brings the HUD back; the menus' skip
// ends it within one frame; it holds still while the death of every player is handled; a menu
// covering the game view closes as the cut scene begins.
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Cameras/CameraLevel.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Level/Level.h"
#include "Game/Menus/HUDMinimap.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/ObjectsSub/Animations/AnimController.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/Scripts/ScriptManager.h"
#include "support/HeroSlots.h"
#include "support/LevelGame.h"
#include "support/SaveFolder.h"

#include "folio/Folio.h"
#include "quire/character.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace
{

class LevelScriptsTest : public LevelGame
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartToFirstMenu());
        // A new hero of the first slot, as the main menu makes it.
        ASSERT_EQ(testing_support::CreateHeroSlot("Aldric"), 0);
        App().m_playerManager->GetLocalPlayer(0, false).m_saveSlot = 0;
        ASSERT_TRUE(StartLevel("hub_village.mlx"));
        m_camera = GSLevel::s_level->m_camera.get();
        m_hero = LocalPlayerCharacter(App().m_playerManager, true);
        m_intro = ScriptManager::s_inst.GetIDFromName("Intro", false);
        m_chest = App().m_objectManager->GetObjectByName("chest_square", -1, false).GetObject();
        ASSERT_NE(m_camera, nullptr);
        ASSERT_NE(m_hero, nullptr);
        ASSERT_NE(m_chest, nullptr);
        ASSERT_GE(m_intro, ScriptManager::s_inst.GetGlobalScriptCount()) << "a level script";
    }
    static bool InCutScene()
    {
        return ScriptManager::s_inst.IsCutSceneMode() && !AnimController::s_scalingEnabled;
    }
    Point3D<float> Pivot() const { return Point3D<float>(m_camera->GetPivot()->getPosition()); }
    /// The HUD's bars and buttons and its minimap are in the view.
    static bool HUDShown()
    {
        Folio* hud = MenuManager::GetInstance()->GetHUDRoot();
        const quire::character* elements =
            hud != nullptr ? hud->Find("menu_HUD_0.HUDelements") : nullptr;
        const quire::character* map = hud != nullptr ? hud->Find("menu_miniMap") : nullptr;
        return elements != nullptr && elements->get_visible() && map != nullptr &&
               map->get_visible() && HUDMinimap::GetInstance().IsShown();
    }

    /// The hero's slot lives here: a level change reloads the hero from it.
    testing_support::SaveFolder m_saves;
    CameraLevel* m_camera = nullptr;
    Character* m_hero = nullptr;
    ObjectBase* m_chest = nullptr;
    int m_intro = -1;
};

TEST_F(LevelScriptsTest, TheHubsIntroGlidesTheCameraOverTheSquareWhileTheHeroIsLocked)
{
    EXPECT_TRUE(ScriptManager::s_inst.IsScriptRunning(m_intro)) << "started by the spawn point";
    EXPECT_TRUE(HUDShown()) << "before the cut scene";
    const Point3D<float> start = Pivot();
    ASSERT_NE(m_hero->GetController(), nullptr);
    EXPECT_TRUE(m_hero->GetController()->PassesCommandGate());
    Frame();
    EXPECT_TRUE(InCutScene());
    EXPECT_TRUE(v2Controller::s_blocked);
    EXPECT_FALSE(m_hero->GetController()->PassesCommandGate()) << "the hero takes no command";
    EXPECT_EQ(m_camera->GetTarget(), m_chest);
    EXPECT_GT(m_camera->GetTransitionLeftMs(), 0.0f) << "a glide, not a jump";
    EXPECT_FALSE(HUDShown()) << "the cut scene shows the level alone";

    int frames = 1;
    float farthest = 0.0f;
    while (ScriptManager::s_inst.IsScriptRunning(m_intro) && frames < 200)
    {
        EXPECT_TRUE(v2Controller::s_blocked) << "frame " << frames;
        EXPECT_FALSE(HUDShown()) << "frame " << frames;
        Frame();
        ++frames;
        farthest = std::max(farthest, (Pivot() - start).length());
    }
    std::printf("the intro took %d frames; the camera went %.0f units away\n", frames, farthest);
    // 800 ms there, 600 ms at the chest, 400 ms back at 33 ms a frame.
    EXPECT_GE(frames, 1800 / 33);
    EXPECT_LT(frames, 1800 / 33 + 8);
    EXPECT_GT(farthest, 250.0f) << "the chest stands 360 units from the gate";
    EXPECT_FALSE(ScriptManager::s_inst.IsCutSceneMode());
    EXPECT_TRUE(AnimController::s_scalingEnabled);
    EXPECT_FALSE(v2Controller::s_blocked);
    EXPECT_TRUE(m_hero->GetController()->PassesCommandGate()) << "the hero is released";
    EXPECT_EQ(m_camera->GetTarget(), m_hero);
    EXPECT_TRUE(HUDShown()) << "back once the cut scene has ended";
}

TEST_F(LevelScriptsTest, TheIntroHoldsStillWhileTheDeathOfEveryPlayerIsHandled)
{
    Level* level = GSLevel::s_level;
    PlayerManager* players = App().m_playerManager;
    Frame();
    ASSERT_TRUE(InCutScene());
    // A skip would end the intro at its next step; the steps wait for the death's handling.
    players->m_globalDeathState = PlayerManager::GLOBAL_DEATH_FADING;
    ScriptManager::s_inst.SkipScript(-2, false);
    for (int frame = 0; frame < 3; ++frame)
    {
        level->UpdateRunning();
    }
    EXPECT_TRUE(ScriptManager::s_inst.IsScriptRunning(m_intro));
    EXPECT_TRUE(InCutScene());
    players->m_globalDeathState = PlayerManager::GLOBAL_DEATH_NONE;
    level->UpdateRunning();
    EXPECT_FALSE(ScriptManager::s_inst.IsScriptRunning(m_intro));
    EXPECT_FALSE(InCutScene());
}

TEST_F(LevelScriptsTest, TheMenusSkipEndsTheIntroInOneFrame)
{
    Frame();
    Frame();
    ASSERT_TRUE(InCutScene());
    ASSERT_EQ(m_camera->GetTarget(), m_chest);
    ScriptManager::s_inst.SkipScript(-2, false);
    Frame();
    EXPECT_FALSE(ScriptManager::s_inst.IsScriptRunning(m_intro));
    EXPECT_FALSE(InCutScene());
    EXPECT_FALSE(v2Controller::s_blocked);
    EXPECT_EQ(m_camera->GetTarget(), m_hero);
    EXPECT_LE(m_camera->GetTransitionLeftMs(), 0.0f) << "no glide in skip mode";
    EXPECT_EQ(ScriptManager::s_inst.GetPendingSkip(), -1) << "nothing runs any longer";
}

TEST_F(LevelScriptsTest, AMenuCoveringTheGameViewClosesAsTheIntroBegins)
{
    MenuManager* menus = MenuManager::GetInstance();
    ASSERT_NE(menus, nullptr);
    EXPECT_TRUE(GSLevel::s_level->m_inGameView) << "the running level shows its game view";
    menus->PushMenu("menu_CharacterMenu");
    MenuBase* characterMenu = menus->GetMenuByName("menu_CharacterMenu");
    ASSERT_NE(characterMenu, nullptr);
    // The character menu opens on its bag sheet and leaves the game view.
    MenuBase* sheet = menus->m_multiMenuManager.GetTop();
    ASSERT_EQ(sheet, menus->GetMenuByName("menu_InventorySheetMain"));
    ASSERT_TRUE(characterMenu->IsVisible());
    EXPECT_FALSE(GSLevel::s_level->m_inGameView);
    Frame();
    EXPECT_TRUE(InCutScene());
    EXPECT_FALSE(sheet->IsVisible()) << "closed for the cut scene";
    EXPECT_FALSE(characterMenu->IsVisible());
}

TEST_F(LevelScriptsTest, TheIntroPlaysOnlyWhileTheHerosSaveHasNotRecordedTheVillageVisited)
{
    const std::int32_t village = GSLevel::s_level->m_levelIndex;
    ASSERT_GE(village, 0);
    EXPECT_EQ(m_hero->SG_GetLevelState(village, -1), PlayerSavegame::LEVEL_VISITED)
        << "the arrival is recorded once the hero is placed";
    ScriptManager::s_inst.SkipScript(-2, false);
    Frame();
    ASSERT_FALSE(ScriptManager::s_inst.IsScriptRunning(m_intro));

    // Arrivals by the gate again, after the state the hero's save holds: as the first arrival
    // left it, and set back to unlocked (as the console's level list does).
    struct Arrival
    {
        const char* what;
        std::int32_t state;
        bool intro;
    };
    for (const Arrival& arrival :
         {Arrival{"visited", PlayerSavegame::LEVEL_VISITED, false}, Arrival{"unlocked", 1, true}})
    {
        SCOPED_TRACE(arrival.what);
        LocalPlayerCharacter(App().m_playerManager, true)
            ->SG_SetLevelState(village, arrival.state, -1);
        ASSERT_TRUE(StartLevel("hub_village.mlx"));
        Character* hero = LocalPlayerCharacter(App().m_playerManager, true);
        CameraLevel* camera = GSLevel::s_level->m_camera.get();
        const int intro = ScriptManager::s_inst.GetIDFromName("Intro", false);
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(ScriptManager::s_inst.IsScriptRunning(intro), arrival.intro);
        for (int frame = 0; frame < 10; ++frame)
        {
            Frame();
            EXPECT_EQ(InCutScene(), arrival.intro) << "frame " << frame;
            EXPECT_EQ(HUDShown(), !arrival.intro) << "frame " << frame;
            EXPECT_EQ(camera->GetTarget() == hero, !arrival.intro) << "frame " << frame;
        }
        EXPECT_EQ(hero->SG_GetLevelState(village, -1), PlayerSavegame::LEVEL_VISITED);
        ScriptManager::s_inst.SkipScript(-2, false);
        Frame();
    }
}

}  // namespace
