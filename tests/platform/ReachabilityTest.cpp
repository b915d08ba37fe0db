#include "platform/Reachability.h"

#include "support/NetNamespace.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

using namespace platform;

TEST(ReachabilityTest, StatusFromFlags)
{
    struct Case
    {
        std::uint32_t flags;
        NetworkStatus general;
        NetworkStatus localWiFi;
    };
    const Case cases[] = {
        {0, NOT_REACHABLE, NOT_REACHABLE},
        {REACHABILITY_REACHABLE, REACHABLE_VIA_WIFI, NOT_REACHABLE},
        {REACHABILITY_REACHABLE | REACHABILITY_CELLULAR, REACHABLE_VIA_WWAN, NOT_REACHABLE},
        {REACHABILITY_REACHABLE | REACHABILITY_CONNECTION_REQUIRED |
             REACHABILITY_CONNECTION_ON_DEMAND,
         REACHABLE_VIA_WIFI, NOT_REACHABLE},
        {REACHABILITY_REACHABLE | REACHABILITY_CONNECTION_REQUIRED |
             REACHABILITY_CONNECTION_ON_TRAFFIC | REACHABILITY_INTERVENTION_REQUIRED,
         NOT_REACHABLE, NOT_REACHABLE},
        {REACHABILITY_REACHABLE | REACHABILITY_CONNECTION_REQUIRED, NOT_REACHABLE, NOT_REACHABLE},
        {REACHABILITY_REACHABLE | REACHABILITY_DIRECT, REACHABLE_VIA_WIFI, REACHABLE_VIA_WIFI},
        {REACHABILITY_DIRECT, NOT_REACHABLE, NOT_REACHABLE},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(networkStatusForFlags(c.flags), c.general) << std::hex << c.flags;
        EXPECT_EQ(localWiFiStatusForFlags(c.flags), c.localWiFi) << std::hex << c.flags;
    }
    EXPECT_EQ(formatReachabilityFlags(
                  REACHABILITY_CELLULAR | REACHABILITY_REACHABLE | REACHABILITY_DIRECT,
                  "networkStatusForFlags"),
              "Reachability Flag Status: WR ------d networkStatusForFlags");
}

/// A TCP listener on the loopback interface, port chosen by the system.
class LoopbackListener
{
public:
    LoopbackListener()
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            listen(m_fd, 4) == 0 &&
            getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        {
            m_port = ntohs(address.sin_port);
        }
    }
    ~LoopbackListener()
    {
        if (m_fd >= 0)
        {
            close(m_fd);
        }
    }

    int m_fd = -1;
    std::uint16_t m_port = 0;
};

TEST(ReachabilityTest, AHostIsReachableWhenAConnectionCompletes)
{
    std::uint16_t closedPort = 0;
    {
        LoopbackListener listener;
        ASSERT_NE(listener.m_port, 0);
        closedPort = listener.m_port;
        const auto host = Reachability::reachabilityWithHostName("127.0.0.1", listener.m_port, 500);
        std::uint32_t flags = 0;
        ASSERT_TRUE(host->readFlags(flags));
        EXPECT_NE(flags & REACHABILITY_REACHABLE, 0u);
        EXPECT_EQ(host->currentReachabilityStatus(), REACHABLE_VIA_WIFI);
        EXPECT_FALSE(host->connectionRequired());
    }
    // The listener is gone: the connection is refused.
    EXPECT_EQ(Reachability::reachabilityWithHostName("127.0.0.1", closedPort, 500)
                  ->currentReachabilityStatus(),
              NOT_REACHABLE);
    // No host configured: never reachable, nothing is tried.
    EXPECT_EQ(Reachability::reachabilityWithHostName("", 80, 500)->currentReachabilityStatus(),
              NOT_REACHABLE);
}

TEST(ReachabilityTest, OnlyTheMachinesUnicastAddressesAreLocal)
{
    // A namespace of its own, with one interface of a known address and broadcast address and
    // one whose address was added without a broadcast address.
    const int result = RunInNetworkNamespace(
        []
        {
            if (!RunCommand("ip link add probe0 type bridge && "
                            "ip addr add 10.77.0.1/24 brd + dev probe0 && ip link set probe0 up && "
                            "ip link add probe1 type bridge && "
                            "ip addr add 10.78.0.1/24 dev probe1 && ip link set probe1 up"))
            {
                return NAMESPACE_UNAVAILABLE;
            }
            struct Case
            {
                const char* address;
                bool local;
            };
            const Case cases[] = {
                {"127.0.0.1", true},    {"127.0.0.2", true},
                {"10.77.0.1", true},    {"0.0.0.0", false},
                {"0.1.2.3", false},     {"234.5.6.7", false},
                {"224.0.0.251", false}, {"255.255.255.255", false},
                {"10.77.0.255", false}, {"10.77.0.2", false},
                {"240.0.0.1", false},   {"localhost", false},
                {"127.0.0.1:1", false}, {"", false},
                {"10.78.0.1", true},    {"10.78.0.2", false},
            };
            int wrong = 0;
            for (const Case& c : cases)
            {
                if (isLocalIPv4Address(c.address) != c.local)
                {
                    std::fprintf(stderr, "%s: expected %d\n", c.address, c.local ? 1 : 0);
                    ++wrong;
                }
            }
            return wrong;
        });
    if (result == NAMESPACE_UNAVAILABLE)
    {
        GTEST_SKIP() << "network namespaces cannot be made here";
    }
    EXPECT_EQ(result, 0);
}

TEST(ReachabilityTest, TheLoopbackIsNeverWiFi)
{
    std::string address;
    EXPECT_FALSE(getWiFiIPAddress("lo", address));
    EXPECT_FALSE(getWiFiIPAddress("no-such-interface", address));
    EXPECT_EQ(Reachability::reachabilityForLocalWiFi("lo")->currentReachabilityStatus(),
              NOT_REACHABLE);
}

}  // namespace
