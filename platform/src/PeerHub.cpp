// The hub keeps one link per joined member, keyed by its socket, and acts for a member only on
// messages from that socket: a device cannot speak for another, reach a device of another
// session or send data to a peer it is not connected to, and a player can look for a match or
// leave one only for itself. The greeting makes a member a device or a player for good; each
// sends only the kinds of its role. A member that breaks the protocol (a message before its
// greeting, a kind that is not its role's, a short, over-long or out-of-range field) is closed.
// Each device has a queue of its own: a device that stops reading never holds up the hub or the
// others, and one that stays too slow loses what no longer fits in its queue.
// One hub serves a bounded number of members, of which a bounded number look for a match at
// once, and each player asks for matches at a bounded rate: a member cannot grow the hub, nor
// match and leave a victim over and over; a member that does not greet within a few seconds is
// closed, and a match request that finds no match lapses, so that idle members hold no place
// for long. Names are printable text. A warning that a member can cause again and again (the
// closing of a member for its messages included) is written at most once an interval, with the
// count since the last.
#include "platform/PeerHub.h"

#include "PeerHubWire.h"

#include "base/CNetLog.h"
#include "base/CPeerSession.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform
{

namespace wire = hubwire;

namespace
{

constexpr int LISTEN_BACKLOG = 16;
/// Bytes queued for one device before further messages to it are dropped.
constexpr std::size_t MAX_QUEUED_BYTES = 1 << 20;
/// What the wake pipe carries: the serving loop ends, or only looks at the queues again.
constexpr char WAKE_STOP = 's';
constexpr char WAKE_LOOK = 'w';
/// Peer ids read the same as signed and unsigned decimal numbers, and never collide with the
/// all-peers id.
constexpr std::uint32_t MAX_PEER_ID = 0x7FFFFFFF;
/// The shortest time between two lines of one repeated warning.
constexpr std::int64_t WARNING_INTERVAL_MS = 1000;

/// The hub's own steady time: it paces real peers, and no game frame drives it.
std::int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::uint64_t PeerHub::WarningPace::Note()
{
    ++count;
    const std::int64_t now = NowMs();
    if (started && now - lastMs < WARNING_INTERVAL_MS)
    {
        return 0;
    }
    const std::uint64_t written = count;
    started = true;
    lastMs = now;
    count = 0;
    return written;
}

bool PeerHub::MatchPace::Take()
{
    const std::int64_t now = NowMs();
    if (taken == 0 || now - sinceMs >= MATCH_REQUEST_WINDOW_MS)
    {
        sinceMs = now;
        taken = 0;
    }
    if (taken >= MAX_MATCH_REQUESTS_PER_WINDOW)
    {
        return false;
    }
    ++taken;
    return true;
}

struct PeerHub::Link
{
    enum class Role
    {
        /// Not greeted yet.
        NONE,
        DEVICE,
        PLAYER
    };

    int socket = -1;
    Role role = Role::NONE;
    Device device;
    Player player;
    /// A looking player's request: its order among all requests and the match size it takes.
    std::uint64_t lookingSince = 0;
    /// When the member joined, and when a looking player's request came (NowMs).
    std::int64_t joinedMs = 0;
    std::int64_t lookingSinceMs = 0;
    std::uint8_t fewestPlayers = 0;
    std::uint8_t mostPlayers = 0;
    /// Peers this device asked for a connection that have not answered.
    std::set<std::uint32_t> requested;
    /// Messages the member's socket has not taken yet, oldest first.
    std::deque<std::vector<std::uint8_t>> queued;
    std::size_t queuedBytes = 0;
    /// Messages dropped since the last line about them.
    WarningPace dropped;
    MatchPace matchRequests;
    WarningPace refusedRequests;

    [[nodiscard]] std::uint32_t PeerId() const
    {
        return role == Role::PLAYER ? player.peerId : device.peerId;
    }
};

PeerHub::PeerHub() : m_ids(std::random_device{}()) {}

PeerHub::~PeerHub()
{
    Stop();
}

// ---- Lifecycle ----

bool PeerHub::Start()
{
    if (m_thread.joinable())
    {
        return true;
    }
    char folder[] = "/tmp/peerhub.XXXXXX";
    if (mkdtemp(folder) == nullptr)
    {
        CNetLog::Error("peer hub: no temporary folder: %s", std::strerror(errno));
        return false;
    }
    m_folder = folder;
    m_path = m_folder + "/hub";
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, m_path.c_str(), m_path.size() + 1);
    m_listen = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (m_listen < 0 ||
        bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(m_listen, LISTEN_BACKLOG) != 0 || pipe2(m_wake, O_CLOEXEC) != 0)
    {
        CNetLog::Error("peer hub: cannot listen on %s: %s", m_path.c_str(), std::strerror(errno));
        Stop();
        return false;
    }
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void PeerHub::Stop()
{
    if (m_thread.joinable())
    {
        static_cast<void>(write(m_wake[1], &WAKE_STOP, 1));
        m_thread.join();
    }
    for (int* descriptor : {&m_listen, &m_wake[0], &m_wake[1]})
    {
        if (*descriptor >= 0)
        {
            close(*descriptor);
            *descriptor = -1;
        }
    }
    std::lock_guard lock(m_mutex);
    for (auto& [socket, link] : m_links)
    {
        close(socket);
    }
    m_links.clear();
    if (!m_folder.empty())
    {
        unlink(m_path.c_str());
        rmdir(m_folder.c_str());
        m_folder.clear();
        m_path.clear();
    }
}

void PeerHub::Serve()
{
    std::uint8_t buffer[wire::MAX_MESSAGE_BYTES];
    for (;;)
    {
        std::vector<pollfd> watched = {{m_wake[0], POLLIN, 0}, {m_listen, POLLIN, 0}};
        int timeoutMs = -1;
        {
            std::lock_guard lock(m_mutex);
            timeoutMs = Expire();
            for (const auto& [socket, link] : m_links)
            {
                const short events = link->queued.empty() ? POLLIN : POLLIN | POLLOUT;
                watched.push_back({socket, events, 0});
            }
        }
        if (poll(watched.data(), watched.size(), timeoutMs) < 0 && errno != EINTR)
        {
            CNetLog::Error("peer hub: poll failed: %s", std::strerror(errno));
            return;
        }
        if (watched[0].revents != 0)
        {
            char wake[64];
            const ssize_t count = read(m_wake[0], wake, sizeof(wake));
            if (count <= 0 ||
                std::memchr(wake, WAKE_STOP, static_cast<std::size_t>(count)) != nullptr)
            {
                return;
            }
        }
        if (watched[1].revents != 0)
        {
            Accept();
        }
        for (std::size_t i = 2; i < watched.size(); ++i)
        {
            const int socket = watched[i].fd;
            if ((watched[i].revents & POLLOUT) != 0)
            {
                std::lock_guard lock(m_mutex);
                const auto found = m_links.find(socket);
                if (found != m_links.end() && !Flush(*found->second))
                {
                    Close(socket);
                    continue;
                }
            }
            if ((watched[i].revents & ~POLLOUT) == 0)
            {
                continue;
            }
            const long length = wire::Receive(socket, buffer);
            std::lock_guard lock(m_mutex);
            if (length <= 0 || !Handle(socket, buffer, static_cast<std::size_t>(length)))
            {
                Close(socket);
            }
        }
    }
}

void PeerHub::Accept()
{
    const int device = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (device < 0)
    {
        CNetLog::Warning("peer hub: accept failed: %s", std::strerror(errno));
        return;
    }
    if (!wire::PeerIsSameUser(device))
    {
        close(device);
        return;
    }
    auto link = std::make_unique<Link>();
    link->socket = device;
    link->joinedMs = NowMs();
    std::lock_guard lock(m_mutex);
    if (m_links.size() >= MAX_MEMBERS)
    {
        if (const std::uint64_t count = m_refusedMembers.Note())
        {
            CNetLog::Warning("peer hub: %zu members already; %llu more refused", MAX_MEMBERS,
                             static_cast<unsigned long long>(count));
        }
        close(device);
        return;
    }
    m_links[device] = std::move(link);
}

void PeerHub::Close(int socket)
{
    const auto found = m_links.find(socket);
    if (found == m_links.end())
    {
        return;
    }
    Link& link = *found->second;
    if (link.role == Link::Role::PLAYER)
    {
        LeaveMatch(link);
    }
    if (link.role == Link::Role::DEVICE)
    {
        SetAvailable(link, false);
        for (const std::uint32_t peer : std::set<std::uint32_t>(link.device.connected))
        {
            if (Link* other = Find(peer))
            {
                other->device.connected.erase(link.device.peerId);
                SendState(*other, link, CPeerSession::STATE_DISCONNECTED);
            }
        }
        for (const auto& [otherSocket, other] : m_links)
        {
            if (other->requested.erase(link.device.peerId) != 0)
            {
                Post(*other, wire::Writer(wire::CONNECT_FAILED).U32(link.device.peerId),
                     "a failed request");
            }
        }
    }
    close(socket);
    m_links.erase(found);
}

int PeerHub::Expire()
{
    const std::int64_t now = NowMs();
    std::int64_t next = -1;
    const auto due = [&](std::int64_t at)
    {
        next = next < 0 ? at : std::min(next, at);
        return at <= now;
    };
    std::vector<int> silent;
    for (auto& [socket, link] : m_links)
    {
        if (link->role == Link::Role::NONE && due(link->joinedMs + GREETING_TIMEOUT_MS))
        {
            silent.push_back(socket);
        }
        if (link->player.looking && due(link->lookingSinceMs + m_lookingTimeoutMs))
        {
            // The player's game has given up by now; its place among the looking is free.
            link->player.looking = false;
            if (const std::uint64_t count = m_lapsedRequests.Note())
            {
                CNetLog::Warning("peer hub: player %u found no match in time; %llu requests lapsed",
                                 link->player.peerId, static_cast<unsigned long long>(count));
            }
        }
    }
    for (const int socket : silent)
    {
        if (const std::uint64_t count = m_silentMembers.Note())
        {
            CNetLog::Warning("peer hub: a member did not greet in time; %llu closed",
                             static_cast<unsigned long long>(count));
        }
        Close(socket);
    }
    if (!silent.empty())
    {
        return 0;
    }
    return next < 0 ? -1 : static_cast<int>(std::max<std::int64_t>(next - now, 0) + 1);
}

bool PeerHub::Broken(const char* format, ...)
{
    const std::uint64_t count = m_closedMembers.Note();
    if (count == 0)
    {
        return false;
    }
    char why[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(why, sizeof(why), format, arguments);
    va_end(arguments);
    CNetLog::Error("peer hub: %s; closed (%llu members closed for their messages)", why,
                   static_cast<unsigned long long>(count));
    return false;
}

// ---- Messages ----

bool PeerHub::Handle(int socket, const std::uint8_t* data, std::size_t length)
{
    Link& link = *m_links.at(socket);
    wire::Reader reader(data, length);
    const std::uint8_t kind = reader.U8();
    switch (link.role)
    {
        case Link::Role::NONE:
            return Greet(link, kind, reader);
        case Link::Role::DEVICE:
            return HandleDevice(link, kind, reader);
        case Link::Role::PLAYER:
            return HandlePlayer(link, kind, reader);
    }
    return false;
}

bool PeerHub::Greet(Link& link, std::uint8_t kind, wire::Reader& reader)
{
    if (kind == wire::HELLO)
    {
        link.device.displayName = reader.Text();
        link.device.sessionId = reader.Text();
        if (!reader.Ok() || reader.Left() != 0 || link.device.sessionId.empty() ||
            !wire::IsPrintableText(link.device.sessionId, wire::MAX_SESSION_BYTES) ||
            !wire::IsPrintableText(link.device.displayName, wire::MAX_NAME_BYTES))
        {
            return Broken("a malformed greeting");
        }
        link.role = Link::Role::DEVICE;
    }
    else if (kind == wire::PLAYER_HELLO)
    {
        link.player.alias = reader.Text();
        if (!reader.Ok() || reader.Left() != 0 ||
            !wire::IsPrintableText(link.player.alias, wire::MAX_NAME_BYTES))
        {
            return Broken("a malformed player greeting");
        }
        link.role = Link::Role::PLAYER;
    }
    else
    {
        return Broken("a member spoke before its greeting");
    }
    const std::uint32_t peerId = NewPeerId();
    (link.role == Link::Role::PLAYER ? link.player.peerId : link.device.peerId) = peerId;
    Post(link, wire::Writer(wire::WELCOME).U32(peerId), "welcome");
    return true;
}

bool PeerHub::HandleDevice(Link& link, std::uint8_t kind, wire::Reader& reader)
{
    if (kind == wire::SEND)
    {
        const bool reliableMode = reader.U8() != 0;
        std::vector<std::uint32_t> peers(reader.U8());
        for (std::uint32_t& peer : peers)
        {
            peer = reader.U32();
        }
        if (reader.Ok())
        {
            Relay(link, reliableMode, peers, reader.Rest(), reader.Left());
        }
        return reader.Ok();
    }
    const std::uint32_t value = kind == wire::AVAILABLE ? reader.U8() : reader.U32();
    if (!reader.Ok() || reader.Left() != 0)
    {
        return Broken("a malformed message of kind %u from peer %u", kind, link.device.peerId);
    }
    switch (kind)
    {
        case wire::AVAILABLE:
            SetAvailable(link, value != 0);
            return true;
        case wire::CONNECT:
            Connect(link, value);
            return true;
        case wire::CANCEL:
            link.requested.erase(value);
            return true;
        case wire::ACCEPT:
            AcceptRequest(link, value);
            return true;
        case wire::DISCONNECT:
            for (const std::uint32_t peer : std::set<std::uint32_t>(link.device.connected))
            {
                Link* other = Find(peer);
                if (other != nullptr && (value == 0 || value == peer))
                {
                    Disconnect(link, *other);
                }
            }
            return true;
        default:
            return Broken("message kind %u is not a device's (peer %u)", kind, link.device.peerId);
    }
}

bool PeerHub::HandlePlayer(Link& link, std::uint8_t kind, wire::Reader& reader)
{
    if (kind != wire::FIND_MATCH && kind != wire::LEAVE_MATCH)
    {
        return Broken("message kind %u is not a player's (player %u)", kind, link.player.peerId);
    }
    const bool finding = kind == wire::FIND_MATCH;
    const std::uint8_t fewest = finding ? reader.U8() : wire::MIN_MATCH_PLAYERS;
    const std::uint8_t most = finding ? reader.U8() : wire::MIN_MATCH_PLAYERS;
    const auto group = static_cast<std::int32_t>(finding ? reader.U32() : 0);
    if (!reader.Ok() || reader.Left() != 0 || fewest < wire::MIN_MATCH_PLAYERS ||
        most > wire::MAX_MATCH_PLAYERS || fewest > most)
    {
        return Broken("a malformed message of kind %u from player %u", kind, link.player.peerId);
    }
    if (finding && !MayLook(link))
    {
        return true;  // The request changes nothing: the player keeps what it had.
    }
    // A player looking again leaves the match it had.
    LeaveMatch(link);
    if (!finding)
    {
        return true;
    }
    link.player.looking = true;
    link.player.group = group;
    link.fewestPlayers = fewest;
    link.mostPlayers = most;
    link.lookingSince = ++m_requests;
    link.lookingSinceMs = NowMs();
    Match(group);
    return true;
}

bool PeerHub::MayLook(Link& link)
{
    const char* refusal = nullptr;
    if (!link.matchRequests.Take())
    {
        refusal = "asks for matches too often";
    }
    else if (!link.player.looking && std::count_if(m_links.begin(), m_links.end(),
                                                   [](const auto& entry) {
                                                       return entry.second->player.looking;
                                                   }) >= MAX_LOOKING_PLAYERS)
    {
        refusal = "cannot look for a match: too many players look";
    }
    if (refusal == nullptr)
    {
        return true;
    }
    if (const std::uint64_t count = link.refusedRequests.Note())
    {
        CNetLog::Warning("peer hub: player %u %s; %llu requests refused", link.player.peerId,
                         refusal, static_cast<unsigned long long>(count));
    }
    return false;
}

std::uint32_t PeerHub::NewPeerId()
{
    std::uniform_int_distribution<std::uint32_t> draw(1, MAX_PEER_ID);
    const auto taken = [this](std::uint32_t id)
    {
        for (const auto& [socket, link] : m_links)
        {
            if ((link->role == Link::Role::DEVICE && link->device.peerId == id) ||
                (link->role == Link::Role::PLAYER && link->player.peerId == id))
            {
                return true;
            }
        }
        return false;
    };
    std::uint32_t id = draw(m_ids);
    while (taken(id))
    {
        id = draw(m_ids);
    }
    return id;
}

PeerHub::Link* PeerHub::Find(std::uint32_t peerId)
{
    for (auto& [socket, link] : m_links)
    {
        if (link->role == Link::Role::DEVICE && link->device.peerId == peerId)
        {
            return link.get();
        }
    }
    return nullptr;
}

std::vector<PeerHub::Link*> PeerHub::Watchers(const Link& link)
{
    std::vector<Link*> watchers;
    for (auto& [socket, other] : m_links)
    {
        if (other.get() != &link && other->role == Link::Role::DEVICE && other->device.available &&
            other->device.sessionId == link.device.sessionId)
        {
            watchers.push_back(other.get());
        }
    }
    return watchers;
}

void PeerHub::SendState(Link& to, const Link& about, int state)
{
    Post(to,
         wire::Writer(wire::PEER_STATE)
             .U32(about.device.peerId)
             .U8(static_cast<std::uint8_t>(state))
             .Text(about.device.displayName),
         "a peer state");
}

// ---- Availability and connections ----

void PeerHub::SetAvailable(Link& link, bool available)
{
    if (link.device.available == available)
    {
        return;
    }
    link.device.available = available;
    for (Link* watcher : Watchers(link))
    {
        SendState(*watcher, link,
                  available ? CPeerSession::STATE_AVAILABLE : CPeerSession::STATE_UNAVAILABLE);
        // A device that starts advertising also starts seeing the others.
        if (available)
        {
            SendState(link, *watcher, CPeerSession::STATE_AVAILABLE);
        }
    }
}

void PeerHub::Connect(Link& from, std::uint32_t peerId)
{
    Link* target = Find(peerId);
    if (target == nullptr || target == &from || !target->device.available ||
        target->device.sessionId != from.device.sessionId ||
        from.device.connected.count(peerId) != 0)
    {
        Post(from, wire::Writer(wire::CONNECT_FAILED).U32(peerId), "a refusal");
        return;
    }
    from.requested.insert(peerId);
    if (!m_holdRequests)
    {
        Post(*target, wire::Writer(wire::CONNECT_REQUEST).U32(from.device.peerId),
             "a connection request");
    }
}

void PeerHub::AcceptRequest(Link& from, std::uint32_t peerId)
{
    Link* asker = Find(peerId);
    if (asker == nullptr || asker->requested.erase(from.device.peerId) == 0)
    {
        return;
    }
    from.device.connected.insert(peerId);
    asker->device.connected.insert(from.device.peerId);
    SendState(*asker, from, CPeerSession::STATE_CONNECTED);
    SendState(from, *asker, CPeerSession::STATE_CONNECTED);
}

void PeerHub::Disconnect(Link& first, Link& second)
{
    first.device.connected.erase(second.device.peerId);
    second.device.connected.erase(first.device.peerId);
    SendState(first, second, CPeerSession::STATE_DISCONNECTED);
    SendState(second, first, CPeerSession::STATE_DISCONNECTED);
}

void PeerHub::Relay(Link& from, bool reliableMode, const std::vector<std::uint32_t>& peers,
                    const std::uint8_t* payload, std::size_t length)
{
    const std::set<std::uint32_t> targets =
        peers.empty() ? from.device.connected : std::set<std::uint32_t>(peers.begin(), peers.end());
    for (const std::uint32_t peer : targets)
    {
        Link* target = Find(peer);
        // Only connected peers hear a device; the rest is dropped as the radio would.
        if (target == nullptr || from.device.connected.count(peer) == 0)
        {
            continue;
        }
        if (!reliableMode && m_lossPercent > 0 &&
            std::uniform_int_distribution<int>(0, 99)(m_loss) < m_lossPercent)
        {
            continue;
        }
        Post(*target, wire::Writer(wire::DATA).U32(from.device.peerId).Bytes(payload, length),
             "data");
    }
}

// ---- Matches ----

void PeerHub::Match(std::int32_t group)
{
    std::vector<Link*> looking;
    for (auto& [socket, link] : m_links)
    {
        if (link->role == Link::Role::PLAYER && link->player.looking && link->player.group == group)
        {
            looking.push_back(link.get());
        }
    }
    std::sort(looking.begin(), looking.end(),
              [](const Link* a, const Link* b) { return a->lookingSince < b->lookingSince; });
    // A match takes what every one of its players allows: at least the most of their fewest,
    // at most the fewest of their most, those looking longest first.
    std::size_t fewest = 0;
    std::size_t most = wire::MAX_MATCH_PLAYERS;
    for (const Link* link : looking)
    {
        fewest = std::max<std::size_t>(fewest, link->fewestPlayers);
        most = std::min<std::size_t>(most, link->mostPlayers);
    }
    if (looking.size() < fewest || fewest > most)
    {
        return;
    }
    looking.resize(std::min(looking.size(), most));
    wire::Writer found(wire::MATCH_FOUND);
    found.U8(static_cast<std::uint8_t>(looking.size()));
    for (Link* link : looking)
    {
        found.U32(link->player.peerId);
        link->player.looking = false;
        for (const Link* other : looking)
        {
            if (other != link)
            {
                link->player.match.insert(other->player.peerId);
            }
        }
    }
    for (Link* link : looking)
    {
        Post(*link, found, "a match");
    }
}

void PeerHub::LeaveMatch(Link& link)
{
    link.player.looking = false;
    for (const std::uint32_t peer : link.player.match)
    {
        for (auto& [socket, other] : m_links)
        {
            if (other->role == Link::Role::PLAYER && other->player.peerId == peer)
            {
                other->player.match.erase(link.player.peerId);
                Post(*other, wire::Writer(wire::MATCH_LEFT).U32(link.player.peerId), "a departure");
            }
        }
    }
    link.player.match.clear();
}

// ---- Device queues ----

void PeerHub::Post(Link& to, const wire::Writer& message, const char* what)
{
    const std::vector<std::uint8_t>& bytes = message.Data();
    if (to.queued.empty())
    {
        const ssize_t sent =
            send(to.socket, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent == static_cast<ssize_t>(bytes.size()))
        {
            return;
        }
        if (sent >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
        {
            CNetLog::Warning("peer hub: %s was not sent to peer %u: %s", what, to.PeerId(),
                             sent < 0 ? std::strerror(errno) : "cut short");
            return;
        }
    }
    if (to.queuedBytes + bytes.size() > MAX_QUEUED_BYTES)
    {
        if (const std::uint64_t count = to.dropped.Note())
        {
            CNetLog::Warning(
                "peer hub: peer %u reads too slowly; %llu messages dropped (%s the "
                "latest)",
                to.PeerId(), static_cast<unsigned long long>(count), what);
        }
        return;
    }
    to.queued.push_back(bytes);
    to.queuedBytes += bytes.size();
}

bool PeerHub::Flush(Link& link)
{
    while (!link.queued.empty())
    {
        const std::vector<std::uint8_t>& bytes = link.queued.front();
        const ssize_t sent =
            send(link.socket, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            return true;
        }
        if (sent != static_cast<ssize_t>(bytes.size()))
        {
            CNetLog::Warning("peer hub: the queue of peer %u failed", link.PeerId());
            return false;
        }
        link.queuedBytes -= bytes.size();
        link.queued.pop_front();
    }
    return true;
}

// ---- Driver ----

void PeerHub::SetUnreliableLoss(int percent, std::uint32_t seed)
{
    std::lock_guard lock(m_mutex);
    m_lossPercent = percent;
    m_loss.seed(seed);
}

void PeerHub::SetLookingTimeout(std::int64_t ms)
{
    std::lock_guard lock(m_mutex);
    m_lookingTimeoutMs = ms;
    static_cast<void>(write(m_wake[1], &WAKE_LOOK, 1));
}

void PeerHub::HoldConnectionRequests(bool hold)
{
    std::lock_guard lock(m_mutex);
    m_holdRequests = hold;
}

bool PeerHub::CutConnection(std::uint32_t first, std::uint32_t second)
{
    std::lock_guard lock(m_mutex);
    Link* one = Find(first);
    Link* other = Find(second);
    if (one == nullptr || other == nullptr || one->device.connected.count(second) == 0)
    {
        return false;
    }
    Disconnect(*one, *other);
    // What the cut queued for a slow device is sent by the serving loop.
    static_cast<void>(write(m_wake[1], &WAKE_LOOK, 1));
    return true;
}

template <typename Member>
std::vector<Member> PeerHub::List(int role, Member Link::*member) const
{
    std::lock_guard lock(m_mutex);
    std::map<std::uint32_t, Member> members;
    for (const auto& [socket, link] : m_links)
    {
        if (static_cast<int>(link->role) == role)
        {
            members[link->PeerId()] = (*link).*member;
        }
    }
    std::vector<Member> list;
    for (auto& [peer, listed] : members)
    {
        list.push_back(std::move(listed));
    }
    return list;
}

std::vector<PeerHub::Device> PeerHub::GetDevices() const
{
    return List(static_cast<int>(Link::Role::DEVICE), &Link::device);
}

std::vector<PeerHub::Player> PeerHub::GetPlayers() const
{
    return List(static_cast<int>(Link::Role::PLAYER), &Link::player);
}

}  // namespace platform
