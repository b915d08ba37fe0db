#include "PeerHubWire.h"

#include "base/CNetLog.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::hubwire
{

namespace
{

/// How long a send waits for a slow reader before the message is given up.
constexpr suseconds_t SEND_WAIT_LIMIT_US = 500000;
/// How long joining waits for the hub's welcome.
constexpr int WELCOME_WAIT_MS = 5000;
/// A welcome: its kind and the u32 peer id.
constexpr long WELCOME_BYTES = 5;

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

int ConnectToHub(const std::string& path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path))
    {
        CNetLog::Error("peer hub: the hub path \"%s\" is empty or too long", path.c_str());
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int hub = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (hub < 0 || connect(hub, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        CNetLog::Error("peer hub: no hub at \"%s\": %s", path.c_str(), std::strerror(errno));
        if (hub >= 0)
        {
            close(hub);
        }
        return -1;
    }
    return hub;
}

int Join(const std::string& path, const Writer& greeting, const std::string& who,
         std::uint32_t& peerId)
{
    const int hub = ConnectToHub(path);
    if (hub < 0)
    {
        return -1;
    }
    std::uint8_t welcome[MAX_MESSAGE_BYTES];
    pollfd waiter = {hub, POLLIN, 0};
    if (!PeerIsSameUser(hub) || !LimitSendWait(hub) || !Send(hub, greeting, "the greeting") ||
        poll(&waiter, 1, WELCOME_WAIT_MS) != 1 || Receive(hub, welcome) != WELCOME_BYTES ||
        welcome[0] != WELCOME)
    {
        CNetLog::Error("peer hub: the hub at \"%s\" did not take %s", path.c_str(), who.c_str());
        close(hub);
        return -1;
    }
    Reader reader(welcome + 1, WELCOME_BYTES - 1);
    peerId = reader.U32();
    return hub;
}

bool IsPrintableText(const std::string& text, std::size_t maxBytes)
{
    if (text.size() > maxBytes)
    {
        return false;
    }
    for (std::size_t at = 0; at < text.size();)
    {
        const auto lead = static_cast<std::uint8_t>(text[at]);
        // The sequence's length, the smallest code point it may carry, and the lead's bits.
        const std::size_t length = lead < 0x80                   ? 1
                                   : lead >= 0xC2 && lead < 0xE0 ? 2
                                   : lead >= 0xE0 && lead < 0xF0 ? 3
                                   : lead >= 0xF0 && lead < 0xF5 ? 4
                                                                 : 0;
        if (length == 0 || at + length > text.size())
        {
            return false;
        }
        std::uint32_t point = length == 1 ? lead : lead & (0x7Fu >> length);
        for (std::size_t i = 1; i < length; ++i)
        {
            const auto next = static_cast<std::uint8_t>(text[at + i]);
            if ((next & 0xC0) != 0x80)
            {
                return false;
            }
            point = point << 6 | (next & 0x3Fu);
        }
        constexpr std::uint32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
        const bool control =
            point < 0x20 || (point >= 0x7F && point < 0xA0) || point == 0x2028 || point == 0x2029;
        const bool invalid =
            point < SMALLEST[length] || (point >= 0xD800 && point < 0xE000) || point > 0x10FFFF;
        if (control || invalid)
        {
            return false;
        }
        at += length;
    }
    return true;
}

}  // namespace platform::hubwire
