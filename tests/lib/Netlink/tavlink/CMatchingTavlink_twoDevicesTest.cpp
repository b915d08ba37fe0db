// Two devices, each a process of its own running the real library, meet through the test web
// service and the test lobby on loopback and play over the game-server stand-in: sign-in,
// create, list, join, launch, the game server's address (push 50), both connected to member 1
// exchanging a reliable message through it, a kick, a master change and sign-out; and the same
// meeting on the Game Center path, where the players are already chosen.
#include "OrbnetTestPaths.h"
#include "support/PeerProcess.h"
#include "support/TestServerProcess.h"
#include "support/WebServiceProcess.h"

#include "Orbnet/OrbnetSettings.h"
#include "lib/ferrix/io/IoTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

/// The lobby message type of a request for a room by its name.
constexpr int ROOM_BY_NAME = 52;

/// The lines a device printed up to its last step or its failure.
std::vector<std::string> Steps(PeerProcess& device)
{
    std::vector<std::string> lines;
    for (std::string line = device.ReadLine(); !line.empty(); line = device.ReadLine())
    {
        lines.push_back(line);
        std::fprintf(stderr, "device: %s\n", line.c_str());
        if (line == "signed-out" || line.rfind("stuck", 0) == 0)
        {
            break;
        }
    }
    return lines;
}

/// The number after the step's name in its line; -1 when the step is missing.
int Number(const std::vector<std::string>& lines, const std::string& step)
{
    for (const std::string& line : lines)
    {
        if (line.rfind(step + " ", 0) == 0)
        {
            return std::stoi(line.substr(step.size() + 1));
        }
    }
    return -1;
}

/// The game-server stand-in, the test lobby (recording what it receives) and the test web
/// service naming that lobby, all on loopback.
class CMatchingTavlinkTwoDevicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gameServer.Start("netlink_game_server", {}));
        std::istringstream announced(gameServer.ReadLine());
        std::string word;
        unsigned udpPort = 0;
        unsigned tcpPort = 0;
        announced >> word >> udpPort >> tcpPort;
        ASSERT_EQ(word, "game-server");
        ASSERT_NE(udpPort, 0u);
        lobby = std::make_unique<TestServerProcess>(
            LOBBY_SCRIPT,
            std::vector<std::string>{
                "--port", "0", "--record", lobbyRecord.path + "/received", "--launched-joins",
                "--game-server",
                "127.0.0.1:" + std::to_string(tcpPort) + ":" + std::to_string(udpPort)});
        ASSERT_NE(lobby->Port(), 0);
        web = std::make_unique<WebServiceProcess>(
            ORBNET_DEFAULT_ALPHABET, "game",
            std::vector<std::string>{"--lobby", "127.0.0.1:" + std::to_string(lobby->Port())});
        ASSERT_TRUE(web->IsRunning());
        webPort = std::to_string(web->Port());
    }
    void TearDown() override
    {
        web.reset();
        lobby.reset();
        EXPECT_EQ(gameServer.Stop(), 0);
    }
    /// The lobby messages of type received so far.
    int LobbyReceived(int type) const
    {
        std::ifstream in(lobbyRecord.path + "/received");
        char wanted[9];
        std::snprintf(wanted, sizeof(wanted), "%08x", type);
        int count = 0;
        for (std::string line; std::getline(in, line);)
        {
            // The framing: two bytes of length, the bytes 1 and 2, then the 32-bit type.
            count += line.compare(8, 8, wanted) == 0 ? 1 : 0;
        }
        return count;
    }

    testing_support::TempDir lobbyRecord;
    PeerProcess gameServer;
    std::unique_ptr<TestServerProcess> lobby;
    std::unique_ptr<WebServiceProcess> web;
    std::string webPort;
};

TEST_F(CMatchingTavlinkTwoDevicesTest, TwoDevicesMeetInTheLobbyAndPlayOverTheGameServer)
{
    testing_support::TempDir hostFolder;
    testing_support::TempDir guestFolder;
    PeerProcess host;
    PeerProcess guest;
    ASSERT_TRUE(host.Start("netlink_lobby_peer", {"host", webPort, hostFolder.path, "ann"}));
    ASSERT_TRUE(guest.Start("netlink_lobby_peer", {"guest", webPort, guestFolder.path, "cid"}));

    const std::vector<std::string> hostSteps = Steps(host);
    const std::vector<std::string> guestSteps = Steps(guest);
    const int hostId = Number(hostSteps, "connected");
    const int guestId = Number(guestSteps, "connected");
    // The game server gives each device the first id of a slot of its own: 17 and 33.
    EXPECT_TRUE((hostId == 17 && guestId == 33) || (hostId == 33 && guestId == 17))
        << hostId << " " << guestId;
    const std::vector<std::string> hostExpected = {
        "signed-in",
        "created",
        "member-joined 2",
        "connected " + std::to_string(hostId),
        "note 8",
        "guest-id " + std::to_string(guestId),
        "kick 0",
        "member-rejoined",
        "left",
        "signed-out",
    };
    const std::vector<std::string> guestExpected = {
        "signed-in", "joined 2",   "connected " + std::to_string(guestId),
        "note 7",    "kicked 0",   "rejoined",
        "master 1",  "signed-out",
    };
    EXPECT_EQ(hostSteps, hostExpected);
    EXPECT_EQ(guestSteps, guestExpected);
    EXPECT_EQ(guest.Stop(), 0);
    EXPECT_EQ(host.Stop(), 0);
}

TEST_F(CMatchingTavlinkTwoDevicesTest, OnTheGameCenterPathTheGuestFindsTheHostsRoomByItsName)
{
    testing_support::TempDir hostFolder;
    testing_support::TempDir guestFolder;
    PeerProcess host;
    PeerProcess guest;
    // The guest comes first and asks the lobby for the host's room until the host has made it.
    ASSERT_TRUE(
        guest.Start("netlink_lobby_peer", {"gcguest", webPort, guestFolder.path, "gc-guest"}));
    // The host comes once the guest has asked twice, however long the guest took to start.
    const auto started = std::chrono::steady_clock::now();
    const auto latest = started + std::chrono::seconds(60);
    while (LobbyReceived(ROOM_BY_NAME) < 2 && std::chrono::steady_clock::now() < latest)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_GE(LobbyReceived(ROOM_BY_NAME), 2) << "the guest asks again while no room has the name";
    ASSERT_TRUE(host.Start("netlink_lobby_peer", {"gchost", webPort, hostFolder.path, "gc-host"}));

    const std::vector<std::string> hostSteps = Steps(host);
    const std::vector<std::string> guestSteps = Steps(guest);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const int hostId = Number(hostSteps, "connected");
    const int guestId = Number(guestSteps, "connected");
    EXPECT_TRUE((hostId == 17 && guestId == 33) || (hostId == 33 && guestId == 17))
        << hostId << " " << guestId;
    EXPECT_EQ(hostSteps, (std::vector<std::string>{"signed-in", "created",
                                                   "connected " + std::to_string(hostId), "note 8",
                                                   "signed-out"}));
    EXPECT_EQ(guestSteps, (std::vector<std::string>{"signed-in", "joined 2",
                                                    "connected " + std::to_string(guestId),
                                                    "note 7", "signed-out"}));
    // One room-by-name request a second at most while the guest waited for the room.
    const int byName = LobbyReceived(ROOM_BY_NAME);
    EXPECT_LE(byName, static_cast<int>(seconds) + 1);
    EXPECT_EQ(guest.Stop(), 0);
    EXPECT_EQ(host.Stop(), 0);
}

}  // namespace
