#include "LaunchOptions.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace
{

constexpr const char* SAVE_FOLDER_NAME = "thornreach2";
/// The longest fixed frame: a second.
constexpr std::uint32_t MAX_FIXED_STEP_MS = 1000;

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
bool ReadKeys(const char* text, std::vector<LaunchOptions::InjectedKey>& keys)
{
    return ReadFrameList(
        text, keys,
        [](const char* code, const char* end, LaunchOptions::InjectedKey& key)
        {
            const bool hex = end - code > 2 && code[0] == '0' && (code[1] == 'x' || code[1] == 'X');
            const auto [codeEnd, codeError] =
                std::from_chars(hex ? code + 2 : code, end, key.KeyCode, hex ? 16 : 10);
            return codeError == std::errc() && codeEnd == end && code != end;
        });
}

/// "FRAME:X:Y[,FRAME:X:Y...]" with decimal window points, neither negative.
bool ReadTaps(const char* text, std::vector<LaunchOptions::InjectedTap>& taps)
{
    return ReadFrameList(
        text, taps,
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

}  // namespace

void LaunchOptions::PrintUsage(std::FILE* out, const char* program)
{
    std::fprintf(
        out,
        "usage: %s [options]\n"
        "  --headless               no window: draw into an offscreen GL context, no input\n"
        "  --driver es1|es2         the OpenGL ES version to draw with (default: es2, falling\n"
        "                           back to es1 when the machine has no ES 2.0)\n"
        "  --frames N               quit after N frames (30 a second); default: run until\n"
        "                           the window closes or Ctrl+C\n"
        "  --data DIR               the game's data bundle (default: the executable's folder)\n"
        "  --save-dir DIR           where saves and settings go, created when missing\n"
        "                           (default: $XDG_DATA_HOME/thornreach2)\n"
        "  --screenshot FILE.tga    write the screen after the last of --frames N (and\n"
        "                           after each \"shot\" of --control)\n"
        "  --startup-screenshot FILE.tga\n"
        "                           write the last frame of the start-up screen\n"
        "  --scene FILE.bdae        show this scene file of the bundle instead of the game\n"
        "  --level FILE             start this level file of the bundle once the game is up,\n"
        "                           with the folder's LevelConfig.xml (developer data)\n"
        "  --class ROW              the hero of a new game: its character-table row\n"
        "                           (KnightPlayerBase, MagePlayerBase, RoguePlayerBase)\n"
        "  --seed N                 every random seed of the run is N (0 to 4294967295)\n"
        "                           instead of the real time\n"
        "  --fixed-step MS          every frame lasts MS milliseconds (1 to 1000) for the\n"
        "                           game and the engine, whatever the machine's pace; frames\n"
        "                           never wait on the wall clock (but keep its pace while a\n"
        "                           browser's page is open), and the summary's\n"
        "                           milliseconds are the game's\n"
        "  --keys F:KEY[,F:KEY...]  press and release engine key code KEY (decimal or 0x..)\n"
        "                           before frame F (0 the first), as a window key would\n"
        "  --taps F:X:Y[,F:X:Y...]  tap the window at point (X, Y) as the mouse's touch\n"
        "                           would: down before frame F, up before frame F+1\n"
        "  --control                read commands from standard input, one a line (tap X Y,\n"
        "                           key CODE, text STRING, shot, quit), and write\n"
        "                           \"state: NAME\" to stderr whenever the state shown\n"
        "                           changes; information lines are logged too. With\n"
        "                           --fixed-step the run waits before each frame until\n"
        "                           \"step N\" lets N frames run, and writes \"waiting\n"
        "                           before frame F\" when it does\n"
        "  --launch-payload FILE    start as if launched by a notification (a JSON file)\n"
        "  --service-host HOST      the online service's host for the internet test\n"
        "  --service-port PORT      its TCP port (no host: never online)\n"
        "  --wifi-interface NAME    the network interface of the Wi-Fi test\n"
        "  --peer-hub PATH          the peer hub (a socket of this user) standing in for the\n"
        "                           radio of Bluetooth play; none: Bluetooth is off\n"
        "  --portal-host URL        the social portal's pages (http://127.0.0.1:PORT only)\n"
        "  --portal-browser PATH    the Chromium program the portal runs in (default: chromium)\n"
        "  --open-portal F          open the social portal before frame F, as its menu does\n"
        "  --portal-leaderboard     the portal opened by --open-portal opens on its leaderboard\n"
        "                           view, as the menus' leaderboard button asks\n"
        "  --promotion-host URL     the cross-promotion service (http://127.0.0.1:PORT only);\n"
        "                           none: no catalogue update, link request or install report\n"
        "  --install-report         send the install report to the promotion host (off)\n"
        "  --open-promotion F       open the cross-promotion page before frame F, as its menu\n"
        "                           button does\n"
        "  --request-link F         ask the promotion host for the social-network link before\n"
        "                           frame F and open it with xdg-open, as its menu button does\n"
        "  --debugger               let the remote debugger (tools/fxdbg) find and connect to\n"
        "                           the game: TCP ports 7940-7949 and discovery on 234.5.6.7\n"
        "  --debugger-address ADDR  the local IPv4 address it uses (default: 127.0.0.1)\n"
        "  --sync-dir DIR           with --debugger: the folder the debugger may write\n"
        "                           synchronised files into (nothing outside it)\n"
        "  --help                   print this text and exit\n"
        "A headless run ends with one line on stderr: frames, milliseconds and the game state.\n"
        "Exit status: 0 on success, 1 when the run fails, 2 on a bad command line.\n",
        program);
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
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)
        {
            Help = true;
            return true;
        }
        if (std::strcmp(arg, "--headless") == 0)
        {
            Headless = true;
        }
        else if (std::strcmp(arg, "--driver") == 0 && hasValue)
        {
            const char* value = argv[++i];
            if (std::strcmp(value, "es1") != 0 && std::strcmp(value, "es2") != 0)
            {
                std::fprintf(stderr, "--driver needs es1 or es2, not \"%s\"\n", value);
                PrintUsage(stderr, argv[0]);
                return false;
            }
            GlesVersion = value[2] - '0';
        }
        else if (std::strcmp(arg, "--frames") == 0 && hasValue)
        {
            const char* value = argv[++i];
            if (!ReadNumber(value, Frames) || Frames < 0)
            {
                std::fprintf(stderr, "--frames needs a count of frames, not \"%s\"\n", value);
                PrintUsage(stderr, argv[0]);
                return false;
            }
        }
        else if (std::strcmp(arg, "--seed") == 0 && hasValue)
        {
            const char* value = argv[++i];
            std::uint32_t seed = 0;
            if (!ReadNumber(value, seed))
            {
                std::fprintf(stderr, "--seed needs a number from 0 to 4294967295, not \"%s\"\n",
                             value);
                PrintUsage(stderr, argv[0]);
                return false;
            }
            Seed = seed;
        }
        else if (std::strcmp(arg, "--fixed-step") == 0 && hasValue)
        {
            const char* value = argv[++i];
            if (!ReadNumber(value, FixedStepMs) || FixedStepMs == 0 ||
                FixedStepMs > MAX_FIXED_STEP_MS)
            {
                std::fprintf(stderr, "--fixed-step needs milliseconds from 1 to 1000, not \"%s\"\n",
                             value);
                PrintUsage(stderr, argv[0]);
                return false;
            }
        }
        else if (std::strcmp(arg, "--open-portal") == 0 && hasValue)
        {
            const char* value = argv[++i];
            if (!ReadNumber(value, OpenPortalFrame) || OpenPortalFrame < 0)
            {
                std::fprintf(stderr, "--open-portal needs a frame number, not \"%s\"\n", value);
                PrintUsage(stderr, argv[0]);
                return false;
            }
        }
        else if (std::strcmp(arg, "--portal-host") == 0 && hasValue)
        {
            PortalHost = argv[++i];
        }
        else if (std::strcmp(arg, "--portal-browser") == 0 && hasValue)
        {
            PortalBrowser = argv[++i];
        }
        else if (std::strcmp(arg, "--service-port") == 0 && hasValue)
        {
            const char* value = argv[++i];
            if (!ReadNumber(value, ServicePort) || ServicePort == 0)
            {
                std::fprintf(stderr, "--service-port needs a TCP port, not \"%s\"\n", value);
                PrintUsage(stderr, argv[0]);
                return false;
            }
        }
        else if (std::strcmp(arg, "--data") == 0 && hasValue)
        {
            DataDir = argv[++i];
        }
        else if (std::strcmp(arg, "--save-dir") == 0 && hasValue)
        {
            SaveDir = argv[++i];
        }
        else if (std::strcmp(arg, "--launch-payload") == 0 && hasValue)
        {
            LaunchPayload = argv[++i];
        }
        else if (std::strcmp(arg, "--service-host") == 0 && hasValue)
        {
            ServiceHost = argv[++i];
        }
        else if (std::strcmp(arg, "--wifi-interface") == 0 && hasValue)
        {
            WifiInterface = argv[++i];
        }
        else if (std::strcmp(arg, "--peer-hub") == 0 && hasValue)
        {
            PeerHub = argv[++i];
        }
        else if (std::strcmp(arg, "--screenshot") == 0 && hasValue)
        {
            Screenshot = argv[++i];
        }
        else if (std::strcmp(arg, "--startup-screenshot") == 0 && hasValue)
        {
            StartupScreenshot = argv[++i];
        }
        else if (std::strcmp(arg, "--debugger") == 0)
        {
            Debugger = true;
        }
        else if (std::strcmp(arg, "--debugger-address") == 0 && hasValue)
        {
            DebuggerAddress = argv[++i];
        }
        else if (std::strcmp(arg, "--sync-dir") == 0 && hasValue)
        {
            SyncDir = argv[++i];
        }
        else if (std::strcmp(arg, "--scene") == 0 && hasValue)
        {
            Scene = argv[++i];
        }
        else if (std::strcmp(arg, "--level") == 0 && hasValue)
        {
            Level = argv[++i];
        }
        else if (std::strcmp(arg, "--class") == 0 && hasValue)
        {
            PlayerClass = argv[++i];
        }
        else if (std::strcmp(arg, "--taps") == 0 && hasValue)
        {
            const char* value = argv[++i];
            if (!ReadTaps(value, Taps))
            {
                std::fprintf(stderr, "--taps needs FRAME:X:Y triples split by commas, not \"%s\"\n",
                             value);
                PrintUsage(stderr, argv[0]);
                return false;
            }
        }
        else if (std::strcmp(arg, "--promotion-host") == 0 && hasValue)
        {
            PromotionHost = argv[++i];
        }
        else if (std::strcmp(arg, "--portal-leaderboard") == 0)
        {
            PortalLeaderboard = true;
        }
        else if (std::strcmp(arg, "--control") == 0)
        {
            Control = true;
        }
        else if (std::strcmp(arg, "--install-report") == 0)
        {
            InstallReport = true;
        }
        else if (std::strcmp(arg, "--request-link") == 0 && hasValue)
        {
            const char* value = argv[++i];
            if (!ReadNumber(value, RequestLinkFrame) || RequestLinkFrame < 0)
            {
                std::fprintf(stderr, "--request-link needs a frame number, not \"%s\"\n", value);
                PrintUsage(stderr, argv[0]);
                return false;
            }
        }
        else if (std::strcmp(arg, "--open-promotion") == 0 && hasValue)
        {
            const char* value = argv[++i];
            if (!ReadNumber(value, OpenPromotionFrame) || OpenPromotionFrame < 0)
            {
                std::fprintf(stderr, "--open-promotion needs a frame number, not \"%s\"\n", value);
                PrintUsage(stderr, argv[0]);
                return false;
            }
        }
        else if (std::strcmp(arg, "--keys") == 0 && hasValue)
        {
            const char* value = argv[++i];
            if (!ReadKeys(value, Keys))
            {
                std::fprintf(stderr, "--keys needs FRAME:KEY pairs split by commas, not \"%s\"\n",
                             value);
                PrintUsage(stderr, argv[0]);
                return false;
            }
        }
        else
        {
            std::fprintf(stderr, "unknown or incomplete argument \"%s\"\n", arg);
            PrintUsage(stderr, argv[0]);
            return false;
        }
    }
    if (!Screenshot.empty() && Frames < 0)
    {
        std::fprintf(stderr, "--screenshot is taken after the last of --frames N\n");
        PrintUsage(stderr, argv[0]);
        return false;
    }
    if (FixedStepMs != 0 && Debugger)
    {
        // The debugger's waits are bounded by time, which a fixed-step run moves only between
        // frames.
        std::fprintf(stderr, "--fixed-step and --debugger do not go together\n");
        PrintUsage(stderr, argv[0]);
        return false;
    }
    if (SaveDir.empty())
    {
        SaveDir = DefaultSaveDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    }
    return true;
}
