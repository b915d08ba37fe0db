#include "fxdbg/Discovery.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace fxdbg
{
namespace
{

constexpr const char* GROUP = "234.5.6.7";
constexpr int GROUP_PORT = 4567;
constexpr std::size_t ANSWER_BYTES = 1000;

/// Closes a descriptor when it goes.
struct Socket
{
    int fd;
    ~Socket()
    {
        if (fd >= 0)
        {
            ::close(fd);
        }
    }
};

}  // namespace

bool discover(const std::string& localAddress, int timeoutMs, std::vector<DiscoveredGame>& games)
{
    sockaddr_in local{};
    local.sin_family = AF_INET;
    sockaddr_in group{};
    group.sin_family = AF_INET;
    group.sin_port = htons(GROUP_PORT);
    if (inet_pton(AF_INET, localAddress.c_str(), &local.sin_addr) != 1 ||
        inet_pton(AF_INET, GROUP, &group.sin_addr) != 1)
    {
        std::fprintf(stderr, "fxdbg: \"%s\" is not an IPv4 address\n", localAddress.c_str());
        return false;
    }
    const Socket socket{::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP)};
    socklen_t size = sizeof(local);
    if (socket.fd < 0 || bind(socket.fd, reinterpret_cast<const sockaddr*>(&local), size) != 0 ||
        getsockname(socket.fd, reinterpret_cast<sockaddr*>(&local), &size) != 0 ||
        setsockopt(socket.fd, IPPROTO_IP, IP_MULTICAST_IF, &local.sin_addr,
                   sizeof(local.sin_addr)) != 0)
    {
        std::perror("fxdbg: discovery socket");
        return false;
    }
    const std::string request = localAddress + ":" + std::to_string(ntohs(local.sin_port));
    if (sendto(socket.fd, request.data(), request.size(), 0,
               reinterpret_cast<const sockaddr*>(&group), sizeof(group)) < 0)
    {
        std::perror("fxdbg: discovery request");
        return false;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd entry{socket.fd, POLLIN, 0};
        if (left <= 0 || poll(&entry, 1, static_cast<int>(left)) <= 0)
        {
            return true;
        }
        char answer[ANSWER_BYTES];
        sockaddr_in from{};
        socklen_t fromSize = sizeof(from);
        const ssize_t got = recvfrom(socket.fd, answer, sizeof(answer), 0,
                                     reinterpret_cast<sockaddr*>(&from), &fromSize);
        char address[INET_ADDRSTRLEN] = "";
        if (got > 0 && inet_ntop(AF_INET, &from.sin_addr, address, sizeof(address)) != nullptr)
        {
            games.push_back({address, std::string(answer, static_cast<std::size_t>(got))});
        }
    }
}

}  // namespace fxdbg
