// The debugger's connection as a client sees it, through the project's own client library:
// each test runs in a network namespace of its own, so the fixed ports and the discovery group
// never meet another process. The debugger is served from the test's thread, frame by frame,
// while the client waits on a second thread.
#include "ferrix/IDevice.h"
#include "ferrix/ILogger.h"
#include "ferrix/SCreationParameters.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/IRenderTarget.h"
#include "ferrix/video/IVideoDriver.h"
#include "support/BlockedTime.h"
#include "support/CapturingLogger.h"
#include "support/DebuggerSession.h"
#include "support/HostChecks.h"
#include "support/MemoryLimitedChild.h"
#include "support/NetNamespace.h"

#include "fxdbg/Connection.h"
#include "fxdbg/Decode.h"
#include "fxdbg/Discovery.h"
#include "fxdbg/Profiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <future>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using namespace debugger_session;
using Bytes = std::vector<std::uint8_t>;

/// Loopback carries the discovery group inside the namespace.
bool enableMulticast()
{
    return RunCommand("ip link set lo multicast on && ip route add 224.0.0.0/4 dev lo");
}

/// A TCP socket listening on the loopback port, held until the object goes.
struct PortBlocker
{
    explicit PortBlocker(int port) : fd(socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ok = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
             listen(fd, 1) == 0;
    }
    ~PortBlocker() { close(fd); }
    int fd;
    bool ok = false;
};

/// The games that answer one discovery request within its 300 ms window: enough to show that
/// none answers.
std::vector<fxdbg::DiscoveredGame> discover(CDebugger& debugger)
{
    // A frame first: discovery reopens in the first frame after a client left.
    debugger.update();
    return whileServing(debugger,
                        []
                        {
                            std::vector<fxdbg::DiscoveredGame> games;
                            (void)fxdbg::discover(LOOPBACK, 300, games);
                            return games;
                        });
}

/// The games that answer discovery, once one has: a request not answered within its window is
/// sent again, since a loaded machine may hold the serving frames back beyond one window. A game
/// that never answers is waited for ARRIVAL_MS.
std::vector<fxdbg::DiscoveredGame> answeredDiscovery(CDebugger& debugger)
{
    std::vector<fxdbg::DiscoveredGame> games;
    (void)waitUntil(
        [&]
        {
            games = discover(debugger);
            return !games.empty();
        });
    return games;
}

TEST(CDebugger_networkTest, OffUnlessAnAddressIsNamed)
{
    const int result = RunInNetworkNamespace(
        []
        {
            Checks check;
            check(enableMulticast(), "multicast on loopback");
            const auto device = createDevice(nullptr);
            CDebugger& debugger = *device->getDebugger();
            check(debugger.getListenPort() == 0, "no port is opened");
            check(fxdbg::Connection::open(LOOPBACK, 7940, 200) == nullptr, "nobody listens");
            check(discover(debugger).empty(), "discovery is not answered");
            return check.Result();
        });
    ExpectHostsSucceeded(result);
}

TEST(CDebugger_networkTest, AnswersDiscoveryInfoAndTime)
{
    const int result = RunInNetworkNamespace(
        []
        {
            Checks check;
            check(enableMulticast(), "multicast on loopback");
            const auto device = createDevice(LOOPBACK);
            CDebugger& debugger = *device->getDebugger();
            check(debugger.getListenPort() == 7940, "the first port is taken");

            const std::vector<fxdbg::DiscoveredGame> games = answeredDiscovery(debugger);
            check(games.size() == 1, "one game answers discovery");
            const auto fields = fxdbg::parseDeviceText(games.empty() ? "" : games[0].deviceText);
            check(games.size() == 1 && games[0].address == LOOPBACK, "from loopback");
            check(fields.count("host") && fields.at("host").ends_with(":7940"),
                  "the device text names the port");
            check(fields.count("version") && fields.at("version") == "0.1.0.2", "version");
            check(fields.count("identifier") && fields.at("identifier") == "TR IPHONE",
                  "identifier");
            check(fields.count("os") && !fields.at("os").empty(), "the system's name");

            check(fxdbg::Connection::open("127.0.0.2", 7940, 200) == nullptr,
                  "another loopback address of the machine is not listened on");
            auto connection = fxdbg::Connection::open(LOOPBACK, 7940, ANSWER_MS);
            check(connection != nullptr, "connects");
            if (connection == nullptr)
            {
                return check.Result();
            }
            fxdbg::Message answer;
            std::string text;
            check(ask(debugger, *connection, fxdbg::GET_DEVICE_INFO, fxdbg::DEVICE_INFO, answer) &&
                      fxdbg::decodeDeviceInfo(answer, text),
                  "request 33 is answered with the device text");
            check(!games.empty() && text == games[0].deviceText, "the same text as discovery");
            check(debugger.isConnected(), "the client is connected");
            check(discover(debugger).empty(), "discovery stops while a client is connected");

            std::int64_t seconds = 0;
            check(ask(debugger, *connection, fxdbg::GET_TIME, fxdbg::TIME, answer) &&
                      fxdbg::decodeTime(answer, seconds),
                  "request 34 is answered with the time");
            check(std::llabs(seconds - static_cast<std::int64_t>(std::time(nullptr))) < 5,
                  "the game's clock");

            connection.reset();
            check(serveUntil(debugger, [&] { return !debugger.isConnected(); }),
                  "a closed client is dropped");
            check(answeredDiscovery(debugger).size() == 1, "discovery resumes");
            return check.Result();
        });
    ExpectHostsSucceeded(result);
}

TEST(CDebugger_networkTest, BusyPortsMoveOnOrLeaveNothingToConnectTo)
{
    const int result = RunInNetworkNamespace(
        []
        {
            Checks check;
            check(enableMulticast(), "multicast on loopback");
            {
                const PortBlocker first(7940);
                const auto device = createDevice(LOOPBACK);
                check(first.ok && device->getDebugger()->getListenPort() == 7941,
                      "7940 busy gives 7941");
            }
            std::vector<std::unique_ptr<PortBlocker>> blockers;
            for (int port = 7940; port < 7950; ++port)
            {
                blockers.push_back(std::make_unique<PortBlocker>(port));
            }
            testing_support::CapturingLogger log;
            const auto device = createDevice(LOOPBACK);
            CDebugger& debugger = *device->getDebugger();
            check(debugger.getListenPort() == 0, "no port is free");
            check(log.text().find("7940 to 7949 on 127.0.0.1 are all taken") != std::string::npos,
                  "the log says so");
            const std::vector<fxdbg::DiscoveredGame> games = answeredDiscovery(debugger);
            check(games.size() == 1 && games[0].deviceText.find(":7949\n") != std::string::npos,
                  "discovery reports the last port tried");
            auto connection = fxdbg::Connection::open(LOOPBACK, 7949, ANSWER_MS);
            for (int frame = 0; frame < 10; ++frame)
            {
                debugger.update();
            }
            check(!debugger.isConnected(), "nothing is accepted");
            return check.Result();
        });
    ExpectHostsSucceeded(result);
}

std::vector<std::uint8_t> frame(std::uint32_t length, std::uint32_t type, const Bytes& payload)
{
    Bytes bytes;
    for (const std::uint32_t value : {length, type})
    {
        for (int i = 0; i < 4; ++i)
        {
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

TEST(CDebugger_networkTest, GamesShareDiscoveryAndUnusableSetUpsAreLoggedOnce)
{
    const int result = RunInNetworkNamespace(
        []
        {
            Checks check;
            check(enableMulticast(), "multicast on loopback");
            {
                // A program that holds the discovery port without sharing it: discovery cannot
                // be set up, frame after frame, until it lets go.
                const int holder = socket(AF_INET, SOCK_DGRAM, 0);
                sockaddr_in group{};
                group.sin_family = AF_INET;
                group.sin_port = htons(4567);
                group.sin_addr.s_addr = inet_addr("234.5.6.7");
                check(bind(holder, reinterpret_cast<const sockaddr*>(&group), sizeof(group)) == 0,
                      "the discovery port is held");
                testing_support::CapturingLogger log;
                const auto device = createDevice(LOOPBACK);
                for (int frame = 0; frame < 20; ++frame)
                {
                    device->getDebugger()->update();
                }
                close(holder);
                device->getDebugger()->update();
                std::size_t lines = 0;
                for (const auto& line : log.lines)
                {
                    lines += line.text.find("discovery is not answered") != std::string::npos;
                }
                check(lines == 1, "a failing discovery set-up is logged once");
                check(log.text().find("discovery is answered again") != std::string::npos,
                      "and its recovery");
            }
            const auto first = createDevice(LOOPBACK);
            const auto second = createDevice(LOOPBACK);
            check(second->getDebugger()->getListenPort() == 7941, "the second game on 7941");
            std::vector<fxdbg::DiscoveredGame> games = whileRunning(
                [&]
                {
                    first->getDebugger()->update();
                    second->getDebugger()->update();
                },
                []
                {
                    std::vector<fxdbg::DiscoveredGame> found;
                    (void)fxdbg::discover(LOOPBACK, 300, found);
                    return found;
                });
            std::vector<std::string> ports;
            for (const fxdbg::DiscoveredGame& game : games)
            {
                ports.push_back(fxdbg::parseDeviceText(game.deviceText)["host"]);
                ports.back().erase(0, ports.back().rfind(':'));
            }
            std::sort(ports.begin(), ports.end());
            check(ports == std::vector<std::string>{":7940", ":7941"}, "both games answer");

            // An address that is not this machine's, or no address at all, is refused once.
            for (const char* address : {"10.9.9.9", "not-an-address"})
            {
                testing_support::CapturingLogger log;
                const auto device = createDevice(address);
                check(device->getDebugger()->getListenPort() == 0, "nothing listens");
                check(log.text().find(std::string("cannot listen on ") + address) !=
                              std::string::npos &&
                          log.text().find("all taken") == std::string::npos,
                      (std::string("the log names the address ") + address).c_str());
            }
            return check.Result();
        });
    ExpectHostsSucceeded(result);
}

TEST(CDebugger_networkTest, CountersComeOncePerThirtyFrames)
{
    const int result = RunInNetworkNamespace(
        []
        {
            Checks check;
            const auto device = createDevice(LOOPBACK);
            CDebugger& debugger = *device->getDebugger();
            std::unique_ptr<fxdbg::Connection> client;
            check(connect(debugger, client), "connects");
            if (client == nullptr)
            {
                return check.Result();
            }
            fxdbg::Message answer;
            check(client->send(fxdbg::SET_COUNTERS, fxdbg::u32Payload({1})) &&
                      ask(debugger, *client, fxdbg::GET_TIME, fxdbg::TIME, answer),
                  "counters are switched on");
            std::vector<int> replyFrames;
            for (int frame = 1; frame <= 90; ++frame)
            {
                debugger.updateFrame();
                if (client->receive(answer, 20))
                {
                    check(answer.type == fxdbg::COUNTERS, "only counters arrive");
                    replyFrames.push_back(frame);
                }
            }
            check(replyFrames == std::vector<int>{30, 60, 90}, "one reply per 30 frames");
            return check.Result();
        });
    ExpectHostsSucceeded(result);
}

/// A raw client with a 4 KiB receive window, connected to the debugger on the loopback port;
/// its socket (a failure goes to check).
int ConnectWithSmallWindow(CDebugger& debugger, Checks& check)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const int window = 4096;
    (void)setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &window, sizeof(window));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(7940);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    check(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0,
          "connects");
    for (int frame = 0; frame < 100 && !debugger.isConnected(); ++frame)
    {
        debugger.update();
    }
    return fd;
}

TEST(CDebugger_networkTest, AClientThatStopsReadingIsDroppedWhileFramesGoOn)
{
    const int result = RunInNetworkNamespace(
        []
        {
            Checks check;
            testing_support::CapturingLogger log;
            const auto device = createDevice(LOOPBACK);
            CDebugger& debugger = *device->getDebugger();
            // A client with a small receive window that asks and asks and never reads.
            const int fd = ConnectWithSmallWindow(debugger, check);
            std::atomic<bool> stop = false;
            std::thread asker(
                [&]
                {
                    Bytes requests;
                    for (int i = 0; i < 512; ++i)
                    {
                        const Bytes one = frame(0, fxdbg::GET_DEVICE_INFO, {});
                        requests.insert(requests.end(), one.begin(), one.end());
                    }
                    while (!stop && send(fd, requests.data(), requests.size(), MSG_NOSIGNAL) > 0)
                    {
                    }
                });
            // A frame's wait is its time blocked, not its wall time, which a loaded machine
            // stretches by the time the frame waits for a processor.
            using Clock = std::chrono::steady_clock;
            const Clock::time_point start = Clock::now();
            Clock::duration longest{};
            int frames = 0;
            while (debugger.isConnected() && Clock::now() - start < std::chrono::seconds(30))
            {
                const testing_support::BlockedTime frameWait;
                debugger.updateFrame();
                debugger.update();
                longest = std::max<Clock::duration>(longest, frameWait.Elapsed());
                ++frames;
            }
            stop = true;
            shutdown(fd, SHUT_RDWR);
            asker.join();
            close(fd);
            check(!debugger.isConnected(), "the client is dropped");
            check(log.text().find("the client is not reading and is dropped") != std::string::npos,
                  "with a log line");
            check(longest < std::chrono::milliseconds(50), "no frame waits for the client");
            const int before = frames;
            for (int frame = 0; frame < 10; ++frame)
            {
                debugger.updateFrame();
                debugger.update();
                ++frames;
            }
            check(frames == before + 10 &&
                      debugger.getFrameCount() >= static_cast<ferrix::core::u32>(frames),
                  "frames go on");
            return check.Result();
        });
    ExpectHostsSucceeded(result);
}

// A client with a small window that reads slowly gets every answer whole: what its window did
// not take waits in its queue and goes out in the frames that follow.
TEST(CDebugger_networkTest, ASlowReaderGetsEveryAnswerWholeAcrossFrames)
{
    const int result = RunInNetworkNamespace(
        []
        {
            Checks check;
            const auto device = createDevice(LOOPBACK);
            CDebugger& debugger = *device->getDebugger();
            const int fd = ConnectWithSmallWindow(debugger, check);
            // Far more answers than the debugger's socket holds.
            constexpr int ASKED = 60000;
            Bytes requests;
            for (int i = 0; i < ASKED; ++i)
            {
                const Bytes one = frame(0, fxdbg::GET_DEVICE_INFO, {});
                requests.insert(requests.end(), one.begin(), one.end());
            }
            // The requests go out as the debugger takes them while the client reads nothing;
            // then the answers' bytes are read a window at a time between frames, until a second
            // brings nothing more.
            std::size_t sent = 0;
            for (int frame = 0; frame < 20000 && sent < requests.size(); ++frame)
            {
                const ssize_t out = send(fd, requests.data() + sent, requests.size() - sent,
                                         MSG_DONTWAIT | MSG_NOSIGNAL);
                sent += out > 0 ? static_cast<std::size_t>(out) : 0;
                debugger.updateFrame();
                debugger.update();
            }
            for (int frame = 0; frame < 100; ++frame)
            {
                debugger.updateFrame();
                debugger.update();
            }
            Bytes received;
            int quietFrames = 0;
            for (int frame = 0; frame < 20000 && quietFrames < 200; ++frame)
            {
                debugger.updateFrame();
                debugger.update();
                std::uint8_t piece[4096];
                const ssize_t got = recv(fd, piece, sizeof(piece), MSG_DONTWAIT);
                quietFrames = got > 0 ? 0 : quietFrames + 1;
                if (got > 0)
                {
                    received.insert(received.end(), piece, piece + got);
                }
                usleep(1000);
            }
            check(sent == requests.size(), "the requests are sent");
            close(fd);
            // Each answer is its header and the length it names; every one is whole.
            int answers = 0;
            std::size_t at = 0;
            while (at + 8 <= received.size())
            {
                std::uint32_t length = 0;
                for (int i = 0; i < 4; ++i)
                {
                    length |= static_cast<std::uint32_t>(received[at + i]) << (8 * i);
                }
                at += 8 + length;
                answers += at <= received.size() ? 1 : 0;
            }
            check(at == received.size(), "no answer is cut");
            check(answers >= ASKED, "every request is answered");
            return check.Result();
        });
    ExpectHostsSucceeded(result);
}

TEST(CDebugger_networkTest, AMessageSentInPiecesNeverHoldsTheFrame)
{
    const int result = RunInNetworkNamespace(
        []
        {
            Checks check;
            check(testing_support::LimitAddressSpaceGrowth(HOSTILE_INPUT_BUDGET),
                  "the memory limit is set");
            testing_support::CapturingLogger log;
            const auto device = createDevice(LOOPBACK);
            CDebugger& debugger = *device->getDebugger();
            std::unique_ptr<fxdbg::Connection> connection;
            check(connect(debugger, connection), "connects");
            if (connection == nullptr)
            {
                return check.Result();
            }
            using Clock = std::chrono::steady_clock;
            Clock::duration longest{};
            // Frames while the client sends nothing more: each must go on at once, never blocked
            // on the socket (the time a loaded machine keeps it from a processor is not counted).
            const auto frames = [&]
            {
                for (int index = 0; index < 20; ++index)
                {
                    const testing_support::BlockedTime frameWait;
                    debugger.update();
                    longest = std::max<Clock::duration>(longest, frameWait.Elapsed());
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            };
            // A time request cut after 7 of its 8 bytes, then after 4 and again: the pieces
            // are kept across frames and the request is answered once whole.
            for (const std::vector<std::size_t>& cuts :
                 {std::vector<std::size_t>{7, 8}, std::vector<std::size_t>{4, 8}})
            {
                const Bytes request = frame(0, fxdbg::GET_TIME, {});
                std::size_t sent = 0;
                for (const std::size_t cut : cuts)
                {
                    frames();
                    check(
                        connection->sendBytes(Bytes(request.begin() + sent, request.begin() + cut)),
                        "sends a piece");
                    sent = cut;
                }
                fxdbg::Message answer;
                check(whileServing(
                          debugger,
                          [&] { return connection->receiveType(fxdbg::TIME, answer, ARRIVAL_MS); }),
                      "the request sent in pieces is answered");
            }
            // 64 MiB announced and nothing sent: the frames go on, the client stays.
            check(connection->sendBytes(frame(64u << 20, fxdbg::GET_TIME, {})), "announces");
            frames();
            check(debugger.isConnected(), "a client whose message is still coming stays");
            check(longest < std::chrono::milliseconds(500), "no frame waits on the client");
            connection.reset();
            frames();
            check(!debugger.isConnected(), "a client that closes mid-message is dropped");
            check(log.text().find("closed in the middle of message type 34") != std::string::npos,
                  "with a log line");
            return check.Result();
        });
    ExpectHostsSucceeded(result);
}

// A client that asks far more than a frame can answer holds no frame longer than the
// debugger's budget: what it asked beyond that waits for the next frames.
TEST(CDebugger_networkTest, AClientAskingOverAndOverHoldsNoFrameBeyondItsBudget)
{
    const int result = RunInNetworkNamespace(
        []
        {
            Checks check;
            const auto device = createDevice(LOOPBACK);
            CDebugger& debugger = *device->getDebugger();
            std::unique_ptr<fxdbg::Connection> connection;
            check(connect(debugger, connection), "connects");
            if (connection == nullptr)
            {
                return check.Result();
            }
            Bytes requests;
            for (int i = 0; i < 100000; ++i)
            {
                const Bytes one = frame(0, fxdbg::GET_TIME, {});
                requests.insert(requests.end(), one.begin(), one.end());
            }
            std::atomic<bool> stop = false;
            std::thread reader(
                [&]
                {
                    fxdbg::Message answer;
                    while (!stop)
                    {
                        static_cast<void>(connection->receiveType(fxdbg::TIME, answer, 50));
                    }
                });
            std::atomic<bool> sent = false;
            std::thread sender(
                [&]
                {
                    check(connection->sendBytes(requests), "asks a hundred thousand times at once");
                    sent = true;
                });
            // A frame's time is its wall time less the time a loaded machine held it back.
            using Clock = std::chrono::steady_clock;
            Clock::duration longest{};
            for (int index = 0; index < 30; ++index)
            {
                // Between frames the client's requests pile up at the socket.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                const testing_support::UnheldTime frameTime;
                debugger.update();
                longest = std::max<Clock::duration>(longest, frameTime.Elapsed());
            }
            const Clock::time_point start = Clock::now();
            while (!sent && Clock::now() - start < std::chrono::seconds(30))
            {
                debugger.update();
            }
            sender.join();
            stop = true;
            reader.join();
            check(debugger.isConnected(), "the client stays");
            check(longest < std::chrono::milliseconds(25), "no frame is held past the budget");
            return check.Result();
        });
    ExpectHostsSucceeded(result);
}

TEST(CDebugger_networkTest, RefusesHostileInputAndKeepsServing)
{
    const int result = RunInNetworkNamespace(
        []
        {
            Checks check;
            check(testing_support::LimitAddressSpaceGrowth(HOSTILE_INPUT_BUDGET),
                  "the memory limit is set");
            check(enableMulticast(), "multicast on loopback");
            testing_support::CapturingLogger log;
            const auto device = createDevice(LOOPBACK);
            CDebugger& debugger = *device->getDebugger();
            struct Case
            {
                const char* what;
                Bytes bytes;
                const char* logged;
                bool dropsClient;
            };
            const std::vector<Case> cases = {
                {"zero-length request that needs fields", frame(0, 32, {}), "request 32 refused",
                 false},
                {"short request", frame(6, 22, {1, 0, 0, 0, 1, 0}), "request 22 refused", false},
                {"type above 40", frame(2, 41, {7, 7}), "unknown request type 41", false},
                {"renderer id beyond 16 bits", frame(4, 19, {3, 0, 1, 0}), "request 19 refused",
                 false},
                {"renderer request without its id", frame(0, 19, {}), "request 19 refused", false},
                {"node UID without its zero", frame(3, 2, {'a', 'b', 'c'}),
                 "the UID lacks its zero", false},
                {"text without its zero",
                 frame(35, 22, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   0,   0,  0,
                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 'a', 'b', 'c'}),
                 "lacks its terminating zero", false},
                {"oversized length", frame(0xFFFFFFF0u, 36, {1, 2, 3}), "announces", true},
                {"closed mid-message", frame(100, 36, {1, 2, 3, 4}),
                 "closed in the middle of message type 36", true},
            };
            for (const Case& c : cases)
            {
                log.lines.clear();
                auto connection = fxdbg::Connection::open(LOOPBACK, 7940, ANSWER_MS);
                check(connection != nullptr && connection->sendBytes(c.bytes), c.what);
                if (connection == nullptr)
                {
                    continue;
                }
                if (std::string(c.what) == "closed mid-message")
                {
                    connection.reset();
                }
                for (int frameIndex = 0; frameIndex < 20; ++frameIndex)
                {
                    debugger.update();
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                check(log.text().find(c.logged) != std::string::npos, c.what);
                check(debugger.isConnected() != c.dropsClient, c.what);
                if (connection != nullptr && c.dropsClient)
                {
                    check(connection->closedByPeer(ANSWER_MS), "the client sees the close");
                }
                if (connection != nullptr && !c.dropsClient)
                {
                    fxdbg::Message answer;
                    check(ask(debugger, *connection, fxdbg::GET_TIME, fxdbg::TIME, answer),
                          "the connection still serves");
                    connection.reset();
                    for (int frameIndex = 0; frameIndex < 20 && debugger.isConnected();
                         ++frameIndex)
                    {
                        debugger.update();
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    }
                }
                check(answeredDiscovery(debugger).size() == 1, "discovery resumes");
            }

            // A discovery datagram naming another machine is not answered.
            log.lines.clear();
            const int sender = socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in group{};
            group.sin_family = AF_INET;
            group.sin_port = htons(4567);
            inet_pton(AF_INET, "234.5.6.7", &group.sin_addr);
            in_addr local{};
            inet_pton(AF_INET, LOOPBACK, &local);
            setsockopt(sender, IPPROTO_IP, IP_MULTICAST_IF, &local, sizeof(local));
            for (const char* datagram : {"10.1.2.3:5000", "no colon", "127.0.0.1:99999"})
            {
                sendto(sender, datagram, std::strlen(datagram), 0,
                       reinterpret_cast<const sockaddr*>(&group), sizeof(group));
            }
            close(sender);
            for (int frameIndex = 0; frameIndex < 20; ++frameIndex)
            {
                debugger.update();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            check(log.text().find("from 127.0.0.1 names another address") != std::string::npos,
                  "a datagram for another address is refused");
            check(log.text().find("without \"address:port\"") != std::string::npos,
                  "a datagram without a colon is refused");
            check(log.text().find("bad port") != std::string::npos,
                  "a datagram with a bad port is refused");
            return check.Result();
        });
    ExpectHostsSucceeded(result);
}

TEST(CDebugger_networkTest, CapturesCountsAndHoldsFramesAtBreakpoints)
{
    const int result = RunInNetworkNamespace(
        []
        {
            Checks check;
            const auto device = createDevice(LOOPBACK);
            CDebugger& debugger = *device->getDebugger();
            std::atomic<int> scopesEntered = 0;
            // One frame of the game: the device's run, then a scope holding a nested one.
            const auto frame = [&]
            {
                (void)device->run();
                debugger.beginEvent({ferrix::debugger::EEK_SCOPE, "Game"}, nullptr);
                ++scopesEntered;
                debugger.beginEvent({ferrix::debugger::EEK_SCOPE, "Physics"}, nullptr);
                debugger.endEvent();
                debugger.endEvent();
            };
            std::unique_ptr<fxdbg::Connection> client;
            check(connect(debugger, client), "connects");
            if (client == nullptr)
            {
                return check.Result();
            }
            fxdbg::Connection& connection = *client;

            // Counters: one reply of 30 samples each after 30 sampled frames.
            fxdbg::Message counters;
            check(
                connection.send(fxdbg::SET_COUNTERS, fxdbg::u32Payload({1})) &&
                    whileRunning(
                        frame, [&]
                        { return connection.receiveType(fxdbg::COUNTERS, counters, ARRIVAL_MS); }),
                "counters arrive");
            fxdbg::PayloadReader reader(counters.payload);
            std::uint32_t counterCount = 0;
            std::uint32_t sampleCount = 0;
            std::vector<std::string> names;
            bool whole = reader.u32(counterCount) && reader.u32(sampleCount) && sampleCount == 30;
            for (std::uint32_t i = 0; whole && i < counterCount; ++i)
            {
                std::uint32_t sample = 0;
                whole = reader.str(names.emplace_back());
                for (std::uint32_t k = 0; whole && k < sampleCount; ++k)
                {
                    whole = reader.u32(sample);
                }
            }
            check(whole && reader.atEnd() &&
                      names == std::vector<std::string>{"AllocCount.Dealloc", "AllocCount.Net",
                                                        "AllocCount.SAlloc", "AllocSize.Dealloc",
                                                        "AllocSize.Net", "AllocSize.SAlloc",
                                                        "DrawCalls.2D", "DrawCalls.3D", "FPS",
                                                        "Primitives", "TextureBindings"},
                  "the driver's and the memory monitor's counters, 30 samples each, by name");
            (void)connection.send(fxdbg::SET_COUNTERS, fxdbg::u32Payload({0}));

            // A capture of a few frames returns nested scopes inside each frame.
            std::vector<std::vector<fxdbg::ProfilerEvent>> frames;
            check(whileRunning(frame,
                               [&]
                               {
                                   fxdbg::Message message;
                                   // A few whole frames run between the start and the stop.
                                   const int started = scopesEntered;
                                   const bool sent =
                                       connection.send(fxdbg::START_CAPTURE, {}) &&
                                       waitUntil([&] { return scopesEntered > started + 3; });
                                   return sent && connection.send(fxdbg::STOP_CAPTURE, {}) &&
                                          connection.receiveType(fxdbg::PROFILER_EVENTS, message,
                                                                 ARRIVAL_MS) &&
                                          fxdbg::decodeProfilerEvents(message, frames);
                               }),
                  "a capture comes back");
            check(frames.size() >= 2, "several frames");
            bool nested = false;
            for (const auto& events : frames)
            {
                for (std::size_t i = 0; i + 1 < events.size(); ++i)
                {
                    const fxdbg::ProfilerEvent& outer = events[i];
                    const fxdbg::ProfilerEvent& inner = events[i + 1];
                    nested |= outer.name == "Game" && outer.depth == 0 && inner.name == "Physics" &&
                              inner.depth == 1 && inner.begin >= outer.begin &&
                              inner.end <= outer.end;
                }
            }
            check(nested, "Physics nests inside Game");

            // A kind breakpoint holds the frame until the client resumes it.
            const bool resumed = whileRunning(
                frame,
                [&]
                {
                    fxdbg::Message message;
                    fxdbg::BreakpointHit hit;
                    std::vector<std::uint8_t> kinds(16, 0);
                    kinds[0] = 1;
                    if (!connection.send(fxdbg::SET_PROFILING, fxdbg::u32Payload({1, 0, 0, 0})) ||
                        !connection.send(fxdbg::SET_EVENT_BREAKPOINTS, kinds) ||
                        !connection.receiveType(fxdbg::BREAKPOINT_HIT, message, ARRIVAL_MS) ||
                        !fxdbg::decodeBreakpointHit(message, hit) ||
                        hit.events[hit.eventIndex].name != "Game")
                    {
                        return false;
                    }
                    const int entered = scopesEntered;
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    const bool held = scopesEntered == entered;
                    return held && connection.send(fxdbg::RESUME, {}) &&
                           connection.receiveType(fxdbg::BREAKPOINT_HIT, message, ARRIVAL_MS) &&
                           fxdbg::decodeBreakpointHit(message, hit) &&
                           hit.events[hit.eventIndex].name == "Physics" &&
                           connection.send(fxdbg::SET_EVENT_BREAKPOINTS,
                                           std::vector<std::uint8_t>(16, 0)) &&
                           connection.send(fxdbg::RESUME, {});
                });
            check(resumed, "held at Game, resumed, then held at Physics and resumed");
            const int before = scopesEntered;
            check(whileRunning(frame,
                               [&] { return waitUntil([&] { return scopesEntered > before; }); }),
                  "frames run again");

            // A client that leaves while the frame is held releases it.
            const bool released = whileRunning(
                frame,
                [&]
                {
                    fxdbg::Message message;
                    std::vector<std::uint8_t> kinds(16, 0);
                    kinds[1] = 1;
                    const bool hit =
                        connection.send(fxdbg::SET_EVENT_BREAKPOINTS, kinds) &&
                        connection.receiveType(fxdbg::BREAKPOINT_HIT, message, ARRIVAL_MS);
                    client.reset();
                    return hit;
                });
            const int afterLeave = scopesEntered;
            check(released &&
                      whileRunning(
                          frame,
                          [&] { return waitUntil([&] { return scopesEntered > afterLeave; }); }) &&
                      !debugger.isConnected(),
                  "the frame runs on once the client is gone");
            check(debugger.getProfilingMode() == ferrix::debugger::EPM_OFF, "profiling is off");
            return check.Result();
        });
    ExpectHostsSucceeded(result);
}

TEST(CDebugger_networkTest, ACaptureHoldsTheDriversRenderTargetEvents)
{
    const int result = RunInNetworkNamespace(
        []
        {
            Checks check;
            const auto device = createDevice(LOOPBACK);
            CDebugger& debugger = *device->getDebugger();
            ferrix::video::IVideoDriver* driver = device->getVideoDriver();
            // Binding is the driver's business: the target itself does nothing.
            class Target : public ferrix::video::IRenderTarget
            {
            public:
                using IRenderTarget::IRenderTarget;
                void bind() override {}
                void unbind() override {}
            };
            const boost::intrusive_ptr<ferrix::video::IRenderTarget> screen(
                new (ferrix::memory::EMH_DEFAULT) Target(driver, {8, 8}));
            const boost::intrusive_ptr<ferrix::video::IRenderTarget> offscreen(
                new (ferrix::memory::EMH_DEFAULT) Target(driver, {4, 4}));
            driver->pushRenderTarget(screen);
            std::atomic<int> frames = 0;
            const auto frame = [&]
            {
                (void)device->run();
                driver->pushRenderTarget(offscreen);
                (void)driver->popRenderTarget();
                ++frames;
            };
            std::unique_ptr<fxdbg::Connection> client;
            check(connect(debugger, client), "connects");
            if (client == nullptr)
            {
                return check.Result();
            }
            std::vector<std::vector<fxdbg::ProfilerEvent>> captured;
            check(whileRunning(frame,
                               [&]
                               {
                                   fxdbg::Message message;
                                   const int started = frames;
                                   return client->send(fxdbg::START_CAPTURE, {}) &&
                                          waitUntil([&] { return frames > started + 3; }) &&
                                          client->send(fxdbg::STOP_CAPTURE, {}) &&
                                          client->receiveType(fxdbg::PROFILER_EVENTS, message,
                                                              ARRIVAL_MS) &&
                                          fxdbg::decodeProfilerEvents(message, captured);
                               }),
                  "a capture comes back");
            // Each whole frame holds the push and then the pop, each of its own kind.
            bool both = false;
            for (const auto& events : captured)
            {
                std::vector<std::pair<std::int32_t, std::string>> targets;
                for (const fxdbg::ProfilerEvent& event : events)
                {
                    if (event.type == ferrix::debugger::EEK_PUSH_RENDER_TARGET ||
                        event.type == ferrix::debugger::EEK_POP_RENDER_TARGET)
                    {
                        targets.emplace_back(event.type, event.name);
                    }
                }
                both |=
                    targets == std::vector<std::pair<std::int32_t, std::string>>{
                                   {ferrix::debugger::EEK_PUSH_RENDER_TARGET, "pushRenderTarget"},
                                   {ferrix::debugger::EEK_POP_RENDER_TARGET, "popRenderTarget"}};
            }
            check(both, "a frame holds one push and one pop of a render target");
            (void)driver->popRenderTarget();
            return check.Result();
        });
    ExpectHostsSucceeded(result);
}

TEST(CDebugger_networkTest, SendsTheLogLinesOfTheGameToTheClient)
{
    const int result = RunInNetworkNamespace(
        []
        {
            Checks check;
            const auto logger = ferrix::createLogger(ferrix::ELL_INFORMATION);
            ferrix::os::Printer::Logger = logger.get();
            {
                const auto device = createDevice(LOOPBACK);
                CDebugger& debugger = *device->getDebugger();
                std::unique_ptr<fxdbg::Connection> client;
                check(connect(debugger, client), "connects");
                std::string text;
                std::string hint;
                std::uint32_t level = 0;
                // Log messages come with every update that has lines; the refusal is in one.
                const auto receive = [&]
                {
                    fxdbg::Message logs;
                    while (client->receiveType(145, logs, ANSWER_MS))
                    {
                        fxdbg::PayloadReader reader(logs.payload);
                        std::uint32_t count = 0;
                        bool whole = reader.u32(count);
                        for (std::uint32_t i = 0; whole && i < count; ++i)
                        {
                            whole = reader.str(text) && reader.str(hint) && reader.u32(level);
                            if (whole && text.find("type 41") != std::string::npos)
                            {
                                return true;
                            }
                        }
                    }
                    return false;
                };
                const bool found =
                    client != nullptr && client->send(41, {9}) && whileServing(debugger, receive);
                check(found && text.find("unknown request type 41") != std::string::npos &&
                          hint.empty() && level == (ferrix::ELL_ERROR << 8),
                      "text, empty hint and the level rotated by 8 bits");
            }
            ferrix::os::Printer::Logger = nullptr;
            return check.Result();
        });
    ExpectHostsSucceeded(result);
}

}  // namespace
