// The lobby client against the lobby test server on loopback: the request flow of two client
// processes, the time-outs on the injected clock, and the replies the client must not accept.
#include "Orbnet/OrbnetMPLobby.h"

#include "OrbnetTestPaths.h"

#include "Orbnet/CLobbyParameterAndQuery.h"
#include "Orbnet/ConnectionLobby.h"
#include "Orbnet/DataPacket.h"
#include "lib/ferrix/io/IoTestSupport.h"
#include "support/LobbyReferenceEncodings.h"
#include "support/OrbnetTestDoubles.h"
#include "support/RecordingLobbyObserver.h"
#include "support/TestServerProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

std::string Address(const TestServerProcess& server)
{
    return "socket://127.0.0.1:" + std::to_string(server.Port());
}

/// Updates lobby until the observer's calls contain text.
bool UpdateUntil(OrbnetMPLobby& lobby, const RecordingLobbyObserver& observer,
                 const std::string& text)
{
    return PumpUntil([&] { lobby.Update(); },
                     [&] { return observer.calls.find(text) != std::string::npos; });
}

/// A reply or push of type with an optional result code, as the connection would queue it.
std::unique_ptr<DataPacket> Incoming(std::int32_t type, bool withCode = true)
{
    DataPacketLobby sent;
    sent.InitMessage(type);
    if (withCode)
    {
        EXPECT_TRUE(sent.addInt(0));
    }
    EXPECT_TRUE(sent.packMessage());
    auto packet = std::make_unique<DataPacketLobby>();
    packet->setMessageBody(sent.getMessageBody() + 2, sent.getMessageLen() - 2);
    return packet;
}

class OrbnetMPLobbyTest : public testing::Test
{
protected:
    /// A server with fault, and a lobby client aimed at it on the manual clock.
    void Start(const std::string& fault)
    {
        lobby.reset();
        server.reset();
        // The server appends to its record: a new one starts from nothing.
        std::filesystem::remove(record);
        server = std::make_unique<TestServerProcess>(
            LOBBY_SCRIPT,
            std::vector<std::string>{"--port", "0", "--fault", fault, "--record", record});
        ASSERT_NE(server->Port(), 0);
        settings.clock = &clock;
        lobby = std::make_unique<OrbnetMPLobby>(&observer, Address(*server).c_str(), settings);
    }

    void Connect()
    {
        lobby->mpSendEstablishConnection();
        ASSERT_TRUE(UpdateUntil(*lobby, observer, "established")) << observer.calls;
        observer.calls.clear();
    }
    void Login(const char* user = "alice")
    {
        Connect();
        lobby->mpSendLobbyLogin(42, user, static_cast<int>(std::strlen(user)), 1);
        ASSERT_TRUE(PumpUntil([&] { lobby->Update(); }, [&] { return !lobby->IsWaiting(); }));
    }
    /// The messages the server received, hex, one per line.
    std::vector<std::string> Received()
    {
        std::vector<std::string> lines;
        std::ifstream in(record);
        for (std::string line; std::getline(in, line);)
        {
            lines.push_back(line);
        }
        return lines;
    }
    /// Waits until the server recorded count messages.
    bool ServerReceived(std::size_t count)
    {
        return PumpUntil([] {}, [&] { return Received().size() >= count; }, 2000);
    }

    /// Goes last: the server writes its record until it stops.
    const testing_support::TempDir scratch;
    const std::string record = scratch / "record.txt";
    SharedOrbnetClock clock;
    OrbnetSettings settings;
    RecordingLobbyObserver observer;
    std::unique_ptr<TestServerProcess> server;
    std::unique_ptr<OrbnetMPLobby> lobby;
};

TEST_F(OrbnetMPLobbyTest, LoginAndTheStatesAroundIt)
{
    Start("none");
    // Requests before login are refused locally.
    lobby->mpSendEstablishConnection();
    lobby->mpSendLeaveLobby();
    EXPECT_EQ(observer.calls, "network-error 50\n");
    observer.calls.clear();
    ASSERT_TRUE(UpdateUntil(*lobby, observer, "established"));
    ConnectionLobby* connection = lobby->GetConnection();
    // Establishing while connected answers at once and keeps the connection.
    observer.calls.clear();
    lobby->mpSendEstablishConnection();
    EXPECT_EQ(observer.calls, "established\n");
    EXPECT_EQ(lobby->GetConnection(), connection);
    observer.calls.clear();

    lobby->mpSendLobbyLogin(42, "alice", 5, 1);
    EXPECT_EQ(lobby->GetResultCode(), OrbnetMPBase::RESULT_PENDING);
    ASSERT_TRUE(UpdateUntil(*lobby, observer, "login"));
    EXPECT_EQ(lobby->GetLobbyState(), OrbnetMPLobby::LOBBY_LOGGED_IN);
    EXPECT_EQ(lobby->GetResultCode(), 0);
    ASSERT_TRUE(ServerReceived(2));
    EXPECT_EQ(Received()[1], "00120102000000050000002a0005616c69636501");

    // The finish reply ends the connection; later frames report it lost.
    observer.calls.clear();
    lobby->mpSendDisconnect();
    ASSERT_TRUE(UpdateUntil(*lobby, observer, "disconnected"));
    EXPECT_EQ(lobby->GetLobbyState(), OrbnetMPLobby::LOBBY_DISCONNECTED);
    lobby->Update();
    EXPECT_EQ(observer.calls, "disconnected\nnetwork-error -2\n");
}

TEST_F(OrbnetMPLobbyTest, ServerErrorsAndMalformedReplies)
{
    Start("none");
    Login("refused");
    EXPECT_EQ(observer.calls, "function-error mpSendLobbyLogin 7 10\n");
    EXPECT_EQ(lobby->GetLobbyState(), OrbnetMPLobby::LOBBY_LOGGED_IN);
    EXPECT_EQ(lobby->GetResultCode(), 7);
    EXPECT_EQ(lobby->GetErrMsg().substr(0, 2), "\x01\x02");

    observer.calls.clear();
    Start("nocode");
    Login();
    EXPECT_EQ(observer.calls, "network-error 40\n");
    EXPECT_EQ(lobby->GetResultCode(), 40);
}

TEST_F(OrbnetMPLobbyTest, TimeOutsStartAfter18Seconds)
{
    struct Case
    {
        const char* fault;
        bool login;
        const char* code;
    };
    // silence:N answers the first N requests only.
    const Case cases[] = {{"silence:1", false, "network-error 41\n"},
                          {"silence:2", true, "network-error 16434\n"}};
    for (const Case& c : cases)
    {
        observer.calls.clear();
        Start(c.fault);
        Connect();
        lobby->mpSendLobbyLogin(42, "alice", 5, 1);
        if (c.login)
        {
            ASSERT_TRUE(UpdateUntil(*lobby, observer, "login"));
            observer.calls.clear();
            lobby->mpSendGetLobbyForName("hall");
        }
        const std::uint32_t sentAt = clock.nowMs.load();
        clock.nowMs = sentAt + 18000;
        for (int frame = 0; frame < 50; ++frame)
        {
            lobby->Update();
        }
        EXPECT_EQ(observer.calls, "") << c.fault;
        clock.nowMs = sentAt + 18001;
        lobby->Update();
        EXPECT_EQ(observer.calls, c.code) << c.fault;
        EXPECT_FALSE(lobby->GetConnection()->isConnected());
        // Every later frame reports the lost connection until a new one is made.
        observer.calls.clear();
        lobby->Update();
        EXPECT_EQ(observer.calls, "network-error -2\n");
    }
}

TEST_F(OrbnetMPLobbyTest, OnlyTheAwaitedReplyIsTakenAndWhatArrivedGoesInOneUpdate)
{
    Start("silence:2");
    Login();
    observer.calls.clear();
    lobby->mpSendJoinLobby(5, 0, nullptr, 0);
    const std::uint32_t sentAt = clock.nowMs.load();
    ConnectionLobby& connection = *lobby->GetConnection();
    // A leave reply during a pending join is ignored; the join keeps waiting.
    ASSERT_TRUE(connection.addIncomingPacket(Incoming(20)));
    lobby->Update();
    EXPECT_EQ(observer.calls, "");
    EXPECT_TRUE(lobby->IsWaiting());
    EXPECT_EQ(lobby->GetPendingKind(), OrbnetMPLobby::PENDING_JOIN);

    // Queued messages reach the observer in one frame, the older first; a game start outside a
    // room is refused.
    ASSERT_TRUE(connection.addIncomingPacket(Incoming(21, false)));
    ASSERT_TRUE(connection.addIncomingPacket(Incoming(44, false)));
    ASSERT_TRUE(connection.addIncomingPacket(Incoming(38, false)));
    lobby->Update();
    EXPECT_EQ(observer.calls, "push 21\npush 38\n");
    EXPECT_FALSE(lobby->mpIsInGame());

    clock.nowMs = sentAt + 18001;
    lobby->Update();
    EXPECT_EQ(observer.calls, "push 21\npush 38\nnetwork-error 16434\n");
}

// 20,000 messages of an unknown type ahead of the create reply: each frame takes its share of
// what arrived, so the reply comes long before its time-out on a clock of 60 frames a second.
TEST_F(OrbnetMPLobbyTest, AFloodAheadOfAReplyIsWorkedThroughWithinItsTimeOut)
{
    Start("unknown:20000");
    Login();
    observer.calls.clear();
    testing::internal::CaptureStderr();
    lobby->mpSendCreateLobby("hall", 1, 2, 3, "at", 2, nullptr, 0, nullptr);
    const std::uint32_t sentAt = clock.nowMs.load();
    const bool ended = PumpUntil(
        [&]
        {
            clock.nowMs += 16;
            lobby->Update();
        },
        [&] { return !observer.calls.empty(); }, 20000);
    static_cast<void>(testing::internal::GetCapturedStderr());
    ASSERT_TRUE(ended);
    EXPECT_EQ(observer.calls.substr(0, 8), "created ") << observer.calls;
    EXPECT_LT(clock.nowMs.load() - sentAt, OrbnetMPLobby::REPLY_LIMIT_MS / 2);
}

TEST_F(OrbnetMPLobbyTest, KeepAliveAfterTenSecondsOfSilence)
{
    Start("none");
    Login();
    ASSERT_TRUE(ServerReceived(2));
    const std::uint32_t lastSend = lobby->GetConnection()->getLastSendTime();
    clock.nowMs = lastSend + 10000;
    for (int frame = 0; frame < 20; ++frame)
    {
        lobby->Update();
    }
    EXPECT_EQ(Received().size(), 2U);
    clock.nowMs = lastSend + 10001;
    lobby->Update();
    ASSERT_TRUE(ServerReceived(3));
    EXPECT_EQ(Received()[2], "0006010200000009");
    // The answer is read and nothing reaches the observer.
    for (int frame = 0; frame < 50; ++frame)
    {
        lobby->Update();
        usleep(1000);
    }
    EXPECT_EQ(observer.calls, "login\n");
}

TEST_F(OrbnetMPLobbyTest, RoomListBoundsCountAndStart)
{
    Start("none");
    Login();
    lobby->mpSendGetLobbyListWithGameParam(3, -5, 0, nullptr, 2);
    ASSERT_TRUE(UpdateUntil(*lobby, observer, "list"));
    EXPECT_EQ(observer.calls, "login\nlist 0\n");
    // The server's encoder writes count 1 and start 0.
    EXPECT_EQ(Received()[2], ReferenceEncodings().at("list"));
}

TEST_F(OrbnetMPLobbyTest, BodiesUpTo4096BytesAndSplitSegments)
{
    struct Case
    {
        const char* fault;
        const char* calls;
    };
    // length:N announces N bytes after the prefix: 4096 is a message, 4097 ends the connection.
    const Case cases[] = {{"length:4096", "established\npush 17\n"},
                          {"length:4097", "established\nnetwork-error -2\n"},
                          {"split", "established\n"}};
    for (const Case& c : cases)
    {
        observer.calls.clear();
        Start(c.fault);
        lobby->mpSendEstablishConnection();
        for (int frame = 0; frame < 300; ++frame)
        {
            lobby->Update();
            usleep(1000);
            if (observer.calls.find("network-error") != std::string::npos)
            {
                break;
            }
        }
        EXPECT_EQ(observer.calls.substr(0, std::strlen(c.calls)), c.calls) << c.fault;
    }
    // Split replies reassemble into whole messages.
    observer.calls.clear();
    lobby->mpSendLobbyLogin(42, "alice", 5, 1);
    ASSERT_TRUE(UpdateUntil(*lobby, observer, "login"));
    lobby->mpSendCreateLobby("hall", 1, 2, 3, "at", 2, nullptr, 0, nullptr);
    ASSERT_TRUE(UpdateUntil(*lobby, observer, "created"));
    EXPECT_TRUE(lobby->mpIsMaster());
}

TEST_F(OrbnetMPLobbyTest, RequestsMatchTheIndependentEncoder)
{
    Start("silence:2");
    const testing_support::TempDir config;
    settings.configFolder = config.path;
    std::ofstream(settings.configFolder + "/oconf.bar")
        << "GAME_PARAM_COUNT: 2\nGAME_PARAM_TYPE: 3|7\n";
    CLobbyParameterAndQuery empty(settings);
    CLobbyParameterAndQuery parameters(settings);
    parameters.SetParameterValue(1, "ab");

    Login();
    // Without a set the block is the byte 0; a set with no entry adds no block at all.
    lobby->mpSendCreateLobby("r", 1, 2, 3, "at", 2, nullptr, 0, nullptr);
    lobby->mpSendCreateLobby("r", 1, 2, 3, "at", 2, nullptr, 0, &empty);
    lobby->mpSendCreateLobby("r", 1, 2, 3, "at", 2, nullptr, 0, &parameters);
    lobby->mpSendJoinLobby(77, 4, "pp", 2);
    lobby->mpSendGetLobbyForName("hall");
    ASSERT_TRUE(ServerReceived(7));
    const std::map<std::string, std::string> reference = ReferenceEncodings();
    ASSERT_FALSE(reference.empty());
    const std::vector<std::string> received = Received();
    const char* names[] = {"login",         "create", "create_emptyset",
                           "create_params", "join",   "room_for_name"};
    for (std::size_t i = 0; i < std::size(names); ++i)
    {
        EXPECT_EQ(received[i + 1], reference.at(names[i])) << names[i];
    }
}

/// One client process's part of the two-client scenario; its observer's calls.
/// One client's session; the master writes a byte to roomReady once its room exists.
std::string RunClient(std::uint16_t port, bool master, int roomReady)
{
    OrbnetSettings settings;
    RecordingLobbyObserver observer;
    const std::string address = "socket://127.0.0.1:" + std::to_string(port);
    OrbnetMPLobby lobby(&observer, address.c_str(), settings);
    lobby.mpSendEstablishConnection();
    if (!UpdateUntil(lobby, observer, "established"))
    {
        return observer.calls;
    }
    const char* user = master ? "host" : "guest";
    lobby.mpSendLobbyLogin(42, user, static_cast<int>(std::strlen(user)), 1);
    if (!UpdateUntil(lobby, observer, "login"))
    {
        return observer.calls;
    }
    if (master)
    {
        lobby.mpSendCreateLobby("hall", 1, 2, 3, nullptr, 0, nullptr, 0, nullptr);
        const bool created = UpdateUntil(lobby, observer, "created");
        const char ready = 'r';
        static_cast<void>(write(roomReady, &ready, 1));
        if (created && UpdateUntil(lobby, observer, "push 17"))
        {
            lobby.mpSendLaunchLobbyGame();
        }
    }
    else
    {
        lobby.mpSendGetLobbyListWithGameParam(0, 0, 10, nullptr, 0);
        if (UpdateUntil(lobby, observer, "list 1") && observer.listedRoom >= 0)
        {
            lobby.mpSendJoinLobby(observer.listedRoom, 0, "pp", 2);
        }
    }
    static_cast<void>(UpdateUntil(lobby, observer, "push 50"));
    std::string calls = observer.calls;
    if (lobby.mpIsInGame())
    {
        calls += "in game\n";
    }
    return calls;
}

TEST_F(OrbnetMPLobbyTest, TwoClientProcessesMeetInARoom)
{
    Start("none");
    const std::uint16_t port = server->Port();
    int pipes[2][2] = {};
    int roomReady[2] = {};
    ASSERT_EQ(pipe(roomReady), 0);
    pid_t children[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_EQ(pipe(pipes[i]), 0);
        children[i] = fork();
        if (children[i] == 0)
        {
            // The guest starts once the host's room exists (or the host has gone).
            if (i == 1)
            {
                close(roomReady[1]);
                char ready = 0;
                static_cast<void>(read(roomReady[0], &ready, 1));
            }
            const std::string calls = RunClient(port, i == 0, roomReady[1]);
            const ssize_t written = write(pipes[i][1], calls.data(), calls.size());
            _exit(written == static_cast<ssize_t>(calls.size()) ? 0 : 1);
        }
        close(pipes[i][1]);
    }
    close(roomReady[0]);
    close(roomReady[1]);
    std::string calls[2];
    for (int i = 0; i < 2; ++i)
    {
        char buffer[4096];
        for (ssize_t count = 0; (count = read(pipes[i][0], buffer, sizeof buffer)) > 0;)
        {
            calls[i].append(buffer, static_cast<std::size_t>(count));
        }
        close(pipes[i][0]);
        int status = 0;
        waitpid(children[i], &status, 0);
    }
    EXPECT_EQ(calls[0],
              "established\nlogin\ncreated 100\npush 17 guest\nlaunched\n"
              "push 50 127.0.0.1 27015 27016\nin game\n");
    EXPECT_EQ(calls[1],
              "established\nlogin\nlist 1 hall x #100\njoined host x param-host guest x "
              "pp\npush 44\npush 50 127.0.0.1 27015 27016\nin game\n");
}

}  // namespace
