#include "CNetInterface.h"

#include "CNetSocket.h"
#include "ferrix/os/Printer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ferrix::debugger
{
namespace
{

constexpr int LISTEN_BACKLOG = 128;

bool makeAddress(const char* text, core::s32 port, sockaddr_in& address)
{
    address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    return text != nullptr && port >= 0 && port <= 0xFFFF &&
           ::inet_pton(AF_INET, text, &address.sin_addr) == 1;
}

void setNonBlocking(int socket)
{
    (void)::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL, 0) | O_NONBLOCK);
}

}  // namespace

CNetInterface::~CNetInterface()
{
    close();
}

void CNetInterface::close()
{
    if (m_socket >= 0)
    {
        ::close(m_socket);
    }
    m_socket = -1;
}

bool CNetInterface::listen(const char* address, core::s32 port)
{
    close();
    m_port = port;
    m_address = address != nullptr ? address : "";
    sockaddr_in local{};
    if (!makeAddress(address, port, local))
    {
        m_lastError = EINVAL;
        return false;
    }
    m_socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_socket < 0)
    {
        m_lastError = errno;
        os::Printer::log("can't open listen socket", ELL_ERROR);
        return false;
    }
    if (::bind(m_socket, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0)
    {
        m_lastError = errno;
        os::Printer::logf(ELL_ERROR, "bind failed (%s:%d: %s)", m_address.c_str(), port,
                          std::strerror(m_lastError));
        close();
        return false;
    }
    if (::listen(m_socket, LISTEN_BACKLOG) != 0)
    {
        m_lastError = errno;
        os::Printer::log("listen() failed", ELL_ERROR);
        close();
        return false;
    }
    setNonBlocking(m_socket);
    m_lastError = 0;
    return true;
}

std::unique_ptr<CNetSocket> CNetInterface::accept()
{
    if (m_socket < 0)
    {
        return nullptr;
    }
    const int client = ::accept(m_socket, nullptr, nullptr);
    if (client < 0)
    {
        return nullptr;
    }
    return std::make_unique<CNetSocket>(client);
}

bool CNetInterface::setupReceiveMulticast(const char* group, core::s32 port, const char* address)
{
    close();
    sockaddr_in groupAddress{};
    ip_mreq membership{};
    if (!makeAddress(group, port, groupAddress) || address == nullptr ||
        ::inet_pton(AF_INET, address, &membership.imr_interface) != 1)
    {
        return failSetup("debugger: bad discovery group or interface address");
    }
    m_socket = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (m_socket < 0)
    {
        return failSetup("can't create datagram socket");
    }
    // Every game on the machine joins the same group and port: each socket shares the port,
    // and each receives its own copy of a client's datagram.
    const int reuse = 1;
    if (::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse)) != 0)
    {
        return failSetup("can't share the discovery port");
    }
    // Bound to the group itself, the socket sees only the group's datagrams, and only on the
    // interface that joined it: no unicast datagram from elsewhere reaches discovery.
    if (::bind(m_socket, reinterpret_cast<const sockaddr*>(&groupAddress), sizeof(groupAddress)) !=
        0)
    {
        return failSetup("bind failed (discovery)");
    }
    membership.imr_multiaddr = groupAddress.sin_addr;
    if (::setsockopt(m_socket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof(membership)) != 0)
    {
        return failSetup("can't add membership");
    }
    m_group = group;
    m_address = address;
    m_port = port;
    setNonBlocking(m_socket);
    if (m_setupFailing)
    {
        os::Printer::log("debugger: discovery is answered again", ELL_INFORMATION);
    }
    m_setupFailing = false;
    return true;
}

bool CNetInterface::failSetup(const char* what)
{
    const int error = errno;
    close();
    // Discovery is set up again every frame until it works: one line for the whole outage.
    if (!m_setupFailing)
    {
        os::Printer::logf(ELL_ERROR, "%s (%s); discovery is not answered until it can be set up",
                          what, std::strerror(error));
    }
    m_setupFailing = true;
    return false;
}

core::s32 CNetInterface::receiveMulticast(char* buffer, core::u32 size, char* sender)
{
    if (m_socket < 0)
    {
        return 0;
    }
    sockaddr_in from{};
    socklen_t fromSize = sizeof(from);
    const ssize_t got =
        ::recvfrom(m_socket, buffer, size, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
    if (got >= 0 && ::inet_ntop(AF_INET, &from.sin_addr, sender, INET_ADDRSTRLEN) == nullptr)
    {
        sender[0] = '\0';
    }
    return static_cast<core::s32>(got);
}

bool CNetInterface::sendDatagram(const char* host, core::s32 port, const void* data, core::u32 size)
{
    sockaddr_in target{};
    sockaddr_in local{};
    if (m_socket < 0 || !makeAddress(host, port, target) ||
        !makeAddress(m_address.c_str(), 0, local))
    {
        return false;
    }
    // The receiving socket is bound to the group address, which cannot be a source: answers
    // leave from the interface's own address.
    const int sender = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (sender < 0)
    {
        return false;
    }
    const bool sent =
        ::bind(sender, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) == 0 &&
        ::sendto(sender, data, size, 0, reinterpret_cast<const sockaddr*>(&target),
                 sizeof(target)) > 0;
    ::close(sender);
    return sent;
}

bool CNetInterface::getHostName(char* buffer, core::u32 size)
{
    if (size == 0 || ::gethostname(buffer, size) != 0)
    {
        return false;
    }
    buffer[size - 1] = '\0';
    return true;
}

}  // namespace ferrix::debugger
