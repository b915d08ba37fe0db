#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace platform
{

namespace hubwire
{
class Reader;
class Writer;
}  // namespace hubwire

/// The stand-in for the radio between nearby devices and for the game service's matchmaker: a
/// hub on a path-based local socket (sequenced packets) that devices and players of any process
/// join, each under a random peer id. Devices of one session id see one another while both
/// advertise, ask each other for connections (taken at once by the far side) and exchange data
/// with the peers they are connected to. Players look for matches: those looking in one player
/// group are matched as soon as enough of them look, and hear when one leaves the match. The
/// hub knows each sender by its socket and serves only processes of its own user. Faults
/// (loss, disconnects, requests left unanswered) are injected through the driver operations.
/// Any thread.
class PeerHub
{
public:
    /// Members joined at once; a further one is closed as it connects.
    static constexpr std::size_t MAX_MEMBERS = 64;
    /// Players looking for a match at once; a further request is refused.
    static constexpr std::ptrdiff_t MAX_LOOKING_PLAYERS = 32;
    /// A member that has not greeted within this long is closed.
    static constexpr std::int64_t GREETING_TIMEOUT_MS = 3000;
    /// A player's match request lapses after this long unmatched: the matchmaker of the game
    /// gives up by then.
    static constexpr std::int64_t LOOKING_TIMEOUT_MS = 30000;
    /// A player's match requests within a window beyond the first few are refused.
    static constexpr int MAX_MATCH_REQUESTS_PER_WINDOW = 4;
    static constexpr std::int64_t MATCH_REQUEST_WINDOW_MS = 2000;

    /// One joined device as the hub sees it.
    struct Device
    {
        std::uint32_t peerId = 0;
        std::string displayName;
        std::string sessionId;
        bool available = false;
        std::set<std::uint32_t> connected;
    };
    /// One joined player as the hub sees it.
    struct Player
    {
        std::uint32_t peerId = 0;
        std::string alias;
        bool looking = false;
        std::int32_t group = 0;
        /// The other players of its match.
        std::set<std::uint32_t> match;
    };

    PeerHub();
    ~PeerHub();
    PeerHub(const PeerHub&) = delete;
    PeerHub& operator=(const PeerHub&) = delete;

    /// Listens on a socket "hub" in a new private temporary folder and starts serving; false
    /// (logged) when it cannot. Both go when the hub stops.
    [[nodiscard]] bool Start();
    /// Stops serving, closes every device and removes the socket and its folder.
    void Stop();
    /// The socket's path; empty before Start.
    [[nodiscard]] std::string GetPath() const { return m_path; }

    // ---- Driver ----

    /// Drops this share (0 to 100) of the data sent in unreliable mode, from a random stream
    /// seeded with seed.
    void SetUnreliableLoss(int percent, std::uint32_t seed);
    /// While held, connection requests are neither passed on nor refused: the asking side
    /// waits until it gives up.
    void HoldConnectionRequests(bool hold);
    /// Cuts the connection between two devices, as if the radio lost it; false when they were
    /// not connected.
    bool CutConnection(std::uint32_t first, std::uint32_t second);
    /// Match requests lapse after ms instead of LOOKING_TIMEOUT_MS.
    void SetLookingTimeout(std::int64_t ms);
    /// The joined devices in peer-id order.
    [[nodiscard]] std::vector<Device> GetDevices() const;
    /// The joined players in peer-id order.
    [[nodiscard]] std::vector<Player> GetPlayers() const;

private:
    struct Link;
    /// Counts a repeated warning's occurrences and says when its line is due.
    struct WarningPace
    {
        /// Counts one occurrence: the count to write now (the first occurrence, then at most one
        /// a second), 0 when the line is not due.
        [[nodiscard]] std::uint64_t Note();

        std::int64_t lastMs = 0;
        std::uint64_t count = 0;
        bool started = false;
    };
    /// The match requests of one player in the current window.
    struct MatchPace
    {
        /// Takes one request: false when the window's are used up.
        [[nodiscard]] bool Take();

        std::int64_t sinceMs = 0;
        int taken = 0;
    };

    void Serve();
    void Accept();
    /// Handles one message of the member on socket; false when it is to be closed.
    bool Handle(int socket, const std::uint8_t* data, std::size_t length);
    /// Takes a member's greeting; false when it is malformed.
    bool Greet(Link& link, std::uint8_t kind, hubwire::Reader& reader);
    /// Handles one message of a device or of a player after its greeting; false when it is
    /// malformed or not one of the member's kinds.
    bool HandleDevice(Link& link, std::uint8_t kind, hubwire::Reader& reader);
    bool HandlePlayer(Link& link, std::uint8_t kind, hubwire::Reader& reader);
    void Close(int socket);
    /// Writes why a member that broke the protocol is closed (the first time, then at most
    /// once an interval with the count since); false.
    [[nodiscard]] bool Broken(const char* format, ...) __attribute__((format(printf, 2, 3)));
    /// Closes the members that did not greet in time and ends the requests that lapsed; the
    /// milliseconds until the next of these is due, -1 when none is.
    [[nodiscard]] int Expire();
    [[nodiscard]] std::uint32_t NewPeerId();
    [[nodiscard]] Link* Find(std::uint32_t peerId);
    /// The peers of link's session that see it, link excluded.
    [[nodiscard]] std::vector<Link*> Watchers(const Link& link);
    void SetAvailable(Link& link, bool available);
    void Connect(Link& from, std::uint32_t peerId);
    void AcceptRequest(Link& from, std::uint32_t peerId);
    void Disconnect(Link& first, Link& second);
    void Relay(Link& from, bool reliableMode, const std::vector<std::uint32_t>& peers,
               const std::uint8_t* payload, std::size_t length);
    void SendState(Link& to, const Link& about, int state);
    /// The members of role (a Link::Role), each's member, in peer-id order.
    template <typename Member>
    [[nodiscard]] std::vector<Member> List(int role, Member Link::*member) const;
    /// The player may look for a match now: under its request rate and the looking cap;
    /// a refusal is logged (paced).
    [[nodiscard]] bool MayLook(Link& link);
    /// Matches the players looking in group when enough of them look.
    void Match(std::int32_t group);
    /// The player stops looking and leaves its match, whose other players are told.
    void LeaveMatch(Link& link);
    /// Sends a message to the device, or queues it behind what the device has not read yet;
    /// dropped (logged) once its queue is full.
    void Post(Link& to, const hubwire::Writer& message, const char* what);
    /// Sends what the device's queue holds as far as its socket takes it; false when the
    /// socket failed.
    bool Flush(Link& link);

    mutable std::mutex m_mutex;
    std::map<int, std::unique_ptr<Link>> m_links;
    std::mt19937 m_ids;
    std::mt19937 m_loss;
    /// Counts the players' requests, so that those looking longest are matched first.
    std::uint64_t m_requests = 0;
    int m_lossPercent = 0;
    bool m_holdRequests = false;
    WarningPace m_refusedMembers;
    WarningPace m_closedMembers;
    WarningPace m_silentMembers;
    WarningPace m_lapsedRequests;
    std::int64_t m_lookingTimeoutMs = LOOKING_TIMEOUT_MS;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::string m_folder;
    std::string m_path;
    std::thread m_thread;
};

}  // namespace platform
