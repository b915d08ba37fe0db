#pragma once

#include "Utils/Singleton.h"
#include "ferrix/IEventReceiver.h"

#include <cstdint>
#include <list>
#include <string>

namespace ferrix
{
class IDevice;
}  // namespace ferrix

class AccelerometerBase;
class Console;
class DataReloaderManager;
class EventManager;
class GamepadTweaker;
class Level;
class LuaManager;
class MenuManager;
class ObjectManager;
class PhysicalWorld;
class PlayerLightTweaker;
class PlayerManager;
class PyDataArrays;
class PyDataConstants;
class SavegameManager;
class StateMachine;
class StringManager;
class TouchScreenBase;
class ZoomHandler;

/// The reason of a return to the main menu: 0 ordinary, 3 a lost or ended online session.
using GoToMainMenuEvent = std::int32_t;

/// Told of each manager that start-up has just created and stored in its field.
class IStartupObserver
{
public:
    virtual ~IStartupObserver() = default;

    /// name is the manager's type name, static text.
    virtual void OnManagerCreated(const char* name) = 0;
};

/// The game's spine: holds the engine device, owns the game's managers, receives the engine's
/// input and runs each frame. Its one instance is Singleton<Application>::s_inst; other parts
/// read the managers from its fields. Main thread only.
class Application : public ferrix::IEventReceiver
{
public:
    Application();
    /// Releases the receiver list and the strings only; Quit deletes the managers.
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // ---- Start-up ----

    /// Start-up stage 2, on the view's first frame: the touch screen (over the view's bounds in
    /// points and the screen scale), the accelerometer and the settings, Init, the data
    /// archives and one black frame. device is not null and has a driver and a file system.
    void InitIPhone(ferrix::IDevice* device, float left, float top, float right, float bottom,
                    float scale);
    /// Attaches to device: holds one reference until Quit and becomes its event receiver.
    void Init(ferrix::IDevice* device);
    /// Start-up stage 3: creates every game manager in its fixed order and queues the switch
    /// to the start-up state. Runs once, after InitIPhone.
    void PostInit();
    /// Told of each manager PostInit creates; not owned, null for none.
    void SetStartupObserver(IStartupObserver* observer) { m_startupObserver = observer; }

    // ---- Engine input ----

    /// Forwards event to the extra receivers, then turns keys and mouse into game events.
    /// True for every key and mouse event; else true when an extra receiver handled it.
    bool onEvent(const ferrix::SEvent& event) override;
    /// Adds a receiver that sees every engine event first (null is ignored; not owned).
    void RegisterForVerizudeEvents(ferrix::IEventReceiver* receiver);
    /// Removes every entry of receiver.
    void UnRegisterForVerizudeEvents(ferrix::IEventReceiver* receiver);

    // ---- Frame ----

    /// One frame: clocks, game update, drawing and frame pacing. Nothing while paused.
    void Update();
    /// The game update of one frame; dtMs in milliseconds.
    void _Update(std::int32_t dtMs);
    /// The drawing of one frame.
    void _Draw();
    /// Sets the frame time to the real time elapsed since the previous call.
    void ComputeDt();
    /// The last frame time in milliseconds.
    std::uint32_t GetDt() const { return m_dt; }
    /// With black, one black frame; else the start-up state draws.
    void DrawGSInitBackground(bool black);

    // ---- Game phase and termination ----

    /// False without a level; with one, true when its state is not on top of the stack, else
    /// (for igmCounts false) whether the in-game menu is open.
    bool IsLevelPaused(bool igmCounts) const;
    /// The running level, or null; not owned.
    Level* GetCurrentLevel() const;
    /// Records reason as the last return to the main menu.
    void GoToMainMenu(GoToMainMenuEvent reason);
    /// The application resigns active: records the pause time, sets the paused flag and puts
    /// the state stack to sleep.
    void Pause();
    /// The application is active again (nothing without a device): an online game away longer
    /// than 15000 ms or without Wi-Fi queues the return to the main menu; the states wake up,
    /// touches are reset and the clocks re-based so the absence never counts as a frame.
    void Resume();
    /// Ends every active touch at (-1, -1); the releases follow at the next ProcessEvents.
    void ResetTouch();
    /// Termination: clears the state stack, deletes the managers in their fixed order and
    /// releases the device.
    void Quit();

    // ---- Fields ----

    std::list<ferrix::IEventReceiver*> m_receivers;
    ferrix::IDevice* m_device = nullptr;
    EventManager* m_eventManager = nullptr;
    StateMachine* m_stateMachine = nullptr;
    TouchScreenBase* m_touchScreen = nullptr;
    AccelerometerBase* m_accelerometer = nullptr;
    DataReloaderManager* m_dataReloader = nullptr;
    PyDataConstants* m_constants = nullptr;
    PyDataArrays* m_dataArrays = nullptr;
    StringManager* m_stringManager = nullptr;
    ObjectManager* m_objectManager = nullptr;
    LuaManager* m_luaManager = nullptr;
    PlayerManager* m_playerManager = nullptr;
    PhysicalWorld* m_physicalWorld = nullptr;
    Console* m_console = nullptr;
    SavegameManager* m_settings = nullptr;
    ZoomHandler* m_zoomHandler = nullptr;
    MenuManager* m_menuManager = nullptr;
    PlayerLightTweaker* m_lightTweakers[4] = {};
    GamepadTweaker* m_gamepadTweaker = nullptr;
    /// Target frames per second.
    std::int32_t m_fps = 30;
    /// Real time in milliseconds at the last frame; the 2000 ms gap test compares against it.
    std::uint32_t m_lastRealTime = 0;
    /// Game updates run so far.
    std::uint32_t m_frameCount = 0;
    bool m_keyboardRequested = false;
    bool m_reenableInteraction = false;
    bool m_memoryWarning = false;
    std::int32_t m_requestedOrientation = 3;
    std::int32_t m_currentOrientation = 3;
    std::int32_t m_keptOrientation = 3;
    /// Real time in milliseconds of the last ComputeDt.
    std::uint32_t m_lastTick = 0;
    /// The last frame time in milliseconds.
    std::uint32_t m_dt = 0;
    /// Real time in milliseconds when the application last paused, -1 never.
    std::int32_t m_pauseTime = -1;
    bool m_paused = false;
    bool m_igmOpenedByPause = false;
    bool m_musicUnderIgm = false;
    bool m_fileMapInUse = false;
    /// While set, Update skips the drawing.
    bool m_introMoviesRunning = false;
    bool m_introMoviePending = false;
    bool m_twitterRequested = false;
    /// The 3D scene was animated this frame; the 3D drawing needs it.
    bool m_sceneUpdated = false;
    /// A return to the main menu is queued for the next game update.
    bool m_backToMenuPending = false;
    bool m_portalRequested = false;
    bool m_leaderboardFirst = false;
    bool m_znpRequested = false;
    bool m_bluetoothSession = false;
    GoToMainMenuEvent m_goToMainMenuEvent = 0;
    bool m_musicAllowed = true;
    std::string m_debugLevelFile;
    bool m_verificationShown = false;
    bool m_startupFinished = false;
    char m_joinUserName[32] = {};
    bool m_startFromInvitation = false;

private:
    void NotifyCreated(const char* name) const;
    bool IsSceneUpdateSkipped();
    void UpdateScene(std::int32_t dtMs);
    void PaceFrame();
    bool IsHighPerformance() const;

    IStartupObserver* m_startupObserver = nullptr;
    // Frame pacing: frames counted and frame time summed in the current period of 10 frames,
    // and the sleep in force, all in milliseconds.
    std::int32_t m_pacingFrames = 0;
    std::int32_t m_pacingTimeSumMs = 0;
    std::int32_t m_pacingSleepMs = 0;
};
