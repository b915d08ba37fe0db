// Readiness is asked with poll rather than select: select cannot take descriptors past
// FD_SETSIZE, and a game that has opened many files would otherwise write past the descriptor set.
// Nothing here waits: the receiver thread reads under the transport manager's lock.
#include "transports/CSocket.h"

#include "Netlink/CNetLog.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

constexpr int LISTEN_BACKLOG = 10;
constexpr int ERROR_TEXT_BYTES = 256;
constexpr int HOST_TEXT_BYTES = 1025;

sockaddr_in MakeAddress(std::uint32_t networkAddress, std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = networkAddress;
    address.sin_port = htons(port);
    return address;
}

/// getsockname or getpeername of descriptor into address; false when the call fails.
template <typename Query>
bool QueryName(Query query, int descriptor, sockaddr_in& address)
{
    socklen_t length = sizeof(address);
    return query(descriptor, reinterpret_cast<sockaddr*>(&address), &length) == 0;
}

/// The descriptor is ready for events now; never waits.
bool ReadyFor(int descriptor, short events)
{
    pollfd entry{descriptor, events, 0};
    return poll(&entry, 1, 0) > 0 && (entry.revents & events) != 0;
}

}  // namespace

int CSocketAbstract::Assign(int descriptor, unsigned bits)
{
    m_open = true;
    m_socket = descriptor;
    return SetSocketOptions(bits);
}

CSocket::~CSocket()
{
    if (m_socket >= 0)
    {
        close(m_socket);
        m_socket = -1;
    }
}

void CSocket::LogError(const char* operation)
{
    char text[ERROR_TEXT_BYTES] = {};
    const int error = GetSocketError();
    const char* message = strerror_r(error, text, sizeof(text));
    CNetLog::Error("socket %d: %s failed: %s", m_socket, operation, message);
}

int CSocket::GetSocketError()
{
    return errno;
}

bool CSocket::WouldBlock()
{
    return errno == EAGAIN || errno == EWOULDBLOCK;
}

// ---- Opening and closing ----

int CSocket::SetSocketOptions(unsigned bits)
{
    const int on = 1;
    if ((bits & OPTION_REUSE_ADDRESS) != 0)
    {
        const int result = setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        if (result < 0)
        {
            LogError("SO_REUSEADDR");
            return result;
        }
    }
    if ((bits & OPTION_BROADCAST) != 0)
    {
        const int result = setsockopt(m_socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
        if (result < 0)
        {
            LogError("SO_BROADCAST");
            return result;
        }
    }
    return 0;
}

int CSocket::MakeNonBlocking()
{
    const int flags = fcntl(m_socket, F_GETFL);
    return flags < 0 ? flags : fcntl(m_socket, F_SETFL, flags | O_NONBLOCK);
}

int CSocket::Create(int type, const char* what)
{
    if (!m_created)
    {
        return -1;
    }
    m_socket = socket(AF_INET, type, 0);
    if (m_socket < 0)
    {
        LogError(what);
        return -1;
    }
    return 0;
}

int CSocket::BindAny(std::uint16_t port, const char* what)
{
    const sockaddr_in address = MakeAddress(htonl(INADDR_ANY), port);
    if (bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) < 0)
    {
        LogError(what);
        Close();
        return -1;
    }
    return 0;
}

int CSocket::Configure(unsigned bits)
{
    int result = MakeNonBlocking();
    if (result >= 0)
    {
        result = SetSocketOptions(bits);
    }
    if (result < 0)
    {
        Close();
    }
    return result;
}

int CSocket::OpenUDP(std::uint16_t port, unsigned bits)
{
    // The options come after the bind, so a port already taken stays refused.
    if (Create(SOCK_DGRAM, "socket (UDP)") < 0 || BindAny(port, "bind (UDP)") < 0)
    {
        return -1;
    }
    const int result = Configure(bits);
    m_open = result >= 0;
    return result < 0 ? result : 0;
}

int CSocket::OpenTCP(std::uint16_t port, unsigned bits)
{
    if (Create(SOCK_STREAM, "socket (TCP)") < 0)
    {
        return -1;
    }
    const int result = Configure(bits);
    if (result < 0)
    {
        return result;
    }
    if (BindAny(port, "bind (TCP)") < 0)
    {
        return -1;
    }
    m_open = true;
    return 0;
}

int CSocket::Close()
{
    m_open = false;
    m_listening = false;
    int result = 0;
    if (m_socket >= 0)
    {
        result = close(m_socket);
    }
    m_socket = -1;
    return result;
}

void CSocket::End()
{
    if (m_socket >= 0)
    {
        static_cast<void>(shutdown(m_socket, SHUT_RDWR));
    }
    m_ended = true;
}

int CSocket::Listen()
{
    if (!m_listening)
    {
        if (listen(m_socket, LISTEN_BACKLOG) < 0)
        {
            LogError("listen");
        }
        m_listening = true;
    }
    return 0;
}

int CSocket::Accept(in_addr& address, std::uint16_t& port)
{
    if (!DataAvailable())
    {
        return 0;
    }
    sockaddr_in peer{};
    socklen_t length = sizeof(peer);
    const int descriptor =
        accept4(m_socket, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK);
    if (descriptor < 0)
    {
        if (!WouldBlock())
        {
            LogError("accept");
        }
        return descriptor;
    }
    address = peer.sin_addr;
    port = ntohs(peer.sin_port);
    return descriptor;
}

int CSocket::Connect(const in_addr& address, std::uint16_t port)
{
    const sockaddr_in peer = MakeAddress(address.s_addr, port);
    if (connect(m_socket, reinterpret_cast<const sockaddr*>(&peer), sizeof(peer)) == 0 ||
        WouldBlock())
    {
        return 0;
    }
    if (errno == EINPROGRESS)
    {
        return 1;
    }
    LogError("connect");
    Close();
    return -1;
}

// ---- Data ----

int CSocket::Send(const void* data, int length)
{
    if (!m_open || !IsConnected())
    {
        return -1;
    }
    // A peer that closed its side must not raise SIGPIPE and end the game.
    return static_cast<int>(send(m_socket, data, static_cast<std::size_t>(length), MSG_NOSIGNAL));
}

int CSocket::SendTo(const in_addr& address, std::uint16_t port, const void* data, int length)
{
    if (!m_open)
    {
        return -1;
    }
    const sockaddr_in peer = MakeAddress(address.s_addr, port);
    const auto result =
        static_cast<int>(sendto(m_socket, data, static_cast<std::size_t>(length), MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&peer), sizeof(peer)));
    if (result < 0 && !WouldBlock())
    {
        LogError("sendto");
    }
    return result;
}

int CSocket::Receive(char* buffer, int size)
{
    if (!m_open || !IsConnected())
    {
        return -1;
    }
    const auto result = static_cast<int>(recv(m_socket, buffer, static_cast<std::size_t>(size), 0));
    if (result > 0 || (result == 0 && size <= 0))
    {
        return result;
    }
    if (result < 0 && WouldBlock())
    {
        return 0;
    }
    m_ended = true;
    return result;
}

int CSocket::ReceiveFrom(in_addr& address, std::uint16_t& port, char* buffer, int size)
{
    if (!m_open)
    {
        return -1;
    }
    address.s_addr = 0;
    port = 0;
    sockaddr_in peer{};
    socklen_t length = sizeof(peer);
    const auto result = static_cast<int>(recvfrom(m_socket, buffer, static_cast<std::size_t>(size),
                                                  0, reinterpret_cast<sockaddr*>(&peer), &length));
    if (result < 0)
    {
        return WouldBlock() ? 0 : result;
    }
    if (result > 0)
    {
        address = peer.sin_addr;
        port = ntohs(peer.sin_port);
    }
    return result;
}

// ---- State and addresses ----

bool CSocket::IsConnected()
{
    if (ReadyFor(m_socket, POLLOUT))
    {
        return true;
    }
    sockaddr_in peer{};
    return QueryName(getpeername, m_socket, peer);
}

bool CSocket::DataAvailable()
{
    return ReadyFor(m_socket, POLLIN);
}

std::uint16_t CSocket::GetLocalPort()
{
    sockaddr_in local{};
    return QueryName(getsockname, m_socket, local) ? ntohs(local.sin_port) : 0;
}

std::uint16_t CSocket::GetPeerPort()
{
    sockaddr_in peer{};
    return QueryName(getpeername, m_socket, peer) ? ntohs(peer.sin_port) : 0;
}

std::uint32_t CSocket::GetPeerAddress()
{
    sockaddr_in peer{};
    return QueryName(getpeername, m_socket, peer) ? peer.sin_addr.s_addr : 0;
}

std::uint32_t CSocket::GetLocalAddress()
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) < 0)
    {
        return 0;
    }
    std::uint32_t last = 0;
    std::uint32_t found = 0;
    for (const ifaddrs* entry = interfaces; entry != nullptr && found == 0; entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET)
        {
            continue;
        }
        char host[HOST_TEXT_BYTES] = {};
        if (getnameinfo(entry->ifa_addr, sizeof(sockaddr_in), host, sizeof(host), nullptr, 0,
                        NI_NUMERICHOST) != 0)
        {
            continue;
        }
        in_addr parsed{};
        if (inet_aton(host, &parsed) == 0)
        {
            CNetLog::Error("inet_aton: \"%s\" is not an address", host);
            continue;
        }
        last = parsed.s_addr;
        if (last != htonl(INADDR_LOOPBACK) && last != htonl(INADDR_ANY) &&
            last != htonl(INADDR_BROADCAST))
        {
            found = last;
        }
    }
    freeifaddrs(interfaces);
    return found != 0 ? found : last;
}

bool ParseIpv4Address(const char* text, std::uint32_t& networkAddress)
{
    in_addr parsed{};
    if (text == nullptr || inet_pton(AF_INET, text, &parsed) != 1)
    {
        return false;
    }
    networkAddress = parsed.s_addr;
    return true;
}
