// The menu manager on llvmpipe (a headless OpenGL ES 2.0 context) with the sample bundle's four
// menu movies loaded: one frame's update and draw with the main menu and the character menu
// shown, and the times of the start-up stages; and a main-menu frame drawing its 3D swamp under
// the movie, as the frame's 3D pass and the menus draw it.
#include "Game/Menus/MenuManager.h"

#include "Game/Menus/MenuFileSystem.h"
#include "Game/Menus/MenuMainMenu.h"
#include "GameTestPaths.h"
#include "support/GameGLDevice.h"

#include "ferrix/IDevice.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/IVideoDriver.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <unistd.h>

namespace
{

constexpr int SCREEN_PX = 640;

/// The sample bundle as the working and the menus' folder, then gl made there; null (the
/// benchmark skipped) without the bundle or a device.
std::unique_ptr<GameGLDevice> InBundle(benchmark::State& state)
{
    if (chdir(SAMPLE_BUNDLE_DIR) != 0 || !MenuFileSystem::SetRoot(SAMPLE_BUNDLE_DIR))
    {
        state.SkipWithError("no sample bundle");
        return nullptr;
    }
    auto gl = std::make_unique<GameGLDevice>(SCREEN_PX);
    if (gl->device == nullptr)
    {
        state.SkipWithError("no OpenGL ES 2.0 device");
        return nullptr;
    }
    return gl;
}

void BM_MenuFrameWithTheFourMovies(benchmark::State& state)
{
    const std::unique_ptr<GameGLDevice> gl = InBundle(state);
    if (!gl)
    {
        return;
    }
    ferrix::video::IVideoDriver* driver = gl->device->getVideoDriver();
    MenuManager menus;
    double slowestStageMs = 0.0;
    double startUpMs = 0.0;
    bool done = false;
    while (!done)
    {
        const auto start = std::chrono::steady_clock::now();
        done = menus.Init();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        slowestStageMs = std::max(slowestStageMs, ms);
        startUpMs += ms;
    }
    menus.LoadMenu(MenuManager::MOVIE_CHARACTER_MENU);
    menus.PushMenu("menu_MainMenu");
    menus.PushMenu("menu_CharacterMenu");
    for (auto _ : state)
    {
        (void)driver->beginScene();
        driver->clearBuffers(ferrix::video::ECB_COLOR | ferrix::video::ECB_DEPTH);
        menus.Update(false);
        menus.Draw(false);
        (void)driver->endScene();
        glFinish();
    }
    // The driver's counters are those of the last whole frame, which only the menus drew.
    state.counters["draw_calls"] = driver->getDrawCallCount();
    state.counters["startup_ms"] = startUpMs;
    state.counters["slowest_stage_ms"] = slowestStageMs;
    // The main menu's 3D background goes while its device is still there.
    menus.PopMenu("menu_CharacterMenu");
    menus.PopMenu("menu_MainMenu");
}
BENCHMARK(BM_MenuFrameWithTheFourMovies)->Unit(benchmark::kMillisecond);

void BM_MainMenuFrameWithItsSwamp(benchmark::State& state)
{
    const std::unique_ptr<GameGLDevice> gl = InBundle(state);
    if (!gl)
    {
        return;
    }
    ferrix::video::IVideoDriver* driver = gl->device->getVideoDriver();
    MenuManager menus;
    while (!menus.Init())
    {
    }
    menus.PushMenu("menu_MainMenu");
    ferrix::scene::CSceneManager* scene = gl->device->getSceneManager();
    if (MenuMainMenu::m_characterPlaneSceneNode == nullptr)
    {
        state.SkipWithError("the main menu built no scene");
        return;
    }
    for (auto _ : state)
    {
        (void)driver->beginScene();
        driver->clearBuffers(ferrix::video::ECB_COLOR | ferrix::video::ECB_DEPTH);
        menus.Update(false);
        scene->drawAll(nullptr);
        menus.Draw(false);
        (void)driver->endScene();
        glFinish();
    }
    state.counters["draw_calls"] = driver->getDrawCallCount();
    menus.PopMenu("menu_MainMenu");
}
BENCHMARK(BM_MainMenuFrameWithItsSwamp)->Unit(benchmark::kMillisecond);

}  // namespace
