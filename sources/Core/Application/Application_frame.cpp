// The frame: clocks, the game update, the drawing and the frame pacing.
#include "Core/Application/Application.h"
#include "Core/EventManager/EventManager.h"
#include "Core/IO/AccelerometerBase.h"
#include "Core/IO/TouchScreenBase.h"
#include "Core/MediaPlayer/MoviePlayer.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/StateMachine/StateMachine.h"
#include "Core/Verizude/Nodes/RootSceneNode.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Game/Level/Level.h"
#include "Game/Level/LevelConfig.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuCharacterSelect.h"
#include "Game/Menus/MenuMainMenu.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Game/ObjectsSub/CharAI.h"
#include "Game/SaveGames/SaveNotices.h"
#include "Game/States/GSInit.h"
#include "Game/States/GSLevel.h"
#include "Online/COrbnetManager.h"
#include "Utils/Savegame.h"

#include "Netlink/COnline.h"
#include "ferrix/IDevice.h"
#include "ferrix/debugger/CProfileScope.h"
#include "ferrix/gui/CGUIEnvironment.h"
#include "ferrix/os/Timer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/C2DDriver.h"
#include "ferrix/video/IRenderTarget.h"
#include "ferrix/video/IVideoDriver.h"

#include <cmath>

namespace
{

/// A tick later than this after the previous one only re-bases the clocks.
constexpr std::uint32_t MAX_FRAME_GAP_MS = 2000;
/// Frames over which the pacing averages the frame time.
constexpr std::int32_t PACING_PERIOD_FRAMES = 10;
/// The shortest pacing sleep once pacing has started.
constexpr std::int32_t MIN_PACING_SLEEP_MS = 5;
/// Driver-type bits of the programmable-pipeline drivers.
constexpr ferrix::core::s32 PROGRAMMABLE_DRIVER_TYPES = 0x78;
/// The share of the depth range the 3D scene uses; the menus are drawn in front of it.
constexpr float SCENE_DEPTH_FAR = 0.8f;

/// A colour component from the level configuration: truncated and cut to its low 8 bits.
ferrix::core::u32 ColorComponent(float value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 2147483648.0f)
    {
        return 0;
    }
    return static_cast<ferrix::core::u32>(static_cast<std::int64_t>(value)) & 0xffu;
}

}  // namespace

// ---- Frame ----

void Application::ComputeDt()
{
    const std::uint32_t now = ferrix::os::Timer::getRealTime();
    m_dt = now - m_lastTick;
    m_lastTick = now;
}

void Application::Update()
{
    if (m_paused)
    {
        return;
    }
    COnline* online = GetOnline();
    if (online->m_isOnlineGame)
    {
        online->ReceivePackets();
    }
    m_memoryWarning = false;

    // A long gap (sleep, a debugger stop, a blocking load) must never reach the game as one
    // huge frame: that tick only re-bases the clocks. Unsigned arithmetic also absorbs a wrap.
    const std::uint32_t now = ferrix::os::Timer::getRealTime();
    if (now - m_lastRealTime > MAX_FRAME_GAP_MS)
    {
        m_lastRealTime = now;
        ComputeDt();
        return;
    }
    m_lastRealTime = now;

    {
        const ferrix::debugger::CProfileScope scope("OnlineUpdate");
        if (online->m_isOnlineGame)
        {
            COnlineImpl::Update(static_cast<float>(m_dt));
        }
        if (OnlineGameState* session = OnlineGameState::m_instance)
        {
            session->Update();
        }
    }
    if (m_touchScreen != nullptr)
    {
        m_touchScreen->ProcessEvents();
    }
    ComputeDt();
    {
        const ferrix::debugger::CProfileScope scope("Update");
        _Update(static_cast<std::int32_t>(m_dt));
    }
    if (!m_introMoviesRunning)
    {
        const ferrix::debugger::CProfileScope scope("Draw");
        _Draw();
    }
    else if (IsMoviePlaying() && MovieShowsOverlay())
    {
        // The movie's stand-in with what the GUI shows over it: its subtitles and skip button;
        // a movie with nothing over it leaves its black frame on the screen as it is.
        const ferrix::debugger::CProfileScope scope("Draw");
        DrawBlackFrame(true);
    }
    if (online->m_isOnlineGame)
    {
        online->SendPackets();
    }
    if (IsHighPerformance())
    {
        PaceFrame();
    }
}

bool Application::IsHighPerformance() const
{
    return m_device != nullptr &&
           (m_device->getVideoDriver()->getDriverType() & PROGRAMMABLE_DRIVER_TYPES) != 0;
}

void Application::PaceFrame()
{
    ++m_pacingFrames;
    m_pacingTimeSumMs += static_cast<std::int32_t>(m_dt);
    if (m_pacingFrames >= PACING_PERIOD_FRAMES)
    {
        const std::int32_t averageMs = m_pacingTimeSumMs / PACING_PERIOD_FRAMES;
        // The sleep in force is part of the measured frames; take it out to get the work.
        const std::int32_t workMs = averageMs - m_pacingSleepMs;
        if (workMs <= 15)
        {
            m_pacingSleepMs = 16 - workMs;
        }
        else if (workMs <= 32)
        {
            m_pacingSleepMs = 33 - workMs;
        }
        else if (workMs <= 49)
        {
            m_pacingSleepMs = 50 - workMs;
        }
        else
        {
            m_pacingSleepMs = 0;
        }
        m_pacingFrames = 0;
        m_pacingTimeSumMs = 0;
        if (m_pacingSleepMs < MIN_PACING_SLEEP_MS)
        {
            m_pacingSleepMs = MIN_PACING_SLEEP_MS;
        }
    }
    if (m_pacingSleepMs > 0)
    {
        m_device->sleep(static_cast<ferrix::core::u32>(m_pacingSleepMs), false);
    }
}

bool Application::IsSceneUpdateSkipped()
{
    const Level* level = GSLevel::s_level;
    if (IsLevelPaused(true) && !GetOnline()->m_isOnlineGame)
    {
        return true;
    }
    if (MenuBase::s_igmOpened)
    {
        return true;
    }
    if (level == nullptr)
    {
        return false;
    }
    if (level->m_loadStep != Level::LOAD_STEP_DONE)
    {
        m_sceneUpdated = false;
        return true;
    }
    return level->m_isBeingLeft || !level->m_isLoaded || level->m_levelPause;
}

void Application::UpdateScene(std::int32_t dtMs)
{
    const ferrix::debugger::CProfileScope scope("UpdateScene");
    ferrix::scene::CSceneManager* sceneManager = m_device->getSceneManager();
    sceneManager->setCullingEnabled(true);
    // The root nodes count their steps per frame and test their objects against the camera's
    // view, enlarged, as it is before the update.
    RootSceneNode::ResetDebugCounters();
    RootSceneNode::UpdateEnlargedViewFrustum(sceneManager);
    sceneManager->update(static_cast<float>(dtMs), false);
    m_sceneUpdated = true;
}

void Application::_Update(std::int32_t dtMs)
{
    Singleton<COrbnetManager>::s_inst.Update();
    if (m_backToMenuPending)
    {
        m_backToMenuPending = false;
        GoToMainMenu(3);
    }
    if (m_device != nullptr && !IsSceneUpdateSkipped())
    {
        UpdateScene(dtMs);
    }
    Savegame::UpdateJobs();
    SaveNotices::ReportFailedWrite();
    CharAI::StepResetAvailableStep();
    if (m_playerManager != nullptr)
    {
        m_playerManager->Update();
    }
    if (m_eventManager != nullptr)
    {
        m_eventManager->Update(static_cast<double>(dtMs));
    }
    if (m_stateMachine != nullptr)
    {
        const ferrix::debugger::CProfileScope scope("StateMachine");
        m_stateMachine->Update(static_cast<double>(dtMs));
    }
    if (ZellSoundManager* sound = ZellSoundManager::GetInstance())
    {
        sound->UpdateIPodAsync();
    }
    if (m_touchScreen != nullptr)
    {
        m_touchScreen->update(static_cast<unsigned>(dtMs));
    }
    if (m_accelerometer != nullptr)
    {
        m_accelerometer->update(static_cast<unsigned>(dtMs));
    }
    ++m_frameCount;
}

void Application::_Draw()
{
    if (m_stateMachine == nullptr || m_device == nullptr)
    {
        return;
    }
    // Start-up frames: the start-up state draws and presents the whole frame itself.
    const StateBase* top = m_stateMachine->GetCurrentState();
    if (top == nullptr || top == &GSInit::s_inst)
    {
        m_stateMachine->Draw();
        return;
    }

    ferrix::video::IVideoDriver* driver = m_device->getVideoDriver();
    ferrix::scene::CSceneManager* sceneManager = m_device->getSceneManager();
    const Level* level = GSLevel::s_level;

    ferrix::video::SColor clearColor(255, 0, 0, 0);
    if (level != nullptr && level->m_levelConfig != nullptr)
    {
        const Point3D<float>& color = level->m_levelConfig->m_clearColor;
        clearColor = ferrix::video::SColor(255, ColorComponent(color.x), ColorComponent(color.y),
                                           ColorComponent(color.z));
    }
    driver->setClearColor(clearColor);
    (void)driver->beginScene();
    // Where the main menu's movie covers its 3D background opaquely, neither the clear nor the
    // scene need draw, and below it the background leaves no pixel to clear the colour of: each
    // full-screen pass costs a software rasterizer about a millisecond.
    const bool wasScissored = driver->getScissorEnable();
    const ferrix::core::rect<ferrix::core::s32> savedScissor = driver->getScissor();
    ferrix::core::rect<ferrix::core::s32> sceneArea;
    const MenuMainMenu* mainMenu = MenuMainMenu::GetInstance();
    const boost::intrusive_ptr<ferrix::video::IRenderTarget> target =
        driver->getCurrentRenderTarget();
    const bool scissored =
        level == nullptr && target && mainMenu != nullptr &&
        mainMenu->SceneArea(static_cast<int>(target->getSize().width),
                            static_cast<int>(target->getSize().height), sceneArea);
    if (scissored)
    {
        driver->setScissor(sceneArea);
        driver->setScissorEnable(true);
    }
    driver->clearBuffers(scissored ? ferrix::video::ECB_DEPTH
                                   : ferrix::video::ECB_COLOR | ferrix::video::ECB_DEPTH);

    if (!IsLevelPaused(true))
    {
        const MenuCharacterSelect* characterSelect = MenuCharacterSelect::GetInstance();
        if (level != nullptr && level->m_loadStep != Level::LOAD_STEP_DONE)
        {
            m_sceneUpdated = false;
        }
        else if (m_sceneUpdated && (characterSelect == nullptr || !characterSelect->IsVisible()))
        {
            ferrix::video::IVideoDriver* sceneDriver = sceneManager->getVideoDriver();
            (sceneDriver != nullptr ? sceneDriver : driver)->setDepthRange(0.0f, SCENE_DEPTH_FAR);
            const ferrix::debugger::CProfileScope scope("DrawScene");
            sceneManager->drawAll(nullptr);
        }
    }
    if (scissored)
    {
        driver->setScissorEnable(wasScissored);
        driver->setScissor(savedScissor);
    }

    m_stateMachine->Draw();
    {
        const ferrix::debugger::CProfileScope scope("Draw2D");
        (void)driver->beginScene2D();
        m_device->getGUIEnvironment()->drawAll();
        m_stateMachine->Draw2D();
        if (m_menuManager != nullptr)
        {
            m_menuManager->DBG_Draw();
        }
        if (m_topLayer != nullptr)
        {
            m_topLayer->draw();
        }
        (void)driver->endScene2D();
    }

    (void)driver->endScene();
    driver->swapBuffers(0);
}

void Application::DrawGSInitBackground(bool black)
{
    if (!black)
    {
        GSInit::s_inst.Draw(m_stateMachine);
        return;
    }
    DrawBlackFrame(false);
}

void Application::DrawBlackFrame(bool withGUI)
{
    ferrix::video::IVideoDriver* driver = m_device->getVideoDriver();
    const boost::intrusive_ptr<ferrix::video::IRenderTarget> target =
        driver->getCurrentRenderTarget();
    if (!target)
    {
        return;
    }
    (void)driver->beginScene();
    (void)driver->beginScene2D();
    ferrix::video::C2DDriver::draw2DRectangle(driver, ferrix::video::SColor(0xff000000u),
                                              target->getViewport());
    if (withGUI)
    {
        m_device->getGUIEnvironment()->drawAll();
        if (m_topLayer != nullptr)
        {
            m_topLayer->draw();
        }
    }
    (void)driver->endScene2D();
    (void)driver->endScene();
    driver->swapBuffers(0);
}
