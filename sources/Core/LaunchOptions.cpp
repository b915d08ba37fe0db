// The command line reads through one table: each option's name, what its value reads into, what
// a malformed value lacks, and its usage text, so that the usage names exactly the options read.
#include "LaunchOptions.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace
{

constexpr const char* SAVE_FOLDER_NAME = "thornreach2";
/// The longest fixed frame: a second.
constexpr std::uint32_t MAX_FIXED_STEP_MS = 1000;
/// The usage's columns: an option and its value fit in NAME_COLUMN characters after the
/// indent; its text starts at TEXT_COLUMN.
constexpr std::size_t INDENT = 2;
constexpr std::size_t NAME_COLUMN = 23;
constexpr std::size_t TEXT_COLUMN = 27;

template <class T>
bool ReadNumber(const char* text, T& out)
{
    const char* end = text + std::strlen(text);
    const auto [ptr, error] = std::from_chars(text, end, out);
    return error == std::errc() && ptr == end;
}

/// A list "FRAME:REST[,FRAME:REST...]" with decimal frames into entries; readRest reads the text
/// after the colon into the entry. False for an empty or malformed list (entries untouched).
template <class Entry, class ReadRest>
bool ReadFrameList(const char* text, std::vector<Entry>& entries, ReadRest readRest)
{
    std::vector<Entry> read;
    const char* end = text + std::strlen(text);
    const char* at = text;
    while (true)
    {
        const char* comma = std::find(at, end, ',');
        const char* colon = std::find(at, comma, ':');
        Entry entry;
        const auto [frameEnd, frameError] = std::from_chars(at, colon, entry.Frame);
        if (colon == comma || frameError != std::errc() || frameEnd != colon || entry.Frame < 0 ||
            !readRest(colon + 1, comma, entry))
        {
            return false;
        }
        read.push_back(entry);
        if (comma == end)
        {
            break;
        }
        at = comma + 1;
    }
    entries = std::move(read);
    return true;
}

/// "FRAME:KEY[,FRAME:KEY...]" with key codes in decimal, or hexadecimal after "0x".
bool ReadKeys(LaunchOptions& options, const char* text)
{
    return ReadFrameList(
        text, options.Keys,
        [](const char* code, const char* end, LaunchOptions::InjectedKey& key)
        {
            const bool hex = end - code > 2 && code[0] == '0' && (code[1] == 'x' || code[1] == 'X');
            const auto [codeEnd, codeError] =
                std::from_chars(hex ? code + 2 : code, end, key.KeyCode, hex ? 16 : 10);
            return codeError == std::errc() && codeEnd == end && code != end;
        });
}

/// "FRAME:X:Y[,FRAME:X:Y...]" with decimal window points, neither negative.
bool ReadTaps(LaunchOptions& options, const char* text)
{
    return ReadFrameList(
        text, options.Taps,
        [](const char* at, const char* end, LaunchOptions::InjectedTap& tap)
        {
            const char* colon = std::find(at, end, ':');
            const auto [xEnd, xError] = std::from_chars(at, colon, tap.XPt);
            const auto [yEnd, yError] = colon == end ? std::from_chars(end, end, tap.YPt)
                                                     : std::from_chars(colon + 1, end, tap.YPt);
            return colon != end && xError == std::errc() && xEnd == colon &&
                   yError == std::errc() && yEnd == end && tap.XPt >= 0 && tap.YPt >= 0;
        });
}

template <bool LaunchOptions::*FLAG>
bool SetFlag(LaunchOptions& options, const char*)
{
    options.*FLAG = true;
    return true;
}

template <std::string LaunchOptions::*TEXT>
bool ReadText(LaunchOptions& options, const char* value)
{
    options.*TEXT = value;
    return true;
}

/// A frame number or count: decimal, not negative.
template <int LaunchOptions::*FRAME>
bool ReadFrame(LaunchOptions& options, const char* value)
{
    return ReadNumber(value, options.*FRAME) && options.*FRAME >= 0;
}

bool ReadDriver(LaunchOptions& options, const char* value)
{
    if (std::strcmp(value, "es1") != 0 && std::strcmp(value, "es2") != 0)
    {
        return false;
    }
    options.GlesVersion = value[2] - '0';
    return true;
}

bool ReadSeed(LaunchOptions& options, const char* value)
{
    std::uint32_t seed = 0;
    if (!ReadNumber(value, seed))
    {
        return false;
    }
    options.Seed = seed;
    return true;
}

bool ReadFixedStep(LaunchOptions& options, const char* value)
{
    return ReadNumber(value, options.FixedStepMs) && options.FixedStepMs != 0 &&
           options.FixedStepMs <= MAX_FIXED_STEP_MS;
}

bool ReadServicePort(LaunchOptions& options, const char* value)
{
    return ReadNumber(value, options.ServicePort) && options.ServicePort != 0;
}

/// One option of the command line.
struct Option
{
    const char* name;
    /// The value's placeholder in the usage; null for an option without a value.
    const char* value;
    /// What a malformed value lacks ("--frames needs a count of frames, not ..."); null when
    /// every value is taken.
    const char* needs;
    /// Reads value (null without one) into the options; false when it is malformed.
    bool (*read)(LaunchOptions& options, const char* value);
    /// The usage text, its lines split by '\n'.
    const char* help;
};

constexpr Option OPTIONS[] = {
    {"--headless", nullptr, nullptr, SetFlag<&LaunchOptions::Headless>,
     "no window: draw into an offscreen GL context, no input"},
    {"--driver", "es1|es2", "es1 or es2", ReadDriver,
     "the OpenGL ES version to draw with (default: es2, falling\n"
     "back to es1 when the machine has no ES 2.0)"},
    {"--frames", "N", "a count of frames", ReadFrame<&LaunchOptions::Frames>,
     "quit after N frames (30 a second); default: run until\n"
     "the window closes or Ctrl+C"},
    {"--data", "DIR", nullptr, ReadText<&LaunchOptions::DataDir>,
     "the game's data bundle (default: the executable's folder)"},
    {"--save-dir", "DIR", nullptr, ReadText<&LaunchOptions::SaveDir>,
     "where saves and settings go, created when missing\n"
     "(default: below)"},
    {"--music-dir", "DIR", nullptr, ReadText<&LaunchOptions::MusicDir>,
     "the music folder the HUD's music player plays: its\n"
     "folders and .m3u lists are the playlists (default:\n"
     "$XDG_MUSIC_DIR; none: no music player)"},
    {"--pictures-dir", "DIR", nullptr, ReadText<&LaunchOptions::PicturesDir>,
     "the picture folder the social portal's avatar chooser\n"
     "lists its PNG pictures from (default: $XDG_PICTURES_DIR;\n"
     "none: the chooser does not open)"},
    {"--screenshot", "FILE", nullptr, ReadText<&LaunchOptions::Screenshot>,
     "write the screen after the last of --frames N and after\n"
     "each \"shot\" of --control, as the name's ending asks\n"
     "(.png, .jpg or .jpeg, .tga)"},
    {"--frame-times", "FILE", nullptr, ReadText<&LaunchOptions::FrameTimes>,
     "write each frame's CPU time, of all the game's threads,\n"
     "into FILE: \"FRAME MICROSECONDS\", one line a frame"},
    {"--startup-screenshot", "FILE", nullptr, ReadText<&LaunchOptions::StartupScreenshot>,
     "write the last frame of the start-up screen (.png, .jpg\n"
     "or .jpeg, .tga)"},
    {"--scene", "FILE.bdae", nullptr, ReadText<&LaunchOptions::Scene>,
     "show this scene file of the bundle instead of the game"},
    {"--level", "FILE", nullptr, ReadText<&LaunchOptions::Level>,
     "start this level file of the bundle once the game is up,\n"
     "with the folder's LevelConfig.xml (developer data)"},
    {"--class", "ROW", nullptr, ReadText<&LaunchOptions::PlayerClass>,
     "the hero of a new game: its character-table row\n"
     "(KnightPlayerBase, MagePlayerBase, RoguePlayerBase)"},
    {"--seed", "N", "a number from 0 to 4294967295", ReadSeed,
     "every random seed of the run is N (0 to 4294967295)\n"
     "instead of the real time"},
    {"--fixed-step", "MS", "milliseconds from 1 to 1000", ReadFixedStep,
     "every frame lasts MS milliseconds (1 to 1000) for the\n"
     "game and the engine, whatever the machine's pace; frames\n"
     "never wait on the wall clock (but keep its pace while a\n"
     "browser's page is open), and the summary's\n"
     "milliseconds are the game's"},
    {"--keys", "F:KEY[,F:KEY...]", "FRAME:KEY pairs split by commas", ReadKeys,
     "press and release engine key code KEY (decimal or 0x..)\n"
     "before frame F (0 the first), as a window key would"},
    {"--taps", "F:X:Y[,F:X:Y...]", "FRAME:X:Y triples split by commas", ReadTaps,
     "tap the window at point (X, Y) as the mouse's touch\n"
     "would: down before frame F, up before frame F+1"},
    {"--control", nullptr, nullptr, SetFlag<&LaunchOptions::Control>,
     "read commands from standard input, one a line (tap X Y,\n"
     "drag X Y TOX TOY, hold X Y TOX TOY, lift, key CODE,\n"
     "press CODE, release CODE, text STRING, shot, notify,\n"
     "music BUTTON, quit), and write \"state: NAME\" to stderr\n"
     "whenever the state shown changes; information lines are\n"
     "logged too. With\n"
     "--fixed-step the run waits before each frame until\n"
     "\"step N\" lets N frames run, and writes \"waiting\n"
     "before frame F\" when it does"},
    {"--launch-payload", "FILE", nullptr, ReadText<&LaunchOptions::LaunchPayload>,
     "start as if launched by a notification (a JSON file);\n"
     "--control's notify delivers it while the game runs"},
    {"--service-host", "HOST", nullptr, ReadText<&LaunchOptions::ServiceHost>,
     "the online service's host for the internet test"},
    {"--service-port", "PORT", "a TCP port", ReadServicePort,
     "its TCP port (no host: never online)"},
    {"--wifi-interface", "NAME", nullptr, ReadText<&LaunchOptions::WifiInterface>,
     "the network interface of the Wi-Fi test"},
    {"--peer-hub", "PATH", nullptr, ReadText<&LaunchOptions::PeerHub>,
     "the peer hub (a socket of this user) standing in for the\n"
     "radio of Bluetooth play; none: Bluetooth is off"},
    {"--portal-host", "URL", nullptr, ReadText<&LaunchOptions::PortalHost>,
     "the social portal's pages (http://127.0.0.1:PORT only)"},
    {"--social-network-host", "URL", nullptr, ReadText<&LaunchOptions::SocialNetworkHost>,
     "the social network's service the portal logs in to,\n"
     "reads friends from and posts a status through (an\n"
     "http://127.0.0.1:PORT address only; none: unavailable)"},
    {"--portal-browser", "PATH", nullptr, ReadText<&LaunchOptions::PortalBrowser>,
     "the Chromium program the portal runs in (default: chromium)"},
    {"--open-portal", "F", "a frame number", ReadFrame<&LaunchOptions::OpenPortalFrame>,
     "open the social portal before frame F, as its menu does"},
    {"--portal-leaderboard", nullptr, nullptr, SetFlag<&LaunchOptions::PortalLeaderboard>,
     "the portal opened by --open-portal opens on its leaderboard\n"
     "view, as the menus' leaderboard button asks"},
    {"--promotion-host", "URL", nullptr, ReadText<&LaunchOptions::PromotionHost>,
     "the cross-promotion service (http://127.0.0.1:PORT only);\n"
     "none: no catalogue update, link request or install report"},
    {"--install-report", nullptr, nullptr, SetFlag<&LaunchOptions::InstallReport>,
     "send the install report to the promotion host (off)"},
    {"--open-promotion", "F", "a frame number", ReadFrame<&LaunchOptions::OpenPromotionFrame>,
     "open the cross-promotion page before frame F, as its menu\n"
     "button does"},
    {"--request-link", "F", "a frame number", ReadFrame<&LaunchOptions::RequestLinkFrame>,
     "ask the promotion host for the social-network link before\n"
     "frame F and open it with xdg-open, as its menu button does"},
    {"--debugger", nullptr, nullptr, SetFlag<&LaunchOptions::Debugger>,
     "let the remote debugger (tools/fxdbg) find and connect to\n"
     "the game: TCP ports 7940-7949 and discovery on 234.5.6.7"},
    {"--debugger-address", "ADDR", nullptr, ReadText<&LaunchOptions::DebuggerAddress>,
     "the local IPv4 address it uses (default: 127.0.0.1)"},
    {"--sync-dir", "DIR", nullptr, ReadText<&LaunchOptions::SyncDir>,
     "with --debugger: the folder the debugger may write\n"
     "synchronised files into (nothing outside it)"},
    {"--help", nullptr, nullptr, SetFlag<&LaunchOptions::Help>, "print this text and exit"},
};

/// The option named name ("-h" is "--help"); null for none.
const Option* FindOption(const char* name)
{
    if (std::strcmp(name, "-h") == 0)
    {
        name = "--help";
    }
    const auto found =
        std::find_if(std::begin(OPTIONS), std::end(OPTIONS),
                     [name](const Option& option) { return std::strcmp(option.name, name) == 0; });
    return found != std::end(OPTIONS) ? found : nullptr;
}

/// The option's lines of the usage: its name and value, then its text from the text column.
void PrintOption(std::FILE* out, const Option& option)
{
    std::string line(INDENT, ' ');
    line += option.name;
    if (option.value != nullptr)
    {
        line += ' ';
        line += option.value;
    }
    if (line.size() > INDENT + NAME_COLUMN)
    {
        std::fprintf(out, "%s\n", line.c_str());
        line.clear();
    }
    line.resize(TEXT_COLUMN, ' ');
    for (const char* at = option.help; *at != '\0';)
    {
        const char* end = std::strchr(at, '\n');
        const std::size_t length =
            end != nullptr ? static_cast<std::size_t>(end - at) : std::strlen(at);
        line.append(at, length);
        std::fprintf(out, "%s\n", line.c_str());
        line.assign(TEXT_COLUMN, ' ');
        at += length + (end != nullptr ? 1 : 0);
    }
}

/// After the reason a command line is refused: where the options are told.
void PointToHelp(const char* program)
{
    std::fprintf(stderr, "\"%s --help\" lists the options\n", program);
}

}  // namespace

void LaunchOptions::PrintUsage(std::FILE* out, const char* program)
{
    std::fprintf(out, "usage: %s [options]\n", program);
    for (const Option& option : OPTIONS)
    {
        PrintOption(out, option);
    }
    std::fprintf(out,
                 "Saves and settings go to $XDG_DATA_HOME/%s (else ~/.local/share/%s) unless "
                 "--save-dir names a folder.\n",
                 SAVE_FOLDER_NAME, SAVE_FOLDER_NAME);
    std::fputs(
        "A headless run ends with one line on stderr: frames, milliseconds and the game "
        "state.\nExit status: 0 on success, 1 when the run fails, 2 on a bad command "
        "line.\n",
        out);
}

std::string LaunchOptions::DefaultSaveDir(const char* xdgDataHome, const char* home)
{
    // The XDG rule: a relative XDG_DATA_HOME is invalid and must be ignored.
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/')
    {
        return std::string(xdgDataHome) + "/" + SAVE_FOLDER_NAME;
    }
    if (home != nullptr && home[0] == '/')
    {
        return std::string(home) + "/.local/share/" + SAVE_FOLDER_NAME;
    }
    return "save";
}

bool LaunchOptions::Parse(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const char* arg = argv[i];
        const Option* option = FindOption(arg);
        if (option == nullptr || (option->value != nullptr && i + 1 >= argc))
        {
            std::fprintf(stderr, "unknown or incomplete argument \"%s\"\n", arg);
            PointToHelp(argv[0]);
            return false;
        }
        const char* value = option->value != nullptr ? argv[++i] : nullptr;
        if (!option->read(*this, value))
        {
            std::fprintf(stderr, "%s needs %s, not \"%s\"\n", option->name, option->needs, value);
            PointToHelp(argv[0]);
            return false;
        }
        if (Help)
        {
            // The caller prints the usage: the rest is not read.
            return true;
        }
    }
    if (!Screenshot.empty() && Frames < 0 && !Control)
    {
        std::fprintf(stderr,
                     "--screenshot is taken after the last of --frames N or at each shot of "
                     "--control\n");
        PointToHelp(argv[0]);
        return false;
    }
    if (FixedStepMs != 0 && Debugger)
    {
        // The debugger's waits are bounded by time, which a fixed-step run moves only between
        // frames.
        std::fprintf(stderr, "--fixed-step and --debugger do not go together\n");
        PointToHelp(argv[0]);
        return false;
    }
    if (SaveDir.empty())
    {
        SaveDir = DefaultSaveDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    }
    return true;
}
