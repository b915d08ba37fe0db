// Program entry on Linux: opens the game's view (a window, or the headless context), hands the
// life cycle to the application delegate and drives the view's ticks with the frame clock until
// the window closes, the game quits, a termination signal arrives or the requested frames have
// run. Every way out goes through the delegate's termination, so Application::Quit runs exactly
// once.
#include "Core/Application/Application.h"
#include "Core/MediaPlayer/MoviePlayer.h"
#include "Core/StateMachine/StateMachine.h"
#include "Core/Verizude/IrrFactory.h"
#include "Data/Text/StringManager.h"
#include "FrameTimes.h"
#include "Game/Menus/NativeCommandFunctions.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/States/GSInit.h"
#include "InjectedInput.h"
#include "LaunchOptions.h"
#include "Online/COrbnetManager.h"
#include "RunClock.h"
#include "RunSummary.h"
#include "Shell/CragfallAppDelegate.h"
#include "Shell/EAGLView.h"
#include "Shell/LaunchNotification.h"
#include "Shell/PromotionPageHost.h"
#include "Shell/RunFolders.h"
#include "Shell/SceneViewer.h"
#include "Shell/Screenshot.h"
#include "Shell/SocialPortalHost.h"
#include "Utils/SeedSource.h"

#include "Netlink/CMatchingTavlink.h"
#include "ferrix/IDevice.h"
#include "ferrix/ILogger.h"
#include "ferrix/initSteps.h"
#include "ferrix/os/Printer.h"
#include "ferrix/os/Randomizer.h"
#include "ferrix/os/Timer.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/IVideoDriver.h"
#include "platform/ContinueSignal.h"
#include "platform/FrameClock.h"
#include "platform/GLView.h"
#include "platform/HubGameKit.h"
#include "platform/HubPeerSession.h"
#include "platform/Reachability.h"
#include "platform/TerminationSignals.h"
#include "quire/as_value.h"
#include "quire/fn_call.h"
#include "zell/ZellMusicPlayerBackend.h"
#include "zell/ZellTime.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace
{

/// The view of the reference handset in points, and its screen scale.
constexpr int VIEW_WIDTH_PT = 480;
constexpr int VIEW_HEIGHT_PT = 320;
constexpr float SCREEN_SCALE = 2.0f;
/// How long the loop naps while the view is stopped (the window has lost the focus).
constexpr std::uint64_t STOPPED_NAP_US = 10000;
/// The name the local player signs in to the game service with over the peer hub.
constexpr const char* GAME_SERVICE_ALIAS = "Player";
/// The scene viewer draws at the game's pace: a frame every second display refresh.
constexpr int SCENE_VIEWER_FRAME_INTERVAL_REFRESHES = 2;
/// The exit status of a bad command line.
constexpr int BAD_COMMAND_LINE = 2;

/// The bundle folder: the one named on the command line, else the folder of the executable.
std::string BundleFolder(const LaunchOptions& options)
{
    if (!options.DataDir.empty())
    {
        return options.DataDir;
    }
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : executable.parent_path().string();
}

/// A path as seen from where the program started: the game moves into its bundle.
std::string AbsolutePath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

/// The screenshots the command line asks for: the screen after the last frame, and the last
/// frame the start-up state drew (kept while that state is on top, written once it is left).
class Screenshots
{
public:
    explicit Screenshots(const LaunchOptions& options)
        : m_lastFramePath(options.Screenshot.empty() ? "" : AbsolutePath(options.Screenshot)),
          m_startupPath(options.StartupScreenshot.empty() ? ""
                                                          : AbsolutePath(options.StartupScreenshot))
    {
    }

    /// After each frame. False after a log line when a picture cannot be had or written.
    bool AfterFrame(const EAGLView& view, platform::GLView& glView)
    {
        // A page drawn over the game is kept in the window's picture from the next frame on.
        const bool pageDrawn = !m_lastFramePath.empty() && !view.GetPageScreen().Picture().empty();
        m_pageOnScreen = pageDrawn && m_keepingWindow;
        m_keepingWindow = pageDrawn;
        glView.setKeepPresentedPixels(pageDrawn);
        if (m_startupPath.empty() || m_startupWritten || view.GetDevice() == nullptr)
        {
            return true;
        }
        const StateMachine* states = Singleton<Application>::s_inst.m_stateMachine;
        if (states != nullptr && states->GetCurrentState() == &GSInit::s_inst)
        {
            m_startup = TakeScreenshot(*view.GetDevice()->getVideoDriver());
            return static_cast<bool>(m_startup);
        }
        // Before the start-up state comes on top there is nothing to write yet.
        return !m_startup || WriteStartup(view);
    }

    /// When the run ends; lastFrameDone when it ran all its frames.
    bool AtEnd(const EAGLView& view, const platform::GLView& glView, bool lastFrameDone)
    {
        bool written = m_startupPath.empty() || m_startupWritten || WriteStartup(view);
        if (lastFrameDone && !m_lastFramePath.empty())
        {
            written = WriteShown(view, glView) && written;
        }
        return written;
    }

    /// The frame just drawn, as the driver's "shot" asks, into the last frame's file (the
    /// driver keeps each before the next). False after a log line when it cannot be written or
    /// the command line names no file.
    bool Now(const EAGLView& view, const platform::GLView& glView, int frame)
    {
        if (m_lastFramePath.empty())
        {
            ferrix::os::Printer::log("control input: a shot needs --screenshot FILE",
                                     ferrix::ELL_ERROR);
            return false;
        }
        if (!WriteShown(view, glView))
        {
            return false;
        }
        std::fprintf(stderr, "shot of frame %d written\n", frame);
        return true;
    }

private:
    /// What the screen shows now, into the last frame's file.
    bool WriteShown(const EAGLView& view, const platform::GLView& glView)
    {
        // A page drawn over the game is seen only in the window's own picture, kept since
        // the frame before.
        boost::intrusive_ptr<ferrix::video::CImage> shot =
            m_pageOnScreen ? TakeWindowScreenshot(glView) : nullptr;
        if (!shot && view.GetDevice() != nullptr)
        {
            shot = TakeScreenshot(*view.GetDevice()->getVideoDriver());
        }
        return shot && Write(view, shot, m_lastFramePath);
    }

    bool WriteStartup(const EAGLView& view)
    {
        m_startupWritten = true;
        return m_startup && Write(view, m_startup, m_startupPath);
    }

    /// image into path through the engine's writers; false without an engine.
    static bool Write(const EAGLView& view,
                      const boost::intrusive_ptr<ferrix::video::CImage>& image,
                      const std::string& path)
    {
        const ferrix::video::CTextureManager* textures =
            view.GetDevice() != nullptr ? view.GetDevice()->getVideoDriver()->getTextureManager()
                                        : nullptr;
        return textures != nullptr && WriteScreenshot(*textures, image, path.c_str());
    }

    std::string m_lastFramePath;
    std::string m_startupPath;
    /// The window keeps its pictures, and has kept the last frame's.
    bool m_keepingWindow = false;
    bool m_pageOnScreen = false;
    boost::intrusive_ptr<ferrix::video::CImage> m_startup;
    bool m_startupWritten = false;
};

/// The scene-viewing mode's loop: frames of the scene until the window closes, a signal
/// comes or the requested frames have run, then the screenshot. The exit code.
int RunSceneViewer(platform::GLView& glView, platform::FrameClock& frameClock, RunClock& clock,
                   platform::TerminationSignals& signals, const LaunchOptions& options,
                   const std::string& bundleDir, int& frames)
{
    SceneViewer viewer(&glView);
    if (!viewer.Open(bundleDir.c_str(), options.Scene.c_str()))
    {
        return 1;
    }
    frameClock.setFrameInterval(SCENE_VIEWER_FRAME_INTERVAL_REFRESHES);
    frameClock.startAnimation();
    while (!viewer.IsQuitRequested() && !signals.requested() &&
           (options.Frames < 0 || frames < options.Frames))
    {
        glView.pollEvents(viewer);
        if (!frameClock.waitForTick())
        {
            clock.Nap(STOPPED_NAP_US);
            continue;
        }
        viewer.DrawFrame(static_cast<float>(frameClock.tickPeriodUs()) / 1000.0f);
        ++frames;
        clock.FrameDone();
    }
    if (signals.requested())
    {
        signals.acknowledge();
    }
    if (options.Screenshot.empty() || options.Frames < 0 || frames < options.Frames)
    {
        return 0;
    }
    const boost::intrusive_ptr<ferrix::video::CImage> shot =
        TakeScreenshot(*viewer.GetDevice()->getVideoDriver());
    return shot && WriteScreenshot(*viewer.GetDevice()->getVideoDriver()->getTextureManager(), shot,
                                   AbsolutePath(options.Screenshot).c_str())
               ? 0
               : 1;
}

/// The run's counts for the summary line: frames drawn and the state shown last.
struct RunProgress
{
    int frames = 0;
    std::string stateName = "none";
};

/// Reads the command line and what it names before anything starts: -1 to go on, else the exit
/// status (the usage printed, or a bad command line told on stderr).
int ReadCommandLine(int argc, char** argv, LaunchOptions& options, std::string& launchOptionsJson)
{
    if (!options.Parse(argc, argv))
    {
        return BAD_COMMAND_LINE;
    }
    if (options.Help)
    {
        LaunchOptions::PrintUsage(stdout, argv[0]);
        return 0;
    }
    if (options.Debugger && !platform::isLocalIPv4Address(options.DebuggerAddress))
    {
        std::fprintf(stderr,
                     "--debugger-address needs a dotted IPv4 address of this machine, not "
                     "\"%s\"\n",
                     options.DebuggerAddress.c_str());
        return BAD_COMMAND_LINE;
    }
    if (!options.LaunchPayload.empty() &&
        !ReadLaunchPayloadFile(options.LaunchPayload, launchOptionsJson))
    {
        std::fprintf(stderr, "the launch payload %s cannot be read\n",
                     options.LaunchPayload.c_str());
        return BAD_COMMAND_LINE;
    }
    return -1;
}

/// What the application takes from the command line before it starts: the folders, the online
/// client's service (none without --service-host: nothing is ever connected, its game id from
/// the bundle's "oconf.bar" and its caches in the save folder), the level to start and the hero.
void ConfigureApplication(const LaunchOptions& options, const std::string& saveFolder,
                          const std::string& bundleFolder)
{
    Singleton<Application>::s_inst.m_saveFolder = saveFolder;
    Singleton<Application>::s_inst.m_bundleFolder = bundleFolder;
    OrbnetSettings onlineSettings;
    onlineSettings.configHost = options.ServiceHost;
    if (options.ServicePort != 0)
    {
        onlineSettings.configPort = options.ServicePort;
    }
    onlineSettings.saveFolder = saveFolder;
    onlineSettings.configFolder = bundleFolder;
    Singleton<COrbnetManager>::s_inst.SetSettings(onlineSettings);
    CMatchingTavlink::SetOrbnetSettings(onlineSettings);
    // The engine device made below takes its file system from the game's factory.
    ferrix::CIrrFactory::s_instance = &IrrFactory::s_factory;
    if (!options.Level.empty())
    {
        // The start-up state starts this level instead of opening the first menu.
        const std::size_t slash = options.Level.rfind('/');
        Singleton<Application>::s_inst.m_debugLevelFile = options.Level;
        Singleton<Application>::s_inst.m_debugLevelFolder =
            slash == std::string::npos ? "" : options.Level.substr(0, slash + 1);
    }
    PlayerSavegame::s_newGameClass = options.PlayerClass;
}

/// Before frame: what the command line asks the menus' buttons to do then.
void PressMenuButtons(const LaunchOptions& options, int frame)
{
    if (options.OpenPromotionFrame == frame)
    {
        // As the menu's catalogue button does: the request is set, the view opens the page.
        Singleton<Application>::s_inst.m_znpRequested = true;
    }
    if (options.RequestLinkFrame == frame)
    {
        Singleton<Application>::s_inst.m_twitterRequested = true;
    }
    if (options.OpenPortalFrame == frame && options.PortalLeaderboard)
    {
        // As the leaderboard native does for an online player: the portal is asked for on its
        // leaderboard view.
        Singleton<Application>::s_inst.m_portalRequested = true;
        Singleton<Application>::s_inst.m_leaderboardFirst = true;
    }
    else if (options.OpenPortalFrame == frame)
    {
        // As the menu's portal button does: the native asks, the view opens.
        NativeTavlink(quire::fn_call(nullptr, quire::as_value(), nullptr, 0, 0, "NativeTavlink"));
    }
}

/// What the game's loop runs with besides the view: the signals it answers and the platform
/// pages it may open over the game.
struct RunSurroundings
{
    platform::TerminationSignals& signals;
    platform::ContinueSignal& continued;
    SocialPortalHost& socialPortal;
    PromotionPageHost& promotionPage;
};

/// The game's loop: frames until the window closes, a signal comes, the requested frames have
/// run or the game cannot go on; each way out ends the application. The exit code.
int RunGame(platform::GLView& glView, platform::FrameClock& frameClock, RunClock& clock,
            const EAGLViewConfig& config, const RunSurroundings& around,
            const LaunchOptions& options, const std::string& launchOptionsJson,
            RunProgress& progress)
{
    FrameTimes frameTimes;
    if (!frameTimes.Open(options.FrameTimes))
    {
        return 1;
    }
    EAGLView view(&glView, frameClock, config);
    around.socialPortal.SetInvitationStart(
        [&view](const std::string& user)
        { view.autoStartGame(EAGLView::START_FROM_PORTAL, user.c_str()); });

    NetworkSettings network;
    network.serviceHost = options.ServiceHost;
    network.servicePort = options.ServicePort;
    network.wifiInterface = options.WifiInterface;
    CragfallAppDelegate delegate(view, network);
    delegate.SetPlatformPages(&around.promotionPage, &around.socialPortal);
    if (!options.PeerHub.empty() && platform::UsePeerHub(options.PeerHub))
    {
        // Bluetooth play and the game service's matches run through the hub, while it runs.
        delegate.SetBluetoothStandIn([hub = options.PeerHub]
                                     { return platform::PeerHubAnswers(hub); });
        delegate.SetGameKit(
            std::make_unique<platform::HubGameKit>(options.PeerHub, GAME_SERVICE_ALIAS));
    }
    Screenshots screenshots(options);
    InjectedInput input(options);
    bool quitAsked = false;
    int exitCode = 0;
    (void)delegate.didFinishLaunchingWithOptions(launchOptionsJson);

    while (!delegate.IsTerminated())
    {
        glView.pollEvents(view);
        if (around.continued.takeContinued())
        {
            // Stopped and continued: back in the foreground, as on focus regained.
            delegate.applicationWillEnterForeground();
        }
        // A level or class asked for is checked before the frame count may end the run, so a
        // bad command line ends as one whatever --frames says.
        const bool requestPending = (!options.Level.empty() || !options.PlayerClass.empty()) &&
                                    !Singleton<Application>::s_inst.m_commandLineChecked &&
                                    !Singleton<Application>::s_inst.m_startupFailed;
        const bool lastFrameDone =
            quitAsked ||
            (options.Frames >= 0 && progress.frames >= options.Frames && !requestPending);
        if (around.signals.requested() || lastFrameDone)
        {
            if (around.signals.requested())
            {
                around.signals.acknowledge();
            }
            if (!screenshots.AtEnd(view, glView, lastFrameDone))
            {
                exitCode = 1;
            }
            delegate.applicationWillTerminate();
            break;
        }
        if (delegate.IsTerminated())
        {
            break;
        }
        if (!input.FrameAllowed(progress.frames))
        {
            continue;
        }
        if (!frameClock.waitForTick())
        {
            clock.Nap(STOPPED_NAP_US);
            continue;
        }
        delegate.RunGameKit();
        quitAsked = input.BeforeFrame(view, progress.frames);
        PressMenuButtons(options, progress.frames);
        if (!view.drawView())
        {
            exitCode = 1;
            break;
        }
        if (input.TakeNotification())
        {
            delegate.didReceiveRemoteNotification(RemoteNotificationOf(launchOptionsJson));
        }
        delegate.PresentAlerts();
        frameTimes.FrameDone(progress.frames);
        ++progress.frames;
        clock.FrameDone();
        if (delegate.IsTerminated())
        {
            // The game ended itself (the menus' quit): a normal end.
            break;
        }
        if (around.socialPortal.IsOpen() || around.promotionPage.IsOpen())
        {
            clock.KeepWallPace();
        }
        std::string shown = TopStateName(Singleton<Application>::s_inst);
        if (options.Control && shown != progress.stateName)
        {
            std::fprintf(stderr, "state: %s\n", shown.c_str());
        }
        progress.stateName = std::move(shown);
        // Data the game cannot run without is missing or broken (design data, a text sheet):
        // the cause is logged.
        const StringManager* strings = Singleton<Application>::s_inst.m_stringManager;
        if (Singleton<Application>::s_inst.m_startupFailed ||
            (strings != nullptr && !strings->GetRefusedSheet().empty()) ||
            !screenshots.AfterFrame(view, glView) ||
            (input.TakeShot() && !screenshots.Now(view, glView, progress.frames - 1)))
        {
            exitCode = 1;
            delegate.applicationWillTerminate();
            break;
        }
        // The command line asked for what the bundle lacks: a bad command line.
        if (!Singleton<Application>::s_inst.m_commandLineError.empty())
        {
            exitCode = BAD_COMMAND_LINE;
            delegate.applicationWillTerminate();
            break;
        }
    }
    around.socialPortal.SetInvitationStart(nullptr);
    return exitCode;
}

/// Opens the game's view and runs the scene viewer or the game in it. The exit code.
int RunInView(RunClock& clock, const LaunchOptions& options, const std::string& bundleFolder,
              const std::string& saveFolder, const std::string& launchOptionsJson,
              RunProgress& progress)
{
    platform::TerminationSignals signals;
    platform::ContinueSignal continued;
    platform::GLViewConfig viewConfig;
    viewConfig.headless = options.Headless;
    viewConfig.glesVersion = options.GlesVersion;
    viewConfig.widthPt = VIEW_WIDTH_PT;
    viewConfig.heightPt = VIEW_HEIGHT_PT;
    viewConfig.scale = SCREEN_SCALE;
    std::unique_ptr<platform::GLView> glView = platform::GLView::create(viewConfig);
    if (glView == nullptr)
    {
        ferrix::os::Printer::log("cragfall: the game's view cannot be opened", ferrix::ELL_ERROR);
        return 1;
    }
    platform::FrameClock frameClock(clock);
    // The engine's file system keeps its own idea of the working directory, so the bundle is
    // named absolutely.
    EAGLViewConfig config;
    config.bundleDir = bundleFolder.c_str();
    config.debuggerAddress = options.Debugger ? options.DebuggerAddress.c_str() : nullptr;
    config.debuggerSyncFolder =
        options.Debugger && !options.SyncDir.empty() ? options.SyncDir.c_str() : nullptr;
    SocialPortalHost socialPortal(
        options.PortalHost, options.PortalBrowser, bundleFolder, saveFolder,
        options.PicturesDir.empty() ? "" : AbsolutePath(options.PicturesDir),
        options.SocialNetworkHost);
    config.socialPortal = &socialPortal;
    PromotionConfig promotion;
    promotion.promotionHost = options.PromotionHost;
    promotion.browser = options.PortalBrowser;
    promotion.bundleFolder = bundleFolder;
    promotion.saveFolder = saveFolder;
    promotion.installReport = options.InstallReport;
    PromotionPageHost promotionPage(std::move(promotion));
    config.promotionPage = &promotionPage;
    Singleton<Application>::s_inst.m_portalAvailable = socialPortal.HasHost();
    Singleton<Application>::s_inst.m_promotionAvailable = !promotionPage.PromotionHost().empty();
    if (!options.Scene.empty())
    {
        progress.stateName = "scene viewer";
        return RunSceneViewer(*glView, frameClock, clock, signals, options, config.bundleDir,
                              progress.frames);
    }
    return RunGame(*glView, frameClock, clock, config,
                   RunSurroundings{signals, continued, socialPortal, promotionPage}, options,
                   launchOptionsJson, progress);
}

/// The sound engine's time: the run's, so that with a fixed step its fades and timed changes
/// follow the frames as the game does, not the machine's pace. Read on the engine's threads.
double RunSeconds()
{
    constexpr double MICROSECONDS_PER_SECOND = 1e6;
    return static_cast<double>(ferrix::os::Timer::getMicroSeconds()) / MICROSECONDS_PER_SECOND;
}

}  // namespace

int main(int argc, char** argv)
{
    // Log lines and the summary share the error output, each line written whole and in order.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    std::setvbuf(stderr, nullptr, _IOLBF, BUFSIZ);
    std::atexit(GameEnd);

    LaunchOptions options;
    std::string launchOptionsJson;
    const int commandLine = ReadCommandLine(argc, argv, options, launchOptionsJson);
    if (commandLine >= 0)
    {
        return commandLine;
    }

    // The printer only points at the program's logger; this holds it until the end. A driving
    // program reads the game's information lines too (a player leaving, a kick).
    const boost::intrusive_ptr<ferrix::ILogger> logger =
        ferrix::createLogger(options.Control ? ferrix::ELL_INFORMATION : ferrix::ELL_WARNING);
    ferrix::os::Printer::Logger = logger.get();
    const std::string saveFolder = AbsolutePath(options.SaveDir);
    const std::string bundleFolder = AbsolutePath(BundleFolder(options));
    if (!CheckBundleFolder(bundleFolder) || !PrepareSaveFolder(saveFolder))
    {
        ferrix::os::Printer::Logger = nullptr;
        return 1;
    }
    ConfigureApplication(options, saveFolder, bundleFolder);
    zell::SetPlatformMusicFolder(options.MusicDir.empty() ? ""
                                                          : AbsolutePath(options.MusicDir).c_str());
    // The run's one time, from here on read by the engine's timer and the movies too.
    RunClock clock(options.FixedStepMs);
    MoviePlatform moviePlatform;
    moviePlatform.clock = &clock;
    SetMoviePlatform(moviePlatform);
    SeedSource::Pin(options.Seed);
    // The C library's draws (the fog colours, the sound variations) and the engine's (the
    // particles) follow the run's seed too.
    std::srand(SeedSource::Fresh());
    ferrix::os::Randomizer::reset(SeedSource::Fresh());
    zell::SetZellClock(&RunSeconds);
    ferrix::init();
    ferrix::os::Timer::initTimer();
    const ferrix::core::u32 startMs = ferrix::os::Timer::getRealTime();

    if (options.Headless)
    {
        // A headless run plays its sound into SDL's silent output unless told otherwise.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    RunProgress progress;
    const int exitCode =
        RunInView(clock, options, bundleFolder, saveFolder, launchOptionsJson, progress);

    const ferrix::core::u32 wallMs = ferrix::os::Timer::getRealTime() - startMs;
    zell::SetZellClock(nullptr);
    ferrix::exit();
    ferrix::os::Printer::Logger = nullptr;
    if (exitCode == BAD_COMMAND_LINE)
    {
        // As an argument refused before the start: its one line alone.
        std::fprintf(stderr, "%s\n", Singleton<Application>::s_inst.m_commandLineError.c_str());
    }
    else
    {
        // The summary is the last line, also when the run failed.
        std::fprintf(stderr, "%s run%s: %d frames, %u ms, state %s\n",
                     options.Headless ? "headless" : "window", exitCode != 0 ? " failed" : "",
                     progress.frames, wallMs, progress.stateName.c_str());
    }
    // The run's clock ends with main; what runs at exit times its movies by the steady clock.
    SetMoviePlatform(MoviePlatform());
    return exitCode;
}
