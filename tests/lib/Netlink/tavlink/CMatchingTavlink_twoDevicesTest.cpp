// Two devices, each a process of its own running the real library, meet through the test web
// service and the test lobby on loopback and play over the game-server stand-in: sign-in,
// create, list, join, launch, the game server's address (push 50), both connected to member 1
// exchanging a reliable message through it, a kick, a master change and sign-out.
#include "OrbnetTestPaths.h"
#include "support/PeerProcess.h"
#include "support/TestServerProcess.h"
#include "support/WebServiceProcess.h"

#include "Orbnet/OrbnetSettings.h"
#include "lib/ferrix/io/IoTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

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

TEST(CMatchingTavlinkTwoDevicesTest, TwoDevicesMeetInTheLobbyAndPlayOverTheGameServer)
{
    PeerProcess gameServer;
    ASSERT_TRUE(gameServer.Start("netlink_game_server", {}));
    std::istringstream announced(gameServer.ReadLine());
    std::string word;
    unsigned udpPort = 0;
    unsigned tcpPort = 0;
    announced >> word >> udpPort >> tcpPort;
    ASSERT_EQ(word, "game-server");
    ASSERT_NE(udpPort, 0u);

    auto lobby = std::make_unique<TestServerProcess>(
        LOBBY_SCRIPT, std::vector<std::string>{
                          "--port", "0", "--game-server",
                          "127.0.0.1:" + std::to_string(tcpPort) + ":" + std::to_string(udpPort)});
    ASSERT_NE(lobby->Port(), 0);
    auto web = std::make_unique<WebServiceProcess>(
        ORBNET_DEFAULT_ALPHABET, "game",
        std::vector<std::string>{"--lobby", "127.0.0.1:" + std::to_string(lobby->Port())});
    ASSERT_TRUE(web->IsRunning());

    testing_support::TempDir hostFolder;
    testing_support::TempDir guestFolder;
    PeerProcess host;
    PeerProcess guest;
    const std::string webPort = std::to_string(web->Port());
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
    // Each program holds the input pipes of those started before it: stop the last one first.
    EXPECT_EQ(guest.Stop(), 0);
    EXPECT_EQ(host.Stop(), 0);
    web.reset();
    lobby.reset();
    EXPECT_EQ(gameServer.Stop(), 0);
}

}  // namespace
