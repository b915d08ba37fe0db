// fxdbg: the command-line client of the engine's remote debugger.
#include "Commands.h"

#include "fxdbg/Connection.h"
#include "fxdbg/Decode.h"
#include "fxdbg/Discovery.h"
#include "fxdbg/FrameImage.h"
#include "fxdbg/Profiler.h"

#include <charconv>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>

namespace
{

constexpr int DEFAULT_PORT = 7940;
constexpr int DEFAULT_TIMEOUT_MS = 2000;

void printUsage(std::FILE* out)
{
    std::fputs(
        "usage: fxdbg [--host ADDR] [--port N] [--timeout MS] COMMAND\n"
        "  discover [--interface ADDR]  find running games by multicast from ADDR's\n"
        "                               interface (default 127.0.0.1); prints each answer\n"
        "  info                         print the game's device text\n"
        "  time                         print the game's clock (seconds since 1970)\n"
        "  capture [--duration MS]      record every frame for MS (default 1000) and print\n"
        "                               them as Chrome trace JSON\n"
        "  break KIND [FILE.png [DIR]]  stop the game at the next event of KIND (0 scope,\n"
        "                               1 run, 2 clear, 3 swap, 4 draw, ...), print the\n"
        "                               frame's events so far, save the stopped frame's\n"
        "                               image (upright, as the player saw it) to FILE.png\n"
        "                               when named, the draw's mesh (mesh.obj) and render\n"
        "                               states (*.xml) into DIR (created when missing)\n"
        "                               when named, and resume it\n"
        "  buffers                      list the game's GPU buffers\n"
        "  scene [UID FILE.xml]         print the scene tree, or save the attributes of the\n"
        "                               node UID to FILE.xml\n"
        "  files                        list the cached scene files with their sizes\n"
        "  renderers [ID FILE.xml]      list the material renderers, or save the attributes\n"
        "                               of renderer ID to FILE.xml\n"
        "  textures [DIR]               list the textures, saving their thumbnails into DIR\n"
        "                               as ID.png when named\n"
        "  mipmap ID LEVEL FILE.png     save mip level LEVEL of texture ID\n"
        "  override ID MODE             draw texture ID as itself (0), as a texture whose mip\n"
        "                               levels show their number (1), or as the 1x1 texture (2)\n"
        "  raw TYPE HEX                 send a request of TYPE with the payload HEX and print\n"
        "                               every message that arrives within the time-out\n"
        "  tweak                        list the game's tweakables and their variables\n"
        "  tweak get NAME               print the current values of tweakable NAME\n"
        "  tweak set NAME VAR VALUE     set variable VAR of tweakable NAME, print the values\n"
        "  mem                          print the memory monitor's contexts and sums\n"
        "  sync list                    print the game's synchronised files\n"
        "  sync push LOCAL REMOTE       copy file LOCAL to REMOTE under the synchronised folder\n"
        "  sync mkdir REMOTE            make folder REMOTE under the synchronised folder\n"
        "  sync rm REMOTE               remove REMOTE under the synchronised folder\n"
        "Defaults: --host 127.0.0.1 --port 7940 --timeout 2000.\n"
        "Exit status: 0 on success, 1 when the game does not answer, 2 on a bad command line.\n",
        out);
}

bool readInt(const char* text, int& value)
{
    const char* end = text + std::strlen(text);
    const auto [ptr, error] = std::from_chars(text, end, value);
    return error == std::errc() && ptr == end && value >= 0;
}

struct Options
{
    std::string host = "127.0.0.1";
    std::string interfaceAddress = "127.0.0.1";
    int port = DEFAULT_PORT;
    int timeoutMs = DEFAULT_TIMEOUT_MS;
    int durationMs = 1000;
    std::string command;
    std::vector<std::string> arguments;
};

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const char* arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (std::strcmp(arg, "--host") == 0 && value != nullptr)
        {
            options.host = value;
        }
        else if (std::strcmp(arg, "--interface") == 0 && value != nullptr)
        {
            options.interfaceAddress = value;
        }
        else if (std::strcmp(arg, "--port") == 0 && value != nullptr)
        {
            if (!readInt(value, options.port))
            {
                return false;
            }
        }
        else if (std::strcmp(arg, "--timeout") == 0 && value != nullptr)
        {
            if (!readInt(value, options.timeoutMs))
            {
                return false;
            }
        }
        else if (std::strcmp(arg, "--duration") == 0 && value != nullptr)
        {
            if (!readInt(value, options.durationMs))
            {
                return false;
            }
        }
        else if (arg[0] != '-' || (!options.command.empty() && arg[1] == '\0'))
        {
            // The command, then its own arguments.
            (options.command.empty() ? options.command : options.arguments.emplace_back()) = arg;
            continue;
        }
        else
        {
            return false;
        }
        ++i;
    }
    return !options.command.empty();
}

/// The number of arguments each command takes: at least, at most.
bool argumentsFit(const Options& options)
{
    static const std::map<std::string, std::pair<std::size_t, std::size_t>> COUNTS = {
        {"discover", {0, 0}},  {"info", {0, 0}},     {"time", {0, 0}},   {"capture", {0, 0}},
        {"break", {1, 3}},     {"raw", {2, 2}},      {"tweak", {0, 4}},  {"mem", {0, 0}},
        {"sync", {1, 3}},      {"buffers", {0, 0}},  {"files", {0, 0}},  {"scene", {0, 2}},
        {"renderers", {0, 2}}, {"textures", {0, 1}}, {"mipmap", {3, 3}}, {"override", {2, 2}}};
    const auto found = COUNTS.find(options.command);
    return found != COUNTS.end() && options.arguments.size() >= found->second.first &&
           options.arguments.size() <= found->second.second;
}

int discoverGames(const Options& options)
{
    std::vector<fxdbg::DiscoveredGame> games;
    if (!fxdbg::discover(options.interfaceAddress, options.timeoutMs, games))
    {
        return 1;
    }
    for (const fxdbg::DiscoveredGame& game : games)
    {
        std::printf("game at %s\n%s", game.address.c_str(), game.deviceText.c_str());
    }
    if (games.empty())
    {
        std::fprintf(stderr, "fxdbg: no game answered within %d ms\n", options.timeoutMs);
        return 1;
    }
    return 0;
}

/// Sends one request and prints the decoded answer.
int ask(fxdbg::Connection& connection, const Options& options)
{
    fxdbg::Message answer;
    if (options.command == "info")
    {
        std::string text;
        if (!connection.send(fxdbg::GET_DEVICE_INFO, {}) ||
            !connection.receiveType(fxdbg::DEVICE_INFO, answer, options.timeoutMs) ||
            !fxdbg::decodeDeviceInfo(answer, text))
        {
            std::fprintf(stderr, "fxdbg: no device text came back\n");
            return 1;
        }
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    std::int64_t seconds = 0;
    if (!connection.send(fxdbg::GET_TIME, {}) ||
        !connection.receiveType(fxdbg::TIME, answer, options.timeoutMs) ||
        !fxdbg::decodeTime(answer, seconds))
    {
        std::fprintf(stderr, "fxdbg: no time came back\n");
        return 1;
    }
    std::printf("%" PRId64 "\n", seconds);
    return 0;
}

int capture(fxdbg::Connection& connection, const Options& options)
{
    if (!connection.send(fxdbg::START_CAPTURE, {}))
    {
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(options.durationMs));
    fxdbg::Message message;
    std::vector<std::vector<fxdbg::ProfilerEvent>> frames;
    if (!connection.send(fxdbg::STOP_CAPTURE, {}) ||
        !connection.receiveType(fxdbg::PROFILER_EVENTS, message, options.timeoutMs) ||
        !fxdbg::decodeProfilerEvents(message, frames))
    {
        std::fprintf(stderr, "fxdbg: no capture came back\n");
        return 1;
    }
    std::fputs(fxdbg::chromeTrace(frames).c_str(), stdout);
    return 0;
}

int breakAt(fxdbg::Connection& connection, const Options& options)
{
    int kind = 0;
    if (!readInt(options.arguments[0].c_str(), kind) || kind > 15)
    {
        std::fprintf(stderr, "fxdbg: break needs an event kind from 0 to 15\n");
        return 2;
    }
    std::vector<std::uint8_t> kinds(16, 0);
    kinds[static_cast<std::size_t>(kind)] = 1;
    fxdbg::Message message;
    fxdbg::BreakpointHit hit;
    std::vector<fxdbg::Message> records;
    const bool stopped = connection.send(fxdbg::SET_PROFILING, fxdbg::u32Payload({1, 0, 0, 0})) &&
                         connection.send(fxdbg::SET_EVENT_BREAKPOINTS, kinds) &&
                         fxdbg::receiveHit(connection, options.timeoutMs, records, message) &&
                         fxdbg::decodeBreakpointHit(message, hit);
    // Both images follow the report: the time from it to the depth image is their transfer.
    const auto reported = std::chrono::steady_clock::now();
    // The stopped frame's colour image follows the report, before the game is resumed.
    fxdbg::FrameImage image;
    const bool wanted = stopped && options.arguments.size() >= 2;
    const bool colour =
        !wanted || (connection.receiveType(fxdbg::COLOR_BUFFER, message, options.timeoutMs) &&
                    fxdbg::decodeColorBuffer(message, image));
    // Its depth image follows when the game can read depth back.
    std::uint32_t depthWidth = 0;
    std::uint32_t depthHeight = 0;
    const bool depth = colour && !image.rgba.empty() &&
                       connection.receiveType(fxdbg::DEPTH_BUFFER, message, options.timeoutMs) &&
                       fxdbg::decodeDepthBuffer(message, depthWidth, depthHeight);
    const auto received = std::chrono::steady_clock::now();
    const bool saved = colour && (!wanted || fxdbg::writePng(options.arguments[1], image));
    const bool recordsSaved = !stopped || options.arguments.size() < 3 ||
                              fxdbg::saveStopRecords(options.arguments[2], records);
    // Whatever happened, the game must not stay stopped.
    const bool resumed =
        connection.send(fxdbg::SET_EVENT_BREAKPOINTS, std::vector<std::uint8_t>(16, 0)) &&
        connection.send(fxdbg::RESUME, {}) &&
        connection.send(fxdbg::SET_PROFILING, fxdbg::u32Payload({0, 0, 0, 0}));
    if (!stopped)
    {
        std::fprintf(stderr, "fxdbg: the game did not stop at an event of kind %d\n", kind);
        return 1;
    }
    const fxdbg::ProfilerEvent& at = hit.events[hit.eventIndex];
    std::printf("stopped at event %u \"%s\" (%u draws so far)\n", hit.eventIndex, at.name.c_str(),
                hit.drawCount);
    if (!saved)
    {
        std::fprintf(stderr, "fxdbg: the stopped frame's image was not saved\n");
        return 1;
    }
    if (!image.rgba.empty())
    {
        std::printf("frame %ux%u saved to %s\n", image.width, image.height,
                    options.arguments[1].c_str());
    }
    if (depth)
    {
        std::printf("depth %ux%u\n", depthWidth, depthHeight);
        std::printf("colour and depth images received in %.1f ms\n",
                    std::chrono::duration<double, std::milli>(received - reported).count());
    }
    if (!recordsSaved)
    {
        return 1;
    }
    for (const fxdbg::ProfilerEvent& event : hit.events)
    {
        std::printf("%*s%s %" PRIu64 " us\n", static_cast<int>(2 * event.depth), "",
                    event.name.c_str(), event.end - event.begin);
    }
    return resumed ? 0 : 1;
}

int sendRaw(fxdbg::Connection& connection, const Options& options)
{
    int type = 0;
    std::vector<std::uint8_t> payload;
    if (!readInt(options.arguments[0].c_str(), type) ||
        !fxdbg::parseHex(options.arguments[1], payload))
    {
        std::fprintf(stderr, "fxdbg: raw needs a decimal type and an even count of hex digits\n");
        return 2;
    }
    if (!connection.send(static_cast<std::uint32_t>(type), payload))
    {
        return 1;
    }
    // Periodic replies (counters, log lines) could keep coming for ever: the time-out bounds
    // the whole listening, not each message.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeoutMs);
    fxdbg::Message message;
    for (auto left = std::chrono::milliseconds(options.timeoutMs);
         left.count() > 0 && connection.receive(message, static_cast<int>(left.count()));
         left = std::chrono::duration_cast<std::chrono::milliseconds>(
             deadline - std::chrono::steady_clock::now()))
    {
        std::printf("%u %zu %s\n", message.type, message.payload.size(),
                    fxdbg::formatHex(message.payload).c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options) || !argumentsFit(options))
    {
        printUsage(stderr);
        return 2;
    }
    if (options.command == "discover")
    {
        return discoverGames(options);
    }
    const std::unique_ptr<fxdbg::Connection> connection =
        fxdbg::Connection::open(options.host, options.port, options.timeoutMs);
    if (connection == nullptr)
    {
        return 1;
    }
    if (options.command == "capture")
    {
        return capture(*connection, options);
    }
    if (options.command == "break")
    {
        return breakAt(*connection, options);
    }
    if (options.command == "tweak")
    {
        return fxdbg::runTweak(*connection, options.arguments, options.timeoutMs);
    }
    if (options.command == "textures")
    {
        return fxdbg::runTextures(*connection, options.arguments, options.timeoutMs);
    }
    if (options.command == "mipmap")
    {
        return fxdbg::runMipmap(*connection, options.arguments, options.timeoutMs);
    }
    if (options.command == "override")
    {
        return fxdbg::runOverride(*connection, options.arguments);
    }
    if (options.command == "scene")
    {
        return fxdbg::runScene(*connection, options.arguments, options.timeoutMs);
    }
    if (options.command == "files")
    {
        return fxdbg::runFiles(*connection, options.timeoutMs);
    }
    if (options.command == "renderers")
    {
        return fxdbg::runRenderers(*connection, options.arguments, options.timeoutMs);
    }
    if (options.command == "buffers")
    {
        return fxdbg::runBuffers(*connection, options.timeoutMs);
    }
    if (options.command == "mem")
    {
        return fxdbg::runMem(*connection, options.timeoutMs);
    }
    if (options.command == "sync")
    {
        return fxdbg::runSync(*connection, options.arguments, options.timeoutMs);
    }
    return options.command == "raw" ? sendRaw(*connection, options) : ask(*connection, options);
}
