#include "Shell/LinkRequest.h"

#include "lib/Orbnet/support/OrbnetTestDoubles.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{

/// A loopback port that takes connections into its backlog and never answers them.
class SilentPort
{
public:
    SilentPort()
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        EXPECT_EQ(bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(listen(m_socket, 4), 0);
        EXPECT_EQ(getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length), 0);
        m_port = ntohs(address.sin_port);
    }
    ~SilentPort() { close(m_socket); }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    [[nodiscard]] std::string Address() const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/redir/?t=twitter";
    }

private:
    int m_socket = -1;
    int m_port = 0;
};

/// Whether the request finishes within the wall time given.
bool FinishesWithin(LinkRequest& request, std::chrono::milliseconds wall, bool& ok,
                    std::string& address)
{
    const auto end = std::chrono::steady_clock::now() + wall;
    while (std::chrono::steady_clock::now() < end)
    {
        if (request.TakeResult(ok, address))
        {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST(LinkRequestTest, AServiceThatNeverAnswersFailsTheRequestThirteenSecondsAfterItStarted)
{
    SilentPort service;
    SharedOrbnetClock clock;
    const std::uint64_t start = clock.nowMs.load();
    constexpr std::uint64_t THIRTEEN_SECONDS_MS = 13000;
    LinkRequest request(&clock);
    ASSERT_TRUE(request.Start(service.Address()));
    bool ok = true;
    std::string address = "untouched";
    clock.nowMs = start + THIRTEEN_SECONDS_MS - 1;
    EXPECT_FALSE(FinishesWithin(request, std::chrono::milliseconds(300), ok, address))
        << "gave up before its time-out";
    EXPECT_TRUE(request.IsRunning());
    clock.nowMs = start + THIRTEEN_SECONDS_MS;
    ASSERT_TRUE(FinishesWithin(request, std::chrono::seconds(5), ok, address));
    EXPECT_FALSE(ok);
    EXPECT_EQ(address, "");
    EXPECT_FALSE(request.IsRunning());
}

}  // namespace
