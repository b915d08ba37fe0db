#include "PeerHubWire.h"

#include "Netlink/CNetLog.h"

#include <cerrno>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace platform::hubwire
{

namespace
{

/// How long a send waits for a slow reader before the message is given up.
constexpr suseconds_t SEND_WAIT_LIMIT_US = 500000;

}  // namespace

bool Send(int socket, const Writer& message, const char* what)
{
    const std::vector<std::uint8_t>& bytes = message.Data();
    const ssize_t sent = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent != static_cast<ssize_t>(bytes.size()))
    {
        CNetLog::Warning("peer hub: %s was not sent: %s", what,
                         sent < 0 ? std::strerror(errno) : "cut short");
        return false;
    }
    return true;
}

long Receive(int socket, std::uint8_t* buffer)
{
    for (;;)
    {
        const ssize_t length = recv(socket, buffer, MAX_MESSAGE_BYTES, MSG_TRUNC);
        if (length < 0 && errno == EINTR)
        {
            continue;
        }
        if (length < 0)
        {
            return -1;
        }
        if (static_cast<std::size_t>(length) > MAX_MESSAGE_BYTES)
        {
            CNetLog::Error("peer hub: a message of %zd bytes is over the limit of %zu", length,
                           MAX_MESSAGE_BYTES);
            return -1;
        }
        return static_cast<long>(length);
    }
}

bool LimitSendWait(int socket)
{
    const timeval limit = {0, SEND_WAIT_LIMIT_US};
    if (setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit)) != 0)
    {
        CNetLog::Error("peer hub: no send time limit: %s", std::strerror(errno));
        return false;
    }
    return true;
}

bool PeerIsSameUser(int socket)
{
    ucred credentials = {};
    socklen_t length = sizeof(credentials);
    if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
    {
        CNetLog::Error("peer hub: the other side's credentials are unknown: %s",
                       std::strerror(errno));
        return false;
    }
    if (credentials.uid != geteuid())
    {
        CNetLog::Error("peer hub: process %d of user %u refused", static_cast<int>(credentials.pid),
                       static_cast<unsigned>(credentials.uid));
        return false;
    }
    return true;
}

}  // namespace platform::hubwire
