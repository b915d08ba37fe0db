// The game server of the online rooms as a program of its own on loopback, against devices that
// speak its handshake by hand: joins that are never finalised draw a few responses each, run out
// of time and are capped per host; finalised joins fill the room's four places and no more.
#include "Netlink/CConnection.h"
#include "Netlink/CConnectionManager.h"
#include "support/HandshakeProbe.h"
#include "support/PeerProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int ROOM_PLAYERS = 4;
constexpr int HALF_OPEN_JOINS = 20;
/// The most responses one unfinished request may draw: the doubling pace within the bound.
constexpr int MAX_RESPONSES_PER_REQUEST = 12;
/// How far the server's resident memory may grow through the joins.
constexpr long MAX_GROWTH_KB = 16 * 1024;

/// The resident memory of the process, in KiB; -1 when unknown.
long ResidentKb(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
    {
        if (line.rfind("VmRSS:", 0) == 0)
        {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

/// The game server and the UDP sockets of the hand-made devices, all on loopback.
class GameServerHostileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.Start("netlink_game_server", {}));
        std::istringstream announced(m_server.ReadLine());
        std::string word;
        unsigned udpPort = 0;
        announced >> word >> udpPort;
        ASSERT_EQ(word, "game-server");
        ASSERT_NE(udpPort, 0u);
        m_to.sin_family = AF_INET;
        m_to.sin_port = htons(static_cast<std::uint16_t>(udpPort));
        m_to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    }
    void TearDown() override
    {
        for (const int socket : m_sockets)
        {
            close(socket);
        }
        EXPECT_EQ(m_server.Stop(), 0);
    }
    /// A new device's socket, which sends a join request with a fresh secret; that secret.
    std::uint64_t Request()
    {
        const int device = socket(AF_INET, SOCK_DGRAM, 0);
        m_sockets.push_back(device);
        const std::string frame = ConnectionFrame(JoinRequestPayload(++m_secret));
        EXPECT_EQ(sendto(device, frame.data(), frame.size(), 0,
                         reinterpret_cast<const sockaddr*>(&m_to), sizeof(m_to)),
                  static_cast<ssize_t>(frame.size()));
        return m_secret;
    }
    /// The last device finalises its join as memberId.
    void Finalize(int memberId)
    {
        const std::string frame = ConnectionFrame(FinalizePayload(memberId, m_secret));
        EXPECT_EQ(sendto(m_sockets.back(), frame.data(), frame.size(), 0,
                         reinterpret_cast<const sockaddr*>(&m_to), sizeof(m_to)),
                  static_cast<ssize_t>(frame.size()));
    }

    PeerProcess m_server;
    sockaddr_in m_to{};
    std::vector<int> m_sockets;
    std::uint64_t m_secret = 0x6A3E000000000000u;
};

TEST_F(GameServerHostileTest, UnfinishedJoinsEndAndFinishedOnesFillTheRoomOnly)
{
    const long residentBefore = ResidentKb(m_server.Pid());
    for (int i = 0; i < HALF_OPEN_JOINS; ++i)
    {
        static_cast<void>(Request());
    }
    std::int64_t lastMs = 0;
    const auto answered =
        CollectResponses(m_sockets, CConnection::HANDSHAKE_TIMEOUT_MS + 3000, lastMs);
    EXPECT_EQ(static_cast<int>(answered.size()), CConnectionManager::MAX_PENDING_JOINS_PER_HOST)
        << "one host's joins under way are capped";
    for (const auto& [secret, responses] : answered)
    {
        EXPECT_LE(responses.m_count, MAX_RESPONSES_PER_REQUEST);
    }
    EXPECT_GE(lastMs, 0);
    EXPECT_LE(lastMs, CConnection::HANDSHAKE_TIMEOUT_MS + 1000) << "the responses end";

    // Devices that finish their joins, one after the other, take the room's places.
    std::vector<int> members;
    for (int device = 0; device <= ROOM_PLAYERS; ++device)
    {
        const std::uint64_t secret = Request();
        const auto responses = CollectResponses({m_sockets.back()}, 1000, lastMs);
        const auto found = responses.find(secret);
        if (found == responses.end())
        {
            continue;
        }
        members.push_back(found->second.m_memberId);
        Finalize(found->second.m_memberId);
        usleep(200000);
    }
    ASSERT_EQ(members.size(), static_cast<std::size_t>(ROOM_PLAYERS))
        << "a device beyond the room's places is not answered";
    for (const int member : members)
    {
        EXPECT_LE((member - 1) / 16, ROOM_PLAYERS) << "member " << member << " has a room slot";
    }
    const long residentAfter = ResidentKb(m_server.Pid());
    EXPECT_GT(residentBefore, 0);
    EXPECT_LT(residentAfter - residentBefore, MAX_GROWTH_KB) << "memory stays flat";
}

}  // namespace
