// The lobby connection on loopback: a partial send keeps its rest, a flooding server is cut
// off, and hostile lobby replies run through the client under a memory limit.
#include "Orbnet/ConnectionLobby.h"

#include "CIPhoneSocket.h"
#include "OrbnetTestPaths.h"

#include "Orbnet/DataPacket.h"
#include "Orbnet/OrbnetMPLobby.h"
#include "lib/ferrix/io/IoTestSupport.h"
#include "support/MemoryLimitedChild.h"
#include "support/OrbnetTestDoubles.h"
#include "support/RecordingLobbyObserver.h"
#include "support/TestServerProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <unistd.h>

namespace
{

constexpr std::size_t LOBBY_CHILD_BUDGET_BYTES = 512U << 20;

/// The real socket, sending at most CAP bytes per call as a full kernel buffer would.
class CappedSocket : public CIPhoneSocket
{
public:
    using CIPhoneSocket::CIPhoneSocket;
    long Send(const char* data, std::size_t count) override
    {
        return CIPhoneSocket::Send(data, std::min<std::size_t>(count, CAP));
    }
    static constexpr std::size_t CAP = 5;
};

/// The lobby connection over a CappedSocket.
class CappedConnection : public ConnectionLobby
{
public:
    CappedConnection(const char* host, int port, const OrbnetSettings& settings)
        : ConnectionLobby(host, port, settings)
    {
        m_socket = std::make_unique<CappedSocket>(host, port, nullptr, settings);
    }
};

std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
    {
        lines.push_back(line);
    }
    return lines;
}

bool Connect(Connection& connection)
{
    return PumpUntil([&] { static_cast<void>(connection.connect()); },
                     [&] { return connection.isConnected(); });
}

TEST(ConnectionLobbyTest, PartialSendKeepsTheRestForTheNextCall)
{
    const testing_support::TempDir folder;
    const std::string file = folder / "record.txt";
    {
        TestServerProcess server(LOBBY_SCRIPT,
                                 {"--port", "0", "--fault", "none", "--record", file});
        ASSERT_NE(server.Port(), 0);
        OrbnetSettings settings;
        CappedConnection connection("127.0.0.1", server.Port(), settings);
        ASSERT_TRUE(Connect(connection));
        // The establish message went out in part; its rest waits at the head of the queue.
        EXPECT_TRUE(connection.hasOutgoing());
        connection.sendLobbyLoginPackage(42, "alice", 5, 1);
        ASSERT_TRUE(
            PumpUntil([&] { connection.sendData(); }, [&] { return !connection.hasOutgoing(); }));
        ASSERT_TRUE(PumpUntil([] {}, [&] { return ReadLines(file).size() >= 2; }, 2000));
        const std::vector<std::string> received = ReadLines(file);
        EXPECT_EQ(received[0].substr(0, 12), "000a01020000");
        EXPECT_EQ(received[1], "00120102000000050000002a0005616c69636501");
        // Both whole messages were answered: establish and login.
        ASSERT_TRUE(PumpUntil([&] { connection.receiveDataLen(); },
                              [&] { return connection.getIncomingCount() == 2; }));
    }
}

TEST(ConnectionLobbyTest, FloodingServerIsDisconnected)
{
    TestServerProcess server(LOBBY_SCRIPT, {"--port", "0", "--fault", "flood:200"});
    ASSERT_NE(server.Port(), 0);
    OrbnetSettings settings;
    ConnectionLobby connection("127.0.0.1", server.Port(), settings);
    ASSERT_TRUE(Connect(connection));
    // Nothing dispatches: the queue fills to its cap and the connection ends.
    const bool ended = PumpUntil([&] { connection.receiveDataLen(); },
                                 [&] { return !connection.isConnected(); }, 20000);
    EXPECT_TRUE(ended);
    EXPECT_EQ(connection.getIncomingCount(), 0);
    EXPECT_EQ(connection.getNextIncomingPacket(), nullptr);
}

/// Logs in to a server that sends hostile after its login reply, or in place of the answer to
/// the request whose reply the bytes pose as, or for PENDING_LAUNCH in place of the push 50 that
/// follows the launch reply; returns the observer's first call after the request (every call
/// after the launch).
std::string RunHostile(const std::string& hostile, int request)
{
    const char* form = request == OrbnetMPLobby::PENDING_LAUNCH ? "launched:"
                       : request == OrbnetMPLobby::PENDING_NONE ? "hostile:"
                                                                : "answer:";
    const std::string fault = form + hostile;
    TestServerProcess server(LOBBY_SCRIPT, {"--port", "0", "--fault", fault});
    if (server.Port() == 0)
    {
        return "no server";
    }
    OrbnetSettings settings;
    RecordingLobbyObserver observer;
    const std::string address = "socket://127.0.0.1:" + std::to_string(server.Port());
    OrbnetMPLobby lobby(&observer, address.c_str(), settings);
    lobby.mpSendEstablishConnection();
    if (!PumpUntil([&] { lobby.Update(); },
                   [&] { return lobby.GetLobbyState() == OrbnetMPLobby::LOBBY_CONNECTED; }))
    {
        return "no connection";
    }
    lobby.mpSendLobbyLogin(42, "alice", 5, 1);
    if (!PumpUntil([&] { lobby.Update(); }, [&] { return !lobby.IsWaiting(); }))
    {
        return "no login";
    }
    observer.calls.clear();
    if (request == OrbnetMPLobby::PENDING_ROOM_LIST)
    {
        lobby.mpSendGetLobbyListWithGameParam(0, 0, 1, nullptr, 0);
    }
    else if (request == OrbnetMPLobby::PENDING_JOIN)
    {
        lobby.mpSendJoinLobby(9, 0, nullptr, 0);
    }
    else if (request == OrbnetMPLobby::PENDING_LAUNCH)
    {
        lobby.mpSendCreateLobby("hall", 1, 2, 3, "at", 2, nullptr, 0, nullptr);
        if (!PumpUntil([&] { lobby.Update(); }, [&] { return !lobby.IsWaiting(); }))
        {
            return "no room";
        }
        observer.calls.clear();
        lobby.mpSendLaunchLobbyGame();
    }
    for (int frame = 0; frame < 100; ++frame)
    {
        lobby.Update();
        usleep(1000);
    }
    if (request == OrbnetMPLobby::PENDING_LAUNCH)
    {
        return observer.calls;
    }
    return observer.calls.substr(0, observer.calls.find('\n') + 1);
}

TEST(ConnectionLobbyTest, HostileRepliesFailTheirFieldsUnderAMemoryLimit)
{
    struct Case
    {
        const char* name;
        const char* hex;
        int request;
        const char* outcome;
    };
    const Case cases[] = {
        {"room count far above the entries",
         "000e"
         "010200000061"
         "00000000"
         "7fffffff",
         OrbnetMPLobby::PENDING_ROOM_LIST, "list 2147483647 !\n"},
        {"room name longer than the message",
         "0014"
         "010200000061"
         "00000000"
         "00000001"
         "00000001"
         "7fff6162",
         OrbnetMPLobby::PENDING_ROOM_LIST, "list 1 !\n"},
        {"parameter blob of negative length",
         "0024"
         "010200000061"
         "00000000"
         "00000001"
         "00000001"
         "000161"
         "000162"
         "01020304"
         "00000000"
         "00000000"
         "8000",
         OrbnetMPLobby::PENDING_ROOM_LIST, "list 1 a b !\n"},
        {"reply without its code",
         "0006"
         "010200000061",
         OrbnetMPLobby::PENDING_ROOM_LIST, "network-error 40\n"},
        {"member name longer than the message",
         "0010"
         "010200000010"
         "00000000"
         "00000003"
         "1000",
         OrbnetMPLobby::PENDING_JOIN, "joined !\n"},
        {"negative member count",
         "000e"
         "010200000010"
         "00000000"
         "ffffffff",
         OrbnetMPLobby::PENDING_JOIN, "joined\n"},
        {"game-server host cut short",
         "000b"
         "010200000032"
         "0009313237",
         OrbnetMPLobby::PENDING_LAUNCH, "launched\npush 50 !\n"},
        // A game server is named only once this room's game is launched: right after the login
        // it is refused, and so is a game start outside a room that would make way for it.
        {"game-server push right after the login",
         "0018"
         "010200000032"
         "0008"
         "31302e392e382e37"
         "69876988"
         "00000007",
         OrbnetMPLobby::PENDING_NONE, ""},
        {"game start and game-server push outside a room",
         "0006"
         "01020000002c"
         "0018"
         "010200000032"
         "0008"
         "31302e392e382e37"
         "69876988"
         "00000007",
         OrbnetMPLobby::PENDING_NONE, ""},
        {"empty body", "0000", OrbnetMPLobby::PENDING_NONE, ""},
        {"header cut short",
         "0003"
         "010200",
         OrbnetMPLobby::PENDING_NONE, ""},
        {"length far above the limit",
         "ffff"
         "0102",
         OrbnetMPLobby::PENDING_NONE, "network-error -2\n"},
    };
    for (const Case& c : cases)
    {
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            LOBBY_CHILD_BUDGET_BYTES, [&] { return RunHostile(c.hex, c.request); }, 60);
        ASSERT_TRUE(outcome.returned) << c.name << ": " << outcome.ending;
        EXPECT_EQ(outcome.text, c.outcome) << c.name;
    }
}

}  // namespace
