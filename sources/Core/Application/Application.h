#pragma once

#include "Utils/Singleton.h"

#include "ferrix/IEventReceiver.h"

#include <boost/intrusive_ptr.hpp>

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
    /// Gives device's animation streaming the cache the game keeps streamed keys in; the scene
    /// viewer shares it. Nothing without a device or streaming manager.
    static void ConfigureAnimationCache(ferrix::IDevice* device);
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
    /// One black frame, a movie's stand-in, with what the GUI shows over it when withGUI.
    void DrawBlackFrame(bool withGUI);

    // ---- Game phase, level switching and termination ----

    /// False without a level; with one, true when its state is not on top of the stack, else
    /// (for igmCounts false) whether the in-game menu is open.
    bool IsLevelPaused(bool igmCounts) const;
    /// True when the level state is on top and its level has finished loading.
    bool IsInActionPhase() const;
    /// True once a state other than the start-up state is on top of the stack.
    bool IsInitFinish() const;
    /// The level's in-game-view flag; false without a level.
    bool IsCurrentlyInGameView() const;
    /// The running level, or null; not owned.
    Level* GetCurrentLevel() const;
    /// Leaves the level or session (saving it) and queues the switch to the main menu; reason
    /// is kept for the main menu to read.
    void GoToMainMenu(GoToMainMenuEvent reason);
    /// The reason of the last return to the main menu; with clear, it reads 0 afterwards.
    GoToMainMenuEvent GetGoToMainMenuEvent(bool clear);
    /// Starts level name (nothing while a level is still loading). Unless fromNetwork, the seeds
    /// come from the player save of slot (or the clock) and an online game tells the peers.
    void LoadLevel(const char* name, std::int32_t entry, std::uint32_t slot, bool flagA, bool flagB,
                   std::int32_t option, bool fromNetwork, std::uint32_t seed, std::uint32_t seed2);
    /// Queues the switch to the world-map state of map.
    void LoadWorldMap(std::int32_t map);
    /// Uploads the local player's pending leaderboard score when the internet is reachable.
    void SendHVHiScore();
    /// The application resigns active: saves, pauses the sounds, opens the in-game menu over a
    /// running level, sets the paused flag and puts the state stack to sleep.
    void Pause();
    /// The application is active again (nothing without a device): an online game away longer
    /// than 15000 ms or without Wi-Fi queues the return to the main menu; the states wake up,
    /// touches are reset and the clocks re-based so the absence never counts as a frame.
    void Resume();
    /// Termination: saves, clears the state stack, deletes the managers in their fixed order,
    /// flushes the save jobs and releases the device. Tolerates absent managers.
    void Quit();

    // ---- Services ----

    /// Applies a landscape orientation (3 or 4) when allowed; true when it was applied.
    bool SetOrientation(std::int32_t orientation, bool force);
    /// Forced SetOrientation of the requested orientation (mode 1) or of the kept one.
    void ResetOrientation(std::int32_t mode);
    /// Shows or hides the system status bar; showing re-applies the orientation.
    void ShowStatubBar(bool show);
    /// True when automatic re-orientation is on and the device is the tablet.
    bool IsVideoReorienting() const;
    /// Ends every active touch at (-1, -1); the releases follow at the next ProcessEvents.
    void ResetTouch();
    /// The saved option's value, 0 when the option does not exist.
    std::int32_t GetSavedOption(const char* name) const;
    /// Whether the option is toggled on; false when it does not exist.
    bool IsSavedOptionOn(const char* name) const;
    /// True when the option "DPad" exists and is not 0.
    bool IsUsingDPad() const;
    /// The game language saved in the settings; noSettings before the settings exist.
    std::int32_t GetSettingsLanguage(std::int32_t noSettings) const;
    /// The game language of the device's language, -1 when unsupported; records the answer in
    /// the Game Center record.
    std::int32_t GetDeviceLanguage();
    /// True exactly for the eight supported device language codes.
    static bool IsDeviceLanguageSupported(const char* code);
    /// The version text into buffer (nothing for a null buffer or a size below 1): with
    /// fromFile the first line of "data/version.txt" (buffer untouched without the file), else
    /// the bundle version.
    void GetVersionString(char* buffer, std::int32_t size, bool fromFile) const;
    /// The bundle version as major * 10000 + minor * 1000 + build.
    std::int32_t GetVersionNumber() const;
    /// The third component of the bundle version, 0 when none.
    std::int32_t GetVersionBuild() const;
    /// The game title in the settings' language into buffer, zero-padded to size; a title of
    /// size bytes or more is cut without terminator.
    void GetTitleString(char* buffer, std::int32_t size) const;
    bool IsInternetAccessEnabled() const;
    bool IsWifiEnabled() const;
    /// The Bluetooth test and a Bluetooth peer session could be created.
    bool IsBluetoothEnabled() const;
    /// True while a platform page (social portal, cross-promotion, Game Center) is open.
    bool IsInZNPOrGameCenter() const;
    /// True with a console level file when name is a level source (".mlx", ".mgp", ".mvp",
    /// ".xml").
    bool IsUsingUncompiledData(const char* name) const;
    /// Releases the video driver's unused resources.
    void CleanFerrix();
    /// Forwarders to the start-up state's background and logo.
    void SwitchGSInitBackground();
    void ShowGSInitPub();
    void PlayHVLogo();

    /// The bundle version text ("CFBundleVersion"); this platform has no bundle settings, so it
    /// is set here and defaults to the build's version.
    std::string m_bundleVersion = "1.0.2";
    /// The status bar is hidden; its orientation.
    bool m_statusBarHidden = true;
    std::int32_t m_statusBarOrientation = 3;

    // ---- Fields ----

    std::list<ferrix::IEventReceiver*> m_receivers;
    boost::intrusive_ptr<ferrix::IDevice> m_device;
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
    /// The social portal and the cross-promotion page have a host on this machine to open on
    /// (set by the start from the command line); a menu's button for one without says so.
    bool m_portalAvailable = false;
    bool m_promotionAvailable = false;
    bool m_bluetoothSession = false;
    GoToMainMenuEvent m_goToMainMenuEvent = 0;
    bool m_musicAllowed = true;
    std::string m_debugLevelFile;
    /// The folder of the uncompiled "LevelConfig.xml" while m_debugLevelFile is set ("" or
    /// ending in '/').
    std::string m_debugLevelFolder;
    bool m_verificationShown = false;
    bool m_startupFinished = false;
    /// Set when data the game cannot run without failed to load (the cause is logged where it
    /// was found); the program entry then ends the run with a failure status.
    bool m_startupFailed = false;
    /// Set when the command line asked for what the bundle does not have (a level file, a hero
    /// class), found once the design data is loaded: the one line that names it. The program
    /// entry then ends the run as a bad command line.
    std::string m_commandLineError;
    /// Set once the start-up has looked for m_commandLineError: a run that asks for a level or a
    /// class does not end by its frame count before then.
    bool m_commandLineChecked = false;
    /// Set while the level the command line names loads, the first time: the game refusing it
    /// to play is a bad command line too.
    bool m_commandLineLevelLoading = false;
    /// The folder saves and settings are written to; set by the program entry, which has made
    /// sure it is a writable folder. Nothing is written anywhere else.
    /// Drawn over everything else each frame, the menus included (a system alert); not owned,
    /// null when there is none.
    ferrix::gui::IGUIElement* m_topLayer = nullptr;
    std::string m_saveFolder;
    /// The bundle folder the game's data is read from; set by the program entry.
    std::string m_bundleFolder;
    /// The friend an automatic start joins (or, with m_autoStartHost, invites); empty when none.
    char m_joinUserName[32] = {};
    /// The automatic start creates a room and invites m_joinUserName.
    bool m_autoStartHost = false;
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

/// The application singleton. Main thread only.
inline Application& App()
{
    return Singleton<Application>::s_inst;
}
