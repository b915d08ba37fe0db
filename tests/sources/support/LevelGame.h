#pragma once

#include "Core/Application/Application.h"
#include "Core/MediaPlayer/MoviePlayer.h"
#include "Core/StateMachine/StateMachine.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuFileSystem.h"
#include "Game/States/GSFlashMenu.h"
#include "Game/States/GSLevel.h"
#include "Shell/CragfallAppDelegate.h"
#include "Shell/EAGLView.h"
#include "Utils/Singleton.h"
#include "support/RecordingDevice.h"

#include "ferrix/os/Timer.h"
#include "platform/FrameClock.h"
#include "platform/GLView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

/// The whole game over the sample bundle (the test's working folder) on a real OpenGL ES 2.0
/// context, headless or in a window, on a manual game clock of FRAME_MS per frame.
class LevelGame : public ::testing::Test
{
protected:
    /// Game time of one frame.
    static constexpr ferrix::core::u64 FRAME_MS = 33;
    /// Frames the start-up (logo, intro stand-ins, splash) may take at most.
    static constexpr int MAX_STARTUP_FRAMES = 1200;

    /// With debuggerAddress, the engine's remote debugger listens there (tests run it in a
    /// network namespace of their own); network is the device's Wi-Fi and online service.
    explicit LevelGame(bool headless = true, const char* debuggerAddress = nullptr,
                       const NetworkSettings& network = NetworkSettings{})
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The menu movies come from the bundle too: the HUD movie's loading screen ends a
        // level's loading.
        (void)MenuFileSystem::SetRoot(m_bundleDir);
        ferrix::os::Timer::setRealTimeClock(&m_clock);
        // The start-up's movies play on the game's time, as in a fixed-step run.
        MoviePlatform moviePlatform;
        moviePlatform.clock = &m_clock;
        SetMoviePlatform(moviePlatform);
        platform::GLViewConfig viewConfig;
        viewConfig.headless = headless;
        m_glView = platform::GLView::create(viewConfig);
        if (m_glView != nullptr)
        {
            EAGLViewConfig config;
            config.bundleDir = m_bundleDir.c_str();
            config.debuggerAddress = debuggerAddress;
            m_view = std::make_unique<EAGLView>(m_glView.get(), m_frameClock, config);
            m_delegate = std::make_unique<CragfallAppDelegate>(*m_view, network);
        }
    }
    ~LevelGame() override
    {
        if (m_delegate != nullptr)
        {
            m_delegate->applicationWillTerminate();
        }
        m_delegate.reset();
        m_view.reset();
        m_glView.reset();
        SetMoviePlatform(MoviePlatform());
        ferrix::os::Timer::setRealTimeClock(nullptr);
    }

    /// One frame of the game; the wall time it took, in milliseconds.
    double Frame()
    {
        m_clock.advanceMs(FRAME_MS);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(m_view->drawView());
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    }
    static const StateBase* Top()
    {
        return App().m_stateMachine != nullptr ? App().m_stateMachine->GetCurrentState() : nullptr;
    }
    /// Launches the game and runs it to its first menu; false when it does not get there.
    bool StartToFirstMenu()
    {
        if (m_glView == nullptr || !m_delegate->didFinishLaunchingWithOptions(""))
        {
            return false;
        }
        for (int frames = 0; Top() != &GSFlashMenu::s_inst && frames < MAX_STARTUP_FRAMES; ++frames)
        {
            Frame();
        }
        return Top() == &GSFlashMenu::s_inst;
    }
    /// Runs frames until the level runs (at most 100); the load step after each frame.
    std::vector<int> RunLoading()
    {
        std::vector<int> steps;
        for (int frame = 0; frame < 100 && (GSLevel::s_level == nullptr ||
                                            GSLevel::s_level->m_loadStep != Level::LOAD_STEP_DONE);
             ++frame)
        {
            Frame();
            if (GSLevel::s_level != nullptr)
            {
                steps.push_back(GSLevel::s_level->m_loadStep);
            }
        }
        return steps;
    }
    /// Starts the level file name at entry point 0 and runs it until it runs.
    bool StartLevel(const char* name)
    {
        App().LoadLevel(name, 0, 0, false, true, 0, false, 0, 0);
        (void)RunLoading();
        return GSLevel::s_level != nullptr && GSLevel::s_level->m_loadStep == Level::LOAD_STEP_DONE;
    }

    const std::string m_bundleDir = std::filesystem::current_path().string();
    ManualClock m_clock;
    platform::SteadyClock m_steady;
    platform::FrameClock m_frameClock{m_steady};
    std::unique_ptr<platform::GLView> m_glView;
    std::unique_ptr<EAGLView> m_view;
    std::unique_ptr<CragfallAppDelegate> m_delegate;
};
