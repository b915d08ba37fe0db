#pragma once

#include "base/LittleEndian.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

/// The messages between the peer hub and its members. One message is one datagram of the
/// hub's sequenced-packet socket: a kind byte, then the fields of the kind, little-endian.
/// A member never names itself: the hub knows the sender by the socket a message came on.
/// A member is either a device of a peer-to-peer session (greeted with HELLO) or a player of
/// the game service (greeted with PLAYER_HELLO); each sends only its own kinds.
namespace platform::hubwire
{

/// The largest message either side sends or accepts.
constexpr std::size_t MAX_MESSAGE_BYTES = 8192;
/// The longest display name a device may announce, in bytes.
constexpr std::size_t MAX_NAME_BYTES = 255;
/// The longest session id, in bytes.
constexpr std::size_t MAX_SESSION_BYTES = 64;
/// The fewest and the most players of a game-service match.
constexpr std::uint8_t MIN_MATCH_PLAYERS = 2;
constexpr std::uint8_t MAX_MATCH_PLAYERS = 4;

/// Device to hub.
enum DeviceMessage : std::uint8_t
{
    /// u8 name length, name, u8 session length, session; first and only once.
    HELLO = 1,
    /// u8: 1 advertise, 0 stop.
    AVAILABLE = 2,
    /// u32 peer: ask the peer for a connection.
    CONNECT = 3,
    /// u32 peer: give up a pending request.
    CANCEL = 4,
    /// u32 peer, 0 for every connected peer.
    DISCONNECT = 5,
    /// u32 peer: take the peer's request.
    ACCEPT = 6,
    /// u8 reliable mode, u8 peer count (0: every connected peer), the peers, the payload.
    SEND = 7,
};

/// Player to hub.
enum PlayerMessage : std::uint8_t
{
    /// u8 alias length, alias; first and only once.
    PLAYER_HELLO = 20,
    /// u8 fewest players, u8 most players (MIN_MATCH_PLAYERS to MAX_MATCH_PLAYERS), u32 player
    /// group: look for a match among the players looking in the same group.
    FIND_MATCH = 21,
    /// No field: stop looking, or leave the match found.
    LEAVE_MATCH = 22,
};

/// Hub to device.
enum HubMessage : std::uint8_t
{
    /// u32: the device's own peer id.
    WELCOME = 101,
    /// u32 peer, u8 state (CPeerSession::STATE_...), u8 name length, name.
    PEER_STATE = 102,
    /// u32 peer: the peer asks for a connection.
    CONNECT_REQUEST = 103,
    /// u32 peer: the request to the peer cannot be met.
    CONNECT_FAILED = 104,
    /// u32 sender, the payload.
    DATA = 105,
    /// u8 player count, the players' ids (the receiver's among them): a match is found.
    MATCH_FOUND = 106,
    /// u32 player: a player of the receiver's match left it.
    MATCH_LEFT = 107,
};

/// Builds one message.
class Writer
{
public:
    explicit Writer(std::uint8_t kind) { m_bytes.push_back(kind); }
    Writer& U8(std::uint8_t value)
    {
        m_bytes.push_back(value);
        return *this;
    }
    Writer& U32(std::uint32_t value)
    {
        std::uint8_t bytes[4];
        WriteU32Le(bytes, value);
        return Bytes(bytes, sizeof(bytes));
    }
    /// A text with a one-byte length; the caller keeps it within 255 bytes.
    Writer& Text(const std::string& text)
    {
        U8(static_cast<std::uint8_t>(text.size()));
        return Bytes(text.data(), text.size());
    }
    Writer& Bytes(const void* data, std::size_t length)
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + length);
        return *this;
    }
    [[nodiscard]] const std::vector<std::uint8_t>& Data() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

/// Reads one received message; every read checks the bytes left and a failed read leaves the
/// reader failed, so a caller checks Ok once after its reads.
class Reader
{
public:
    Reader(const std::uint8_t* data, std::size_t length) : m_data(data), m_left(length) {}
    std::uint8_t U8()
    {
        std::uint8_t value = 0;
        Take(&value, 1);
        return value;
    }
    std::uint32_t U32()
    {
        std::uint8_t bytes[4] = {};
        Take(bytes, sizeof(bytes));
        return ReadU32Le(bytes);
    }
    std::string Text()
    {
        std::string text(U8(), '\0');
        Take(text.data(), text.size());
        return m_ok ? text : std::string();
    }
    /// The bytes not read yet.
    [[nodiscard]] const std::uint8_t* Rest() const { return m_data; }
    [[nodiscard]] std::size_t Left() const { return m_left; }
    [[nodiscard]] bool Ok() const { return m_ok; }

private:
    void Take(void* out, std::size_t length)
    {
        if (!m_ok || length > m_left)
        {
            m_ok = false;
            return;
        }
        std::memcpy(out, m_data, length);
        m_data += length;
        m_left -= length;
    }

    const std::uint8_t* m_data;
    std::size_t m_left;
    bool m_ok = true;
};

/// A name or id a member announces is whole UTF-8 of printable characters (no NUL, line break
/// or other control character) and at most maxBytes long.
[[nodiscard]] bool IsPrintableText(const std::string& text, std::size_t maxBytes);
/// Sends one message, waiting a short while for room: false (logged with what) when the
/// socket refused it or stayed full.
[[nodiscard]] bool Send(int socket, const Writer& message, const char* what);
/// Waits for the next message into buffer (MAX_MESSAGE_BYTES): its length, 0 when the other
/// side closed, -1 on an error or a message longer than the buffer (logged; it is dropped).
[[nodiscard]] long Receive(int socket, std::uint8_t* buffer);
/// Bounds how long a send on the socket waits for room; false (logged) on failure.
[[nodiscard]] bool LimitSendWait(int socket);
/// The process at the other end of the socket runs as this process's user; false (logged)
/// otherwise or when the system cannot tell.
[[nodiscard]] bool PeerIsSameUser(int socket);
/// A socket connected to the hub at path, or -1 (logged, naming the path) when the path cannot
/// name a socket or no hub listens there.
[[nodiscard]] int ConnectToHub(const std::string& path);
/// Connects to the hub at path, sends greeting and waits a few seconds for the welcome: the
/// socket, with peerId the id the hub gave, or -1 (logged, naming who) when the hub cannot be
/// reached or did not take the greeting.
[[nodiscard]] int Join(const std::string& path, const Writer& greeting, const std::string& who,
                       std::uint32_t& peerId);

}  // namespace platform::hubwire
