// Datagrams, servers and addresses of the POSIX socket. Nothing here broadcasts: no part of the
// client needs it, and a test must not reach beyond the machine.
#include "CIPhoneSocket.h"

#include "Orbnet/OrbnetPort.h"

#include <arpa/inet.h>
#include <cerrno>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

constexpr int HIGHEST_PORT = 65535;
constexpr std::size_t HOST_NAME_BYTES = 256;

bool ToAddress(const char* dotted, int port, sockaddr_in& address)
{
    address = {};
    address.sin_family = AF_INET;
    if (port < 0 || port > HIGHEST_PORT)
    {
        return false;
    }
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (dotted == nullptr)
    {
        // No address names this machine only: nothing is reachable from outside unless asked.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return true;
    }
    return inet_pton(AF_INET, dotted, &address.sin_addr) == 1;
}

std::string Dotted(const in_addr& address)
{
    char text[INET_ADDRSTRLEN] = {};
    return inet_ntop(AF_INET, &address, text, sizeof(text)) != nullptr ? text : "";
}

}  // namespace

bool CIPhoneSocket::Open(int kind, int protocol, int type)
{
    CloseSocket();
    m_descriptor = socket(AF_INET, kind | SOCK_CLOEXEC, protocol);
    if (m_descriptor < 0)
    {
        m_errorNumber = errno;
        OB_DEBUG_OUT("[OrbnetSocket] cannot open a socket of type %d, error %d \n", type,
                     m_errorNumber);
        return false;
    }
    m_socketType = type;
    return true;
}

bool CIPhoneSocket::CreateTcpSocket()
{
    return Open(SOCK_STREAM, IPPROTO_TCP, 1);
}

bool CIPhoneSocket::CreateUdpSocket()
{
    return Open(SOCK_DGRAM, IPPROTO_UDP, 2);
}

bool CIPhoneSocket::CreateIcmpSocket()
{
    CloseSocket();
    // A ping socket needs no privilege where net.ipv4.ping_group_range admits the group; a raw
    // socket is the way left to root. Only the second failure is worth a log line.
    m_descriptor = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    m_rawIcmp = m_descriptor < 0;
    if (!m_rawIcmp)
    {
        m_socketType = 2;
        return true;
    }
    return Open(SOCK_RAW, IPPROTO_ICMP, 2);
}

long CIPhoneSocket::SendTo(const char* data, std::size_t count, const char* address, int port)
{
    sockaddr_in target;
    if (m_descriptor < 0 || address == nullptr || !ToAddress(address, port, target))
    {
        return -1;
    }
    const ssize_t sent = sendto(m_descriptor, data, count, MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&target), sizeof(target));
    if (sent < 0)
    {
        m_errorNumber = errno;
        return -1;
    }
    return static_cast<long>(sent);
}

long CIPhoneSocket::RecvFrom(char* buffer, std::size_t size)
{
    std::string address;
    int port = 0;
    return RecvFromUnkownIP(buffer, size, address, port);
}

long CIPhoneSocket::RecvFromUnkownIP(char* buffer, std::size_t size, std::string& address,
                                     int& port)
{
    sockaddr_in sender = {};
    socklen_t length = sizeof(sender);
    const ssize_t received =
        recvfrom(m_descriptor, buffer, size, 0, reinterpret_cast<sockaddr*>(&sender), &length);
    if (received < 0)
    {
        m_errorNumber = errno;
        OB_DEBUG_OUT("[OrbnetSocket] recvfrom error %d \n", m_errorNumber);
        return -1;
    }
    address = Dotted(sender.sin_addr);
    port = ntohs(sender.sin_port);
    return static_cast<long>(received);
}

int CIPhoneSocket::Bind(const char* address, int port)
{
    if (m_descriptor < 0)
    {
        return -1;
    }
    const int reuse = 1;
    (void)setsockopt(m_descriptor, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    for (int candidate = port; candidate <= HIGHEST_PORT; ++candidate)
    {
        sockaddr_in local;
        if (!ToAddress(address, candidate, local))
        {
            break;
        }
        if (bind(m_descriptor, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) == 0)
        {
            return candidate == 0 ? GetSocketPort() : candidate;
        }
        m_errorNumber = errno;
        if (m_errorNumber != EADDRINUSE)
        {
            break;
        }
    }
    OB_DEBUG_OUT("[OrbnetSocket] bind failed from port %d, error %d \n", port, m_errorNumber);
    return -1;
}

bool CIPhoneSocket::Listen(int backlog)
{
    if (m_descriptor < 0 || listen(m_descriptor, backlog) != 0)
    {
        m_errorNumber = errno;
        OB_DEBUG_OUT("Listen failed!\n");
        return false;
    }
    return true;
}

std::unique_ptr<OrbnetSocket> CIPhoneSocket::Accept()
{
    sockaddr_in peer = {};
    socklen_t length = sizeof(peer);
    const int accepted =
        m_descriptor >= 0
            ? accept4(m_descriptor, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC)
            : -1;
    if (accepted < 0)
    {
        m_errorNumber = errno;
        return nullptr;
    }
    OrbnetSettings settings;
    settings.clock = m_clock;
    auto connection = std::make_unique<CIPhoneSocket>(nullptr, 0, nullptr, settings);
    connection->m_descriptor = accepted;
    connection->m_socketType = 1;
    connection->m_acceptAddress = Dotted(peer.sin_addr);
    connection->m_acceptPort = ntohs(peer.sin_port);
    return connection;
}

int CIPhoneSocket::GetSocketPort() const
{
    sockaddr_in local = {};
    socklen_t length = sizeof(local);
    if (m_descriptor < 0 ||
        getsockname(m_descriptor, reinterpret_cast<sockaddr*>(&local), &length) != 0)
    {
        return -1;
    }
    return ntohs(local.sin_port);
}

bool CIPhoneSocket::GetLocalIP(std::string& address) const
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
    {
        return false;
    }
    std::string last;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
            (entry->ifa_flags & IFF_UP) == 0)
        {
            continue;
        }
        const std::string dotted =
            Dotted(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr);
        if (!dotted.empty() && dotted != "127.0.0.1")
        {
            last = dotted;
        }
    }
    freeifaddrs(list);
    address = last;
    return !last.empty();
}

bool CIPhoneSocket::GetHostName(std::string& name) const
{
    char text[HOST_NAME_BYTES] = {};
    if (gethostname(text, sizeof(text) - 1) != 0)
    {
        return false;
    }
    name = text;
    return true;
}
