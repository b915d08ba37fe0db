// The whole game on a headless OpenGL ES 2.0 context over the sample bundle, on a manual clock:
// once the first menu shows, keys open the developer console and pick the sample hub from its
// level list. The level state then loads the hub one step per frame under the loading screen,
// which shows the progress and ends the loading, and the hub runs with its objects. From the
// running hub the dungeon loads the same way.
#include "Game/States/GSLevel.h"

#include "Core/Application/Application.h"
#include "Core/Console/Console.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/StateMachine/StateMachine.h"
#include "Game/Cameras/CameraLevel.h"
#include "Game/Cameras/ZoomHandler.h"
#include "Game/Level/Level.h"
#include "Game/Level/LevelConfig.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Spawns/SpawnPoint.h"
#include "Game/Scripts/LuaScript.h"
#include "Game/States/GSFlashMenu.h"
#include "Shell/CragfallAppDelegate.h"
#include "Shell/EAGLView.h"
#include "Utils/Singleton.h"
#include "support/LevelGame.h"
#include "support/MovieVariables.h"

#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUIListBox.h"
#include "ferrix/os/Timer.h"
#include "platform/FrameClock.h"
#include "platform/GLView.h"
#include "platform/ShellEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

/// The frame budget of the game at 20 frames a second and more.
constexpr double FRAME_BUDGET_MS = 49.0;

class GSLevelTest : public LevelGame
{
protected:
    void Key(std::uint32_t code)
    {
        m_view->onKey({code, 0, true, false, false});
        m_view->onKey({code, 0, false, false, false});
    }
    static MenuBase* LoadingMenu()
    {
        return MenuManager::GetInstance()->GetMenuByName("menu_Loading");
    }
    /// The progress values the loading screen (in the HUD movie) showed, each followed by ";".
    static std::string ShownProgress()
    {
        return RootVariable(MenuManager::GetInstance()->GetHUDRoot(), "progressLog");
    }

    /// Frames from the level state's arrival until the level runs: the load step after each
    /// frame, and the longest frame's wall time.
    struct LoadRecord
    {
        std::vector<int> steps;
        double longestMs = 0.0;
        /// The step the longest frame did (the step it started at).
        int longestStep = -1;
    };
    LoadRecord RunTimedLoading()
    {
        LoadRecord record;
        for (int frame = 0; frame < 100 && (GSLevel::s_level == nullptr ||
                                            GSLevel::s_level->m_loadStep != Level::LOAD_STEP_DONE);
             ++frame)
        {
            const int before = GSLevel::s_level != nullptr ? GSLevel::s_level->m_loadStep : -1;
            const double ms = Frame();
            if (GSLevel::s_level != nullptr)
            {
                record.steps.push_back(GSLevel::s_level->m_loadStep);
                if (ms > record.longestMs)
                {
                    record.longestMs = ms;
                    record.longestStep = before;
                }
            }
        }
        return record;
    }
};

/// The steps after each frame: two frames at 0 (the state's idle frame, Level::Load), then one
/// step per frame; step 36 does not advance by itself: in the frame after it showed 100%, the
/// loading screen ends it.
std::vector<int> ExpectedSteps()
{
    std::vector<int> steps = {0, 0};
    for (int step = 1; step <= Level::LOAD_STEP_DONE; ++step)
    {
        steps.push_back(step);
    }
    return steps;
}

/// The progress the loading screen showed: 0 when it opens, step × 100 / 38 after each step to
/// 35, 100 at 36 (twice: the step and the frame waiting there) and at the end.
std::string ExpectedProgress()
{
    std::string shown = "0;";
    for (int step = 1; step < Level::LOAD_STEP_END_OF_LOADING_SCREEN; ++step)
    {
        shown += std::to_string(step * 100 / Level::LOAD_STEP_DONE) + ";";
    }
    return shown + "100;100;100;";
}

TEST_F(GSLevelTest, TheConsolesLevelListStartsTheHubWhichLoadsStepByStepAndRuns)
{
    ASSERT_NE(m_glView, nullptr) << "no headless GL context";
    ASSERT_TRUE(m_delegate->didFinishLaunchingWithOptions(""));
    int frames = 0;
    while (Top() != &GSFlashMenu::s_inst && frames++ < MAX_STARTUP_FRAMES)
    {
        Frame();
    }
    ASSERT_EQ(Top(), &GSFlashMenu::s_inst) << "the first menu shows";

    // The console opens on its level list, which lists the bundle's level files.
    Key(ferrix::KEY_TAB);
    Frame();
    Console* console = App().m_console;
    ASSERT_NE(console, nullptr);
    ASSERT_TRUE(console->IsOpen());
    ASSERT_EQ(console->GetMenu(), 0);
    std::vector<std::wstring> listed;
    for (ferrix::core::u32 i = 0; i < console->GetListBox()->getItemCount(); ++i)
    {
        listed.emplace_back(console->GetListBox()->getListItem(i));
    }
    const auto hub = std::find(listed.begin(), listed.end(), L"hub_village.mlx");
    ASSERT_NE(hub, listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), L"dungeon_crypt.mlx"), listed.end());
    for (auto i = listed.begin(); i != hub; ++i)
    {
        Key(ferrix::KEY_DOWN);
    }
    Key(ferrix::KEY_RETURN);

    const LoadRecord hubLoad = RunTimedLoading();
    EXPECT_EQ(Top(), &GSLevel::s_inst);
    EXPECT_FALSE(console->IsOpen()) << "the level state closed the console";
    EXPECT_EQ(hubLoad.steps, ExpectedSteps());
    EXPECT_EQ(ShownProgress(), ExpectedProgress());
    EXPECT_FALSE(LoadingMenu()->IsVisible());
    EXPECT_TRUE(MenuManager::GetInstance()->GetMenuByName("menu_FadeFromBlackScreen")->IsVisible());

    // The hub runs with its objects, its own configuration and its characters.
    Level* level = GSLevel::s_level;
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->m_name, "hub_village.mlx");
    EXPECT_EQ(level->m_hub, 2);
    EXPECT_EQ(level->m_fileFailures, 0);
    ASSERT_NE(level->m_levelConfig, nullptr);
    EXPECT_EQ(level->m_levelConfig->GetName(), "hub_config");
    ASSERT_NE(level->GetSpawnPoint(), nullptr);
    EXPECT_EQ(level->GetSpawnPoint()->GetName(), "spawn_gate");
    ObjectManager* objects = App().m_objectManager;
    std::vector<std::string> characters;
    for (const Character* character : objects->GetCharacters())
    {
        characters.push_back(character->GetName());
    }
    std::sort(characters.begin(), characters.end());
    EXPECT_EQ(characters,
              (std::vector<std::string>{"PlayerCharacter_0", "elder", "goblin_scout", "merchant"}));
    ASSERT_NE(LocalPlayerCharacter(App().m_playerManager, true), nullptr);
    EXPECT_EQ(LocalPlayerCharacter(App().m_playerManager, true)->GetName(), "PlayerCharacter_0")
        << "the level creates the local player's hero";
    for (const char* name : {"well", "crate_stack", "chest_square", "exit_to_crypt", "sun_hub"})
    {
        EXPECT_NE(objects->GetObjectByName(name, -1, false).GetObject(), nullptr) << name;
    }
    EXPECT_EQ(objects->GetObjectByName("Player", -1, false).GetObject(),
              LocalPlayerCharacter(App().m_playerManager, true))
        << "\"Player\" names the local player's character; the level's Player element makes none";
    for (int frame = 0; frame < 10; ++frame)
    {
        Frame();
    }
    EXPECT_EQ(GSLevel::s_inst.GetSubState(), GSLevel::RUNNING);
    EXPECT_TRUE(level->m_isLoaded);

    // The hub's own Lua state, loaded from the bundle's compiled files, answers the global
    // functions from the running game.
    ASSERT_NE(level->m_levelScript, nullptr);
    const auto answer = [&](const char* function, std::initializer_list<const char*> texts)
    {
        sfc::script::lua::Arguments arguments;
        for (const char* text : texts)
        {
            arguments.add().setString(text);
        }
        sfc::script::lua::ReturnValues results;
        level->m_levelScript->Call(function, arguments, results);
        std::string shown = results.m_error.m_message;
        for (std::size_t i = 0; i < results.size(); ++i)
        {
            shown += std::string(i > 0 ? "," : "") + results.at(i)->getString();
        }
        return shown;
    };
    EXPECT_EQ(answer("GetCurrentLevelRange", {}), "1,4");
    EXPECT_EQ(answer("GetPyOID", {"LevelList", "hub_village"}),
              std::to_string(level->m_levelIndex));
    EXPECT_EQ(answer("GetHostPlayerDifficulty", {}), "0");
    EXPECT_EQ(answer("GetGameScript", {}), "");

    // The dungeon from the running hub: the same loading, with the hub's objects gone.
    App().LoadLevel("dungeon_crypt.mlx", 1, 0, false, true, 0, false, 0, 0);
    const LoadRecord dungeonLoad = RunTimedLoading();
    EXPECT_EQ(dungeonLoad.steps, ExpectedSteps());
    ASSERT_NE(GSLevel::s_level, nullptr);
    EXPECT_EQ(GSLevel::s_level->m_hub, 2);
    EXPECT_FALSE(GSLevel::s_level->m_hubChanged) << "hub 2 to hub 2; cleared at step 33 anyway";
    EXPECT_EQ(GSLevel::s_level->GetSpawnPoint()->GetName(), "spawn_throne");
    EXPECT_EQ(objects->GetObjectByName("well", -1, false).GetObject(), nullptr);
    EXPECT_NE(objects->GetObjectByName("skeleton_king", -1, false).GetObject(), nullptr);
    EXPECT_EQ(objects->GetCharacters().size(), 6u)
        << "the hero, two skeletons, the spider, the king and the caster";

    std::printf(
        "longest loading frame: hub %.1f ms (step %d), dungeon %.1f ms (step %d); "
        "budget %.0f ms\n",
        hubLoad.longestMs, hubLoad.longestStep, dungeonLoad.longestMs, dungeonLoad.longestStep,
        FRAME_BUDGET_MS);
}

TEST_F(GSLevelTest, TheStatePassesThroughItsSubStatesAndLeavingUnloadsInOrder)
{
    ASSERT_TRUE(StartToFirstMenu());
    App().LoadLevel("hub_village.mlx", 0, 0, false, true, 0, false, 0, 0);
    std::vector<GSLevel::SubState> seen;
    for (int frame = 0; frame < 60; ++frame)
    {
        Frame();
        if (Top() == &GSLevel::s_inst &&
            (seen.empty() || seen.back() != GSLevel::s_inst.GetSubState()))
        {
            seen.push_back(GSLevel::s_inst.GetSubState());
        }
    }
    // The frame that switches to the state creates the level and spends its idle update.
    EXPECT_EQ(seen, (std::vector<GSLevel::SubState>{GSLevel::LOAD_REQUESTED, GSLevel::LOADING,
                                                    GSLevel::RUNNING}));
    Level* hub = GSLevel::s_level;
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(hub->m_camera, nullptr);
    EXPECT_EQ(App().m_zoomHandler->getCamera(), hub->m_camera.get());
    EXPECT_EQ(CameraBase::s_activeCamera, hub->m_camera.get());
    ASSERT_NE(LocalPlayerCharacter(App().m_playerManager, true), nullptr);

    // Leaving for the dungeon unloads the hub in its order, and its cameras and characters
    // are let go by those that held them.
    App().LoadLevel("dungeon_crypt.mlx", 0, 0, false, true, 0, false, 0, 0);
    Frame();
    EXPECT_EQ(GSLevel::s_inst.GetLastUnloadSteps(),
              (std::vector<std::string>{"quick save", "push menu_Loading", "delete cameras",
                                        "save players", "stop sounds", "pop menu_Loading",
                                        "load step 0", "players not loading", "random seeds"}));
    EXPECT_NE(GSLevel::s_level, hub);
    EXPECT_EQ(App().m_zoomHandler->getCamera(), nullptr);
    EXPECT_EQ(CameraBase::s_activeCamera, nullptr);
    EXPECT_EQ(LocalPlayerCharacter(App().m_playerManager, true), nullptr)
        << "the hub's hero is gone with the hub; step " << GSLevel::s_level->m_loadStep;
    (void)RunLoading();
    ASSERT_NE(GSLevel::s_level, nullptr);
    ASSERT_EQ(GSLevel::s_level->m_loadStep, Level::LOAD_STEP_DONE);
    ASSERT_NE(LocalPlayerCharacter(App().m_playerManager, true), nullptr);
    EXPECT_EQ(LocalPlayerCharacter(App().m_playerManager, true)->GetName(), "PlayerCharacter_0");
}

}  // namespace
