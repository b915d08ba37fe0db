// Network reachability over plain POSIX: a host is reachable when its name resolves and a TCP
// connection to the configured port completes within the time limit; the local Wi-Fi network
// is there when the configured interface is up with an IPv4 address.
#include "platform/Reachability.h"

#include "base/Log.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{

bool IsWireless(const char* interfaceName)
{
    const std::string path = std::string("/sys/class/net/") + interfaceName + "/wireless";
    struct stat info = {};
    return stat(path.c_str(), &info) == 0;
}

/// Tries one resolved address; true when the connection completes within timeoutMs.
bool TryConnect(const addrinfo& candidate, int timeoutMs)
{
    const int fd = socket(candidate.ai_family, candidate.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                          candidate.ai_protocol);
    if (fd < 0)
    {
        return false;
    }
    bool connected = false;
    if (connect(fd, candidate.ai_addr, candidate.ai_addrlen) == 0)
    {
        connected = true;
    }
    else if (errno == EINPROGRESS)
    {
        pollfd waiter = {fd, POLLOUT, 0};
        if (poll(&waiter, 1, timeoutMs) == 1)
        {
            int error = 0;
            socklen_t length = sizeof(error);
            connected = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    close(fd);
    return connected;
}

bool IsLoopback(const sockaddr* address)
{
    if (address->sa_family == AF_INET)
    {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6)
    {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        return IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr);
    }
    return false;
}

/// Not the any address (0.0.0.0/8), multicast (224/4), reserved or the limited broadcast
/// (240/4); networkAddress in network order.
bool IsUnicast(in_addr_t networkAddress)
{
    const std::uint32_t host = ntohl(networkAddress);
    const std::uint32_t first = host >> 24;
    return first != 0 && first < 224;
}

/// The address of an IPv4 socket address; 0 for none or another family.
in_addr_t AddressOf(const sockaddr* address)
{
    return address != nullptr && address->sa_family == AF_INET
               ? reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr
               : 0;
}

/// The directed broadcast address of one of the machine's interfaces, and no interface's own
/// address: an address added without a broadcast address reports itself as the broadcast.
bool IsInterfaceBroadcast(in_addr_t networkAddress)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
    {
        // Unknown: refused, since a listening address must be certain.
        return true;
    }
    bool broadcast = false;
    bool own = false;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
    {
        own = own || AddressOf(entry->ifa_addr) == networkAddress;
        broadcast = broadcast || ((entry->ifa_flags & IFF_BROADCAST) != 0 &&
                                  AddressOf(entry->ifa_broadaddr) == networkAddress);
    }
    freeifaddrs(list);
    return broadcast && !own;
}

}  // namespace

NetworkStatus networkStatusForFlags(std::uint32_t flags)
{
    Log(formatReachabilityFlags(flags, "networkStatusForFlags").c_str());
    if ((flags & REACHABILITY_REACHABLE) == 0)
    {
        return NOT_REACHABLE;
    }
    if ((flags & REACHABILITY_CELLULAR) != 0)
    {
        return REACHABLE_VIA_WWAN;
    }
    if ((flags & REACHABILITY_CONNECTION_REQUIRED) == 0)
    {
        return REACHABLE_VIA_WIFI;
    }
    if ((flags & (REACHABILITY_CONNECTION_ON_DEMAND | REACHABILITY_CONNECTION_ON_TRAFFIC)) != 0 &&
        (flags & REACHABILITY_INTERVENTION_REQUIRED) == 0)
    {
        return REACHABLE_VIA_WIFI;
    }
    return NOT_REACHABLE;
}

NetworkStatus localWiFiStatusForFlags(std::uint32_t flags)
{
    Log(formatReachabilityFlags(flags, "localWiFiStatusForFlags").c_str());
    constexpr std::uint32_t wanted = REACHABILITY_REACHABLE | REACHABILITY_DIRECT;
    return (flags & wanted) == wanted ? REACHABLE_VIA_WIFI : NOT_REACHABLE;
}

std::string formatReachabilityFlags(std::uint32_t flags, const char* rule)
{
    const auto mark = [flags](std::uint32_t bit, char set)
    { return (flags & bit) != 0 ? set : '-'; };
    std::string text = "Reachability Flag Status: ";
    text += mark(REACHABILITY_CELLULAR, 'W');
    text += mark(REACHABILITY_REACHABLE, 'R');
    text += ' ';
    text += mark(REACHABILITY_TRANSIENT, 't');
    text += mark(REACHABILITY_CONNECTION_REQUIRED, 'c');
    text += mark(REACHABILITY_CONNECTION_ON_TRAFFIC, 'C');
    text += mark(REACHABILITY_INTERVENTION_REQUIRED, 'i');
    text += mark(REACHABILITY_CONNECTION_ON_DEMAND, 'D');
    text += mark(REACHABILITY_LOCAL_ADDRESS, 'l');
    text += mark(REACHABILITY_DIRECT, 'd');
    text += ' ';
    text += rule != nullptr ? rule : "";
    return text;
}

bool getWiFiIPAddress(const std::string& interfaceName, std::string& address)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
    {
        Log("getWiFiIPAddress: the interface list cannot be read", LogLevel::Warning);
        return false;
    }
    std::string anyKind;
    std::string wireless;
    std::string named;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
            (entry->ifa_flags & IFF_LOOPBACK) != 0 || (entry->ifa_flags & IFF_UP) == 0)
        {
            continue;
        }
        char text[INET_ADDRSTRLEN] = {};
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &v4->sin_addr, text, sizeof(text)) == nullptr)
        {
            continue;
        }
        Logf(LogLevel::Information, "%s %s", text, entry->ifa_name);
        if (interfaceName.empty())
        {
            if (wireless.empty() && IsWireless(entry->ifa_name))
            {
                wireless = text;
            }
            if (anyKind.empty())
            {
                anyKind = text;
            }
        }
        else if (named.empty() && interfaceName == entry->ifa_name)
        {
            named = text;
        }
    }
    freeifaddrs(list);
    address = !interfaceName.empty() ? named : (!wireless.empty() ? wireless : anyKind);
    return !address.empty();
}

bool isLocalIPv4Address(const std::string& address)
{
    sockaddr_in local{};
    local.sin_family = AF_INET;
    if (inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1 ||
        !IsUnicast(local.sin_addr.s_addr) || IsInterfaceBroadcast(local.sin_addr.s_addr))
    {
        return false;
    }
    // Binding a datagram socket to port 0 claims nothing and succeeds exactly for the
    // machine's own unicast addresses (and the broadcast and any addresses refused above).
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const bool bound =
        fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) == 0;
    if (fd >= 0)
    {
        close(fd);
    }
    return bound;
}

std::unique_ptr<Reachability> Reachability::reachabilityWithHostName(const std::string& host,
                                                                     std::uint16_t port,
                                                                     int timeoutMs)
{
    std::unique_ptr<Reachability> target(new Reachability());
    target->m_host = host;
    target->m_port = port;
    target->m_timeoutMs = timeoutMs < 0 ? 0 : timeoutMs;
    return target;
}

std::unique_ptr<Reachability> Reachability::reachabilityForLocalWiFi(
    const std::string& interfaceName)
{
    std::unique_ptr<Reachability> target(new Reachability());
    target->m_localWiFi = true;
    target->m_interface = interfaceName;
    return target;
}

bool Reachability::readFlags(std::uint32_t& flags) const
{
    flags = 0;
    if (m_localWiFi)
    {
        std::string address;
        if (getWiFiIPAddress(m_interface, address))
        {
            flags = REACHABILITY_REACHABLE | REACHABILITY_DIRECT;
        }
        return true;
    }
    if (m_host.empty() || m_port == 0)
    {
        return true;
    }
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* results = nullptr;
    const std::string service = std::to_string(m_port);
    if (getaddrinfo(m_host.c_str(), service.c_str(), &hints, &results) != 0)
    {
        // A name that does not resolve is simply not reachable.
        return true;
    }
    for (const addrinfo* candidate = results; candidate != nullptr; candidate = candidate->ai_next)
    {
        if (TryConnect(*candidate, m_timeoutMs))
        {
            flags = REACHABILITY_REACHABLE;
            if (IsLoopback(candidate->ai_addr))
            {
                flags |= REACHABILITY_LOCAL_ADDRESS | REACHABILITY_DIRECT;
            }
            break;
        }
    }
    freeaddrinfo(results);
    return true;
}

NetworkStatus Reachability::currentReachabilityStatus() const
{
    std::uint32_t flags = 0;
    if (!readFlags(flags))
    {
        return NOT_REACHABLE;
    }
    return m_localWiFi ? localWiFiStatusForFlags(flags) : networkStatusForFlags(flags);
}

bool Reachability::connectionRequired() const
{
    std::uint32_t flags = 0;
    return readFlags(flags) && (flags & REACHABILITY_CONNECTION_REQUIRED) != 0;
}

}  // namespace platform
