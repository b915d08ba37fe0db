// The peer hub with real sessions: two controllers of one process find, connect to and hear
// one another through it, their queues hold what arrives, and the hub's faults (loss, cut
// connections, unanswered requests) and hostile devices behave as the radio would.
#include "platform/PeerHub.h"

#include "platform/HubPeerSession.h"

#include "Netlink/CBluetoothController.h"
#include "Netlink/CBluetoothSocketAbstract.h"
#include "Netlink/COnline.h"
#include "support/MemoryLimitedChild.h"
#include "support/NetTestSupport.h"
#include "support/RawHubMember.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <poll.h>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace
{

/// The peer of the oldest event of code; 0 when none.
std::uint32_t TakeEvent(int code)
{
    auto& events = CBluetoothSocketAbstract::s_eventQueue;
    char data[CBluetoothController::PEER_RECORD_BYTES] = {};
    const int size = events.GetEventData(code, data, sizeof(data));
    if (size <= 0)
    {
        return 0;
    }
    std::uint32_t peer = 0;
    const int at = size == sizeof(peer) ? 0 : CBluetoothController::PEER_RECORD_NAME_BYTES;
    std::memcpy(&peer, data + at, sizeof(peer));
    static_cast<void>(events.ConsumeEvent(code));
    return peer;
}

/// Both controllers raise their events on the one queue, in the order the hub's messages
/// happen to arrive: events are taken as they come and looked up by code and peer.
class EventLog
{
public:
    /// Waits until an event of code about peer was raised and forgets it; false after 5 s.
    bool Await(int code, std::uint32_t peer)
    {
        return WaitFor(
            [&]
            {
                for (std::uint32_t taken = TakeEvent(code); taken != 0; taken = TakeEvent(code))
                {
                    m_seen.insert({code, taken});
                }
                const auto found = m_seen.find({code, peer});
                if (found == m_seen.end())
                {
                    return false;
                }
                m_seen.erase(found);
                return true;
            });
    }

private:
    std::multiset<std::pair<int, std::uint32_t>> m_seen;
};

/// A hub of its own and two controllers of this process on it, a server and a client.
class HubPair
{
public:
    /// Starts the hub and has the controllers use it; false when it cannot start.
    [[nodiscard]] bool Start()
    {
        if (!m_hub.Start() || !platform::UsePeerHub(m_hub.GetPath()))
        {
            return false;
        }
        GetOnline()->SetClock(&m_clock);
        CBluetoothSocketAbstract::s_eventQueue.Clear();
        return true;
    }
    void Stop()
    {
        m_server.Destroy();
        m_client.Destroy();
        CBluetoothController::SetSessionFactory(nullptr);
        GetOnline()->SetClock(nullptr);
        CBluetoothSocketAbstract::s_eventQueue.Clear();
        CBluetoothSocketAbstract::s_DisplayName = "Bluetooth Device";
    }

    /// Starts both sessions advertising; true once the client sees the server.
    [[nodiscard]] bool StartBoth(const std::string& serverName)
    {
        CBluetoothSocketAbstract::s_DisplayName = serverName;
        const bool server = m_server.StartServer() == 1;
        CBluetoothSocketAbstract::s_DisplayName = "Halvorin Device";
        if (!server || m_client.StartClient() != 1 || m_server.StartBroadcast() != 1 ||
            m_client.StartBroadcast() != 1)
        {
            return false;
        }
        m_serverPeer = m_server.GetLocalPeerId();
        m_clientPeer = m_client.GetLocalPeerId();
        return m_events.Await(BT_EVENT_PEER_AVAILABLE, m_serverPeer);
    }
    /// The client connects to the server; true once both see the connection.
    [[nodiscard]] bool ConnectBoth()
    {
        return m_client.ConnectToServer(m_serverPeer) == 1 &&
               WaitFor([&] { return m_client.IsConnectedTo(m_serverPeer); }) &&
               WaitFor([&] { return m_server.IsConnectedTo(m_clientPeer); });
    }

    platform::PeerHub m_hub;
    ManualNetClock m_clock;
    /// The server sends in reliable mode, which injected loss spares.
    CBluetoothController m_server{BLUETOOTH_SEND_RELIABLE};
    CBluetoothController m_client{BLUETOOTH_SEND_UNRELIABLE};
    std::uint32_t m_serverPeer = 0;
    std::uint32_t m_clientPeer = 0;
    EventLog m_events;
};

/// A test of a pair started before each case: its hub and sessions run threads in the test
/// process, so a case that forks (a hostile one, in a memory-limited child) starts a pair of
/// its own there instead.
class PeerHubTest : public testing::Test, public HubPair
{
protected:
    void SetUp() override { ASSERT_TRUE(Start()); }
    void TearDown() override { Stop(); }
};

TEST_F(PeerHubTest, DevicesFindConnectAndExchangeThroughTheHub)
{
    ASSERT_TRUE(StartBoth(std::string(300, 'n')));
    EXPECT_NE(m_serverPeer, m_clientPeer);
    EXPECT_LE(m_serverPeer, 0x7FFFFFFFu) << "reads the same as a signed decimal id";
    EXPECT_EQ(m_client.GetDeviceNameByPeerId(m_serverPeer), std::string(255, 'n'))
        << "a display name is cut to 255 bytes";

    ASSERT_TRUE(ConnectBoth());
    EXPECT_TRUE(m_events.Await(BT_EVENT_PEER_CONNECTED, m_clientPeer))
        << "the server took the request";
    EXPECT_TRUE(WaitFor(
        [&]
        {
            const auto devices = m_hub.GetDevices();
            return devices.size() == 2 && !devices[0].available && !devices[1].available;
        }))
        << "connected devices hide";

    // The 257th unreliable packet waiting for the server is dropped; reliable ones are kept.
    for (int i = 0; i < 257; ++i)
    {
        const std::string text = std::to_string(i);
        ASSERT_EQ(m_client.Send(m_serverPeer, text.data(), static_cast<int>(text.size()), false),
                  0);
    }
    ASSERT_EQ(m_client.Send(m_serverPeer, "end", 3, true), 0);
    char out[CBluetoothController::RECEIVE_BUFFER_BYTES];
    int length = 0;
    ASSERT_TRUE(WaitFor(
        [&] { return (length = m_server.Receive(m_clientPeer, out, sizeof(out), true)) > 0; }));
    EXPECT_EQ(std::string(out, length), "end");
    for (int i = 0; i < 256; ++i)
    {
        length = m_server.Receive(m_clientPeer, out, sizeof(out), false);
        ASSERT_EQ(std::string(out, std::max(length, 0)), std::to_string(i));
    }
    EXPECT_EQ(m_server.Receive(m_clientPeer, out, sizeof(out), false), 0);

    // A cut connection is seen on both sides, which advertise again.
    ASSERT_TRUE(m_hub.CutConnection(m_serverPeer, m_clientPeer));
    EXPECT_TRUE(m_events.Await(BT_EVENT_PEER_DISCONNECTED, m_serverPeer));
    EXPECT_TRUE(m_events.Await(BT_EVENT_PEER_DISCONNECTED, m_clientPeer));
    EXPECT_TRUE(WaitFor(
        [&] { return m_hub.GetDevices()[0].available && m_hub.GetDevices()[1].available; }));
    EXPECT_EQ(m_client.Send(m_serverPeer, "x", 1, true), -1) << "no connected peer";
}

TEST_F(PeerHubTest, AnUnansweredRequestTimesOutAfterSixtySeconds)
{
    ASSERT_TRUE(StartBoth("Hall|m=1|"));
    m_hub.HoldConnectionRequests(true);
    ASSERT_EQ(m_client.ConnectToServer(m_serverPeer), 1);
    m_clock.Advance(60000);
    m_client.UpdateConnecting();
    EXPECT_EQ(TakeEvent(BT_EVENT_CONNECT_TIMEOUT), 0u);
    m_clock.Advance(1);
    m_client.UpdateConnecting();
    EXPECT_EQ(TakeEvent(BT_EVENT_CONNECT_TIMEOUT), m_serverPeer);
    EXPECT_FALSE(m_server.IsConnected()) << "the request never reached the server";

    // A request the hub cannot meet fails at once.
    ASSERT_EQ(m_client.ConnectToServer(12345), 1);
    EXPECT_TRUE(m_events.Await(BT_EVENT_CONNECT_FAILED, 12345));
}

TEST_F(PeerHubTest, InjectedLossDropsDataSentInUnreliableMode)
{
    ASSERT_TRUE(StartBoth("Hall|m=1|"));
    ASSERT_TRUE(ConnectBoth());
    m_hub.SetUnreliableLoss(100, 7);
    for (int i = 0; i < 20; ++i)
    {
        ASSERT_EQ(m_client.Send(m_serverPeer, "lost", 4, true), 0) << "sent in unreliable mode";
    }
    ASSERT_EQ(m_server.Send(m_clientPeer, "kept", 4, true), 0);
    char out[64];
    int length = 0;
    ASSERT_TRUE(WaitFor(
        [&] { return (length = m_client.Receive(m_serverPeer, out, sizeof(out), true)) > 0; }));
    EXPECT_EQ(std::string(out, length), "kept");
    WaitFor([] { return false; }, 100);
    EXPECT_EQ(m_server.Receive(m_clientPeer, out, sizeof(out), true), 0);
}

/// How far a hostile case's child may grow: the hub, its thread and what it is sent.
constexpr std::size_t HOSTILE_CASE_BYTES = std::size_t{1} << 30;

/// Devices speaking out of turn or to peers they are not connected to, beside a connected
/// pair: what became of them and what reached the server.
std::string HostileDevicesBesideAPair()
{
    HubPair pair;
    if (!pair.Start() || !pair.StartBoth("Hall|m=1|") || !pair.ConnectBoth())
    {
        return "no connected pair";
    }
    std::string seen;
    const std::string hello = std::string("\x01\x04", 2) + "evil" + "\x0a" + "HalvorinBT";
    // Data before the greeting, to the server, whatever peer it names.
    const int early = RawDevice(pair.m_hub.GetPath());
    const std::string send = std::string("\x07\x01\x01", 3) +
                             std::string(reinterpret_cast<const char*>(&pair.m_serverPeer), 4) +
                             "\x01spoof";
    char reply[16];
    seen += WriteToHub(early, send) && ReadFromHub(early, reply, sizeof(reply)) == 0
                ? "early closed"
                : "early not closed";
    close(early);

    const int stranger = RawDevice(pair.m_hub.GetPath());
    std::uint32_t strangerPeer = 0;
    if (!WriteToHub(stranger, hello) || ReadFromHub(stranger, reply, sizeof(reply)) != 5 ||
        reply[0] != 101)
    {
        close(stranger);
        return seen + ", stranger not welcomed";
    }
    std::memcpy(&strangerPeer, reply + 1, sizeof(strangerPeer));
    // Data to the server, and to all, from a device connected to no one; then a malformed
    // message.
    const std::string all = std::string("\x07\x01\x00", 3) + "\x01spoof";
    const std::string shortConnect("\x03\x01", 2);
    seen += WriteToHub(stranger, send) && WriteToHub(stranger, all) &&
                    WriteToHub(stranger, shortConnect) &&
                    ReadFromHub(stranger, reply, sizeof(reply)) == 0
                ? ", stranger closed"
                : ", stranger not closed";
    close(stranger);

    char out[64];
    int length = 0;
    if (pair.m_client.Send(pair.m_serverPeer, "real", 4, true) != 0 ||
        !WaitFor(
            [&] {
                return (length = pair.m_server.Receive(pair.m_clientPeer, out, sizeof(out), true)) >
                       0;
            }))
    {
        return seen + ", nothing reached the server";
    }
    seen += ", the server heard " + std::string(out, length);
    seen += pair.m_server.GetNextPacket(out, strangerPeer, true) == 0 ? "" : " and the stranger";
    seen += ", " + std::to_string(pair.m_hub.GetDevices().size()) + " devices";
    pair.Stop();
    return seen;
}

// Data before the greeting closes the device; data to a peer it is not connected to is
// dropped, whatever peer it names; a malformed message closes the device.
TEST(PeerHubHostileTest, HostileDevicesReachNoOne)
{
    EXPECT_EQ(testing_support::RunCaseInChild(HOSTILE_CASE_BYTES, &HostileDevicesBesideAPair),
              "early closed, stranger closed, the server heard real, 2 devices");
}

// A device that stops reading gets a queue of its own at the hub: what is relayed to it waits
// there (and is dropped once the queue is full) while the hub goes on serving everyone else.
TEST_F(PeerHubTest, ADeviceThatStopsReadingHoldsUpNoOne)
{
    ASSERT_TRUE(StartBoth("Hall|m=1|"));
    ASSERT_TRUE(ConnectBoth());
    const int slow = RawDevice(m_hub.GetPath());
    const int fast = RawDevice(m_hub.GetPath());
    const std::uint32_t slowPeer = GreetRaw(slow, "slow");
    const std::uint32_t fastPeer = GreetRaw(fast, "fast");
    ASSERT_NE(slowPeer, 0u);
    ASSERT_NE(fastPeer, 0u);
    const std::string connect = PeerMessage(3, slowPeer);
    const std::string accept = PeerMessage(6, fastPeer);
    ASSERT_EQ(write(fast, connect.data(), connect.size()), 5);
    ASSERT_TRUE(WaitFor(
        [&]
        {
            static_cast<void>(write(slow, accept.data(), accept.size()));
            for (const platform::PeerHub::Device& device : m_hub.GetDevices())
            {
                if (device.peerId == slowPeer && device.connected.count(fastPeer) != 0)
                {
                    return true;
                }
            }
            return false;
        }));

    // Far more than the slow device's socket holds.
    const std::string data = std::string("\x07\x01\x01", 3) +
                             std::string(reinterpret_cast<const char*>(&slowPeer), 4) +
                             std::string(4000, 'x');
    for (int i = 0; i < 400; ++i)
    {
        ASSERT_EQ(write(fast, data.data(), data.size()), static_cast<ssize_t>(data.size()));
    }
    ASSERT_EQ(m_client.Send(m_serverPeer, "real", 4, true), 0);
    char out[64];
    int length = 0;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitFor(
        [&] { return (length = m_server.Receive(m_clientPeer, out, sizeof(out), true)) > 0; }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000))
        << "the others are served at once";
    EXPECT_EQ(std::string(out, length), "real");
    close(slow);
    close(fast);
}

/// Greets the hub from a new raw device with greeting and, once welcomed, sends message (none
/// when empty). What the hub did: "closed" when it closed the member and forgot it.
std::string SendAsMember(const std::string& greeting, const std::string& message)
{
    platform::PeerHub hub;
    if (!hub.Start())
    {
        return "no hub";
    }
    const int member = RawDevice(hub.GetPath());
    char reply[16];
    std::string seen;
    if (member < 0 ||
        write(member, greeting.data(), greeting.size()) != static_cast<ssize_t>(greeting.size()))
    {
        seen = "no greeting";
    }
    else if (!message.empty() && ReadFromHub(member, reply, sizeof(reply)) != 5)
    {
        seen = "not welcomed";
    }
    else if (!message.empty() &&
             write(member, message.data(), message.size()) != static_cast<ssize_t>(message.size()))
    {
        seen = "not sent";
    }
    else
    {
        seen = ReadFromHub(member, reply, sizeof(reply)) == 0 ? "closed" : "left open";
    }
    if (member >= 0)
    {
        close(member);
    }
    const bool forgotten =
        WaitFor([&] { return hub.GetPlayers().empty() && hub.GetDevices().empty(); });
    return seen + (forgotten ? "" : ", still listed");
}

/// A player looks for a match in group 7 and a device asks to connect to it: the hub's
/// answer to the device and what the player's request is then.
std::string ADeviceConnectsToAPlayer()
{
    platform::PeerHub hub;
    if (!hub.Start())
    {
        return "no hub";
    }
    const int player = RawDevice(hub.GetPath());
    const std::string hello = PlayerHello("p");
    char reply[16];
    std::uint32_t playerPeer = 0;
    const std::string ask = FindMatch(2, 4, 7);
    if (write(player, hello.data(), hello.size()) != static_cast<ssize_t>(hello.size()) ||
        ReadFromHub(player, reply, sizeof(reply)) != 5 ||
        write(player, ask.data(), ask.size()) != static_cast<ssize_t>(ask.size()))
    {
        return "the player was not welcomed";
    }
    std::memcpy(&playerPeer, reply + 1, sizeof(playerPeer));
    const int device = RawDevice(hub.GetPath());
    const std::string connect = PeerMessage(3, playerPeer);
    if (GreetRaw(device, "d") == 0 || write(device, connect.data(), connect.size()) != 5 ||
        ReadFromHub(device, reply, sizeof(reply)) != 5)
    {
        return "the device had no answer";
    }
    std::string seen = "answer " + std::to_string(reply[0]);
    if (WaitFor([&] { return hub.GetPlayers().size() == 1; }))
    {
        const platform::PeerHub::Player listed = hub.GetPlayers()[0];
        seen += std::string(listed.looking ? ", looking" : ", not looking") + " in group " +
                std::to_string(listed.group);
    }
    close(device);
    close(player);
    return seen;
}

/// Players fill the looking cap, each in a group of its own; two more look for each other and
/// are refused; once the requests of the first lapse, the two look again: what came of it.
std::string LapsedRequestsFreeTheirPlaces()
{
    constexpr std::int64_t LAPSE_MS = 300;
    platform::PeerHub hub;
    if (!hub.Start())
    {
        return "no hub";
    }
    hub.SetLookingTimeout(LAPSE_MS);
    std::vector<int> members;
    const auto player = [&](const std::string& alias)
    {
        const int member = RawDevice(hub.GetPath());
        char welcome[16];
        members.push_back(member);
        return WriteToHub(member, PlayerHello(alias)) &&
                       ReadFromHub(member, welcome, sizeof(welcome)) == 5
                   ? member
                   : -1;
    };
    std::string seen;
    for (int i = 0; i < platform::PeerHub::MAX_LOOKING_PLAYERS; ++i)
    {
        const int looking = player("l" + std::to_string(i));
        if (looking < 0 || !WriteToHub(looking, FindMatch(2, 2, 1000 + i)))
        {
            return "a looking player was not welcomed";
        }
    }
    const int first = player("first");
    const int second = player("second");
    char reply[64];
    const auto matched = [&](int member)
    { return ReadFromHub(member, reply, sizeof(reply)) > 0 && reply[0] == 106; };
    static_cast<void>(WriteToHub(first, FindMatch(2, 2, 7)));
    static_cast<void>(WriteToHub(second, FindMatch(2, 2, 7)));
    pollfd input{first, POLLIN, 0};
    seen += poll(&input, 1, 100) == 0 ? "refused" : "taken";
    WaitFor([] { return false; }, static_cast<int>(LAPSE_MS + 200));
    int lookingLeft = 0;
    for (const platform::PeerHub::Player& listed : hub.GetPlayers())
    {
        lookingLeft += listed.looking ? 1 : 0;
    }
    seen += ", " + std::to_string(lookingLeft) + " looking";
    static_cast<void>(WriteToHub(first, FindMatch(2, 2, 7)));
    static_cast<void>(WriteToHub(second, FindMatch(2, 2, 7)));
    seen += matched(first) && matched(second) ? ", then matched" : ", never matched";
    for (const int member : members)
    {
        close(member);
    }
    return seen;
}

// A request that finds no match lapses: players looking in groups of their own hold the
// looking places only for a while.
TEST(PeerHubHostileTest, MatchRequestsLapseAndFreeTheirPlaces)
{
    EXPECT_EQ(testing_support::RunCaseInChild(HOSTILE_CASE_BYTES, &LapsedRequestsFreeTheirPlaces),
              "refused, 0 looking, then matched");
}

// A member is a device or a player from its greeting on, and sends only its role's kinds with
// their fields in range: anything else closes it. Each case meets a hub of its own in a child
// process under a memory limit.
TEST(PeerHubHostileTest, MembersSendOnlyTheKindsOfTheirRole)
{
    const std::string deviceHello = std::string("\x01\x01", 2) + "d" + "\x0a" + "HalvorinBT";
    const struct
    {
        const char* what;
        std::string greeting;
        std::string message;
    } closing[] = {
        {"a match of one", PlayerHello("p"), FindMatch(1, 4, 7)},
        {"a match of five", PlayerHello("p"), FindMatch(2, 5, 7)},
        {"fewest above most", PlayerHello("p"), FindMatch(3, 2, 7)},
        {"no group", PlayerHello("p"), FindMatch(2, 4, 7).substr(0, 4)},
        {"a field too many", PlayerHello("p"), FindMatch(2, 4, 7) + "x"},
        {"a leave with a field", PlayerHello("p"), std::string("\x16\x00", 2)},
        {"a player's connect", PlayerHello("p"), PeerMessage(3, 1)},
        {"a player's data", PlayerHello("p"), std::string("\x07\x01\x00", 3) + "x"},
        {"a device's match request", deviceHello, FindMatch(2, 4, 7)},
        {"a device's leave", deviceHello, std::string("\x16", 1)},
        // A player's kinds and a kind of no one's, each as long as a device's well-formed kind.
        {"a device's match request of a peer field's length", deviceHello, PeerMessage(21, 9)},
        {"a device's leave of a peer field's length", deviceHello, PeerMessage(22, 9)},
        {"a device's player greeting of a peer field's length", deviceHello, PeerMessage(20, 9)},
        {"a device's kind of no one's", deviceHello, PeerMessage(99, 9)},
        // A device's kinds and a kind of no one's, each as bare as a player's leave.
        {"a player's bare disconnect", PlayerHello("p"), std::string("\x05", 1)},
        {"a player's bare greeting", PlayerHello("p"), std::string("\x01", 1)},
        {"a player's bare kind of no one's", PlayerHello("p"), std::string("\x63", 1)},
        {"a short player greeting", std::string("\x14\x05", 2) + "ab", ""},
        // Names and ids are printable UTF-8.
        {"an alias with a NUL", PlayerHello(std::string("p\0q", 3)), ""},
        {"an alias with a line break", PlayerHello("p\nJOINED q"), ""},
        {"an alias cut inside a character", PlayerHello("p\xC3"), ""},
        {"an alias with an overlong slash", PlayerHello("\xC0\xAF"), ""},
        {"an alias with a surrogate", PlayerHello("\xED\xA0\x80"), ""},
        {"an alias with a C1 control", PlayerHello("p\xC2\x85"), ""},
        {"a device name with a line break", DeviceHello("d\r\nx", "HalvorinBT"), ""},
        {"a device name with a stray continuation", DeviceHello("d\x80", "HalvorinBT"), ""},
        {"a session id with a NUL", DeviceHello("d", std::string("Halvorin\0BT", 11)), ""},
        {"an alias with an overlong slash of three bytes", PlayerHello("p\xE0\x80\xAF"), ""},
        {"an alias with an overlong slash of four bytes", PlayerHello("p\xF0\x80\x80\xAF"), ""},
        {"an alias with the largest overlong of three bytes", PlayerHello("p\xE0\x9F\xBF"), ""},
        {"an alias past the last code point", PlayerHello("p\xF4\x90\x80\x80"), ""},
    };
    for (const auto& test : closing)
    {
        EXPECT_EQ(
            testing_support::RunCaseInChild(
                HOSTILE_CASE_BYTES, [&] { return SendAsMember(test.greeting, test.message); }),
            "closed")
            << test.what;
    }

    // Names of any script are welcomed: the message closing the member is only sent after the
    // welcome.
    const struct
    {
        const char* what;
        std::string greeting;
        std::string message;
    } welcomed[] = {
        {"an alias of any script", PlayerHello("H\xC3\xA5vard \xE5\xAE\x89 \xF0\x9F\x90\x89"),
         std::string("\x05", 1)},
        {"a device name of marks and spaces", DeviceHello("Hall|m=1| \xC3\xA9", "HalvorinBT"),
         std::string("\x16", 1)},
        {"the first code points of two, three and four bytes",
         PlayerHello("\xC2\xA0\xE0\xA0\x80\xF0\x90\x80\x80"), std::string("\x05", 1)},
        {"the last code point", PlayerHello("\xF4\x8F\xBF\xBF"), std::string("\x05", 1)},
    };
    for (const auto& test : welcomed)
    {
        EXPECT_EQ(
            testing_support::RunCaseInChild(
                HOSTILE_CASE_BYTES, [&] { return SendAsMember(test.greeting, test.message); }),
            "closed")
            << test.what;
    }

    // A device cannot reach a player, which is no device of any session: the request fails
    // and the player's own request stands.
    EXPECT_EQ(testing_support::RunCaseInChild(HOSTILE_CASE_BYTES, &ADeviceConnectsToAPlayer),
              "answer 104, looking in group 7");
}

}  // namespace
