#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

/// The command line of the game on Linux.
struct LaunchOptions
{
    /// A key pressed and released before a frame is drawn: the frame's number (0 the first)
    /// and the engine key code.
    struct InjectedKey
    {
        int Frame = 0;
        std::uint32_t KeyCode = 0;
    };

    /// A tap of the window before a frame is drawn, at a window point.
    struct InjectedTap
    {
        int Frame = 0;
        int XPt = 0;
        int YPt = 0;
    };

    /// --help was given: the caller prints the usage and exits; the rest is not read.
    bool Help = false;
    /// No window: the headless GL context, no input.
    bool Headless = false;
    /// The OpenGL ES version asked for with --driver: 2 (falling back to 1) or 1.
    int GlesVersion = 2;
    /// Frames to run before quitting; negative runs until the window closes or a signal comes.
    int Frames = -1;
    /// The application bundle: the folder the game's data paths ("data/...") are relative to;
    /// empty: the executable's folder.
    std::string DataDir;
    /// Where saves and settings go; empty until Parse chooses the default.
    std::string SaveDir;
    /// The music folder of the device music player; empty: the environment's.
    std::string MusicDir;
    /// The picture folder the portal's avatar chooser lists; empty: the environment's.
    std::string PicturesDir;
    /// A JSON file holding the launch options (a remote notification under "remoteNotification").
    std::string LaunchPayload;
    /// The online service's host and TCP port for the internet test; empty: never reachable.
    std::string ServiceHost;
    std::uint16_t ServicePort = 0;
    /// The social portal's web host ("http://127.0.0.1:PORT", loopback only); empty: the portal
    /// has no pages and closes at once.
    std::string PortalHost;
    /// The social network's service ("http://127.0.0.1:PORT", loopback only); empty: the
    /// portal's social-network views say it is unavailable.
    std::string SocialNetworkHost;
    /// The browser the portal's pages run in.
    std::string PortalBrowser = "chromium";
    /// The frame before which the portal's menu native is called (as its menu button does);
    /// negative: never.
    int OpenPortalFrame = -1;
    /// The portal is asked for on its leaderboard view instead (as the menus' leaderboard button
    /// asks once the player is online).
    bool PortalLeaderboard = false;
    /// The cross-promotion service's host ("http://127.0.0.1:PORT", loopback only); empty: no
    /// catalogue update, no link request and no install report.
    std::string PromotionHost;
    /// The install report goes to the promotion host once a launch (off unless asked for).
    bool InstallReport = false;
    /// The frame before which the cross-promotion page's menu native is called; negative: never.
    int OpenPromotionFrame = -1;
    /// The frame before which the social-network link is asked for, as its menu button does;
    /// negative: never.
    int RequestLinkFrame = -1;
    /// The network interface of the Wi-Fi test; empty: the first wireless interface.
    std::string WifiInterface;
    /// The socket of the peer hub that carries Bluetooth play; empty: Bluetooth is off.
    std::string PeerHub;
    /// A TGA file the screen is written to after the last frame; needs Frames. Empty: none.
    std::string Screenshot;
    /// A TGA file the last frame of the start-up state (the splash screen) is written to once
    /// the state is left or the run ends. Empty: none.
    std::string StartupScreenshot;
    /// A file each frame's CPU time (all threads, microseconds) is written to, a line a frame.
    /// Empty: none.
    std::string FrameTimes;
    /// The remote debugger listens (off by default), on DebuggerAddress.
    bool Debugger = false;
    std::string DebuggerAddress = "127.0.0.1";
    /// The folder the remote debugger may write synchronised files into; empty: none.
    std::string SyncDir;
    /// A scene file (".bdae", relative to the data bundle) shown alone instead of the game.
    /// Empty: the game runs.
    std::string Scene;
    /// A level file (relative to the data bundle) started as soon as the game is up, read as
    /// developer data with the LevelConfig.xml of its folder. Empty: the first menu shows.
    std::string Level;
    /// The character-table row a new game's hero is made of ("MagePlayerBase"); empty: the
    /// default class.
    std::string PlayerClass;
    /// The seed every fresh random seed of the run takes (--seed): the start-up's, each
    /// level's and a new save's. None: seeds from the real time, as a release build plays.
    std::optional<std::uint32_t> Seed;
    /// Milliseconds every frame lasts for the game (--fixed-step), whatever the machine's pace:
    /// the run never waits on the wall clock. 0: frames follow the real time.
    std::uint32_t FixedStepMs = 0;
    /// Keys the run presses, in the order given (--keys); they take the path of window keys.
    std::vector<InjectedKey> Keys;
    /// Taps the run makes (--taps), in the order given; they take the path of the mouse's touch.
    std::vector<InjectedTap> Taps;
    /// Commands are read from standard input (taps, keys, quit) and each change of the state
    /// shown is written to stderr with the information lines of the log (--control), for
    /// programs that drive a run step by step. With FixedStepMs the run also waits before each
    /// frame that no "step" command has allowed yet, so the driver's commands meet given frames.
    bool Control = false;

    /// Parses argv; false (after printing the usage on stderr) on an unknown or malformed
    /// argument. Without --save-dir the save folder is DefaultSaveDir().
    [[nodiscard]] bool Parse(int argc, const char* const* argv);

    /// Writes the usage with every option to out.
    static void PrintUsage(std::FILE* out, const char* program);

    /// $XDG_DATA_HOME/thornreach2, else $HOME/.local/share/thornreach2, else "save".
    static std::string DefaultSaveDir(const char* xdgDataHome, const char* home);
};
