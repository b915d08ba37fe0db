#pragma once

#include <cstdint>

// The connection control messages carried by frame type 5: a kind byte, then the kind's fields
// as their little-endian images, ending with the connection's secret. A message whose secret is
// 0 is refused: the dialler draws a secret that is never 0. Every other frame a connection sends
// ends with the same secret, after its payload: the members' data (time sync, matching,
// packets), keep-alives (and the pongs that answer them) and pings.

enum : std::uint8_t
{
    CONNECTION_MSG_REQUEST = 0,
    CONNECTION_MSG_RESPONSE = 1,
    CONNECTION_MSG_FINALIZE = 2,
    CONNECTION_MSG_DISCONNECT_MEMBER = 3,
    CONNECTION_MSG_DISCONNECT_PEER = 4,
    /// The answer to a request that must first prove its address: the request's secret and a
    /// cookie (in m_initiatorKey) that the dialler's next request carries back.
    CONNECTION_MSG_CHALLENGE = 5,
};

/// One control message; the fields a kind does not carry stay 0.
struct tConnectionMsg
{
    std::uint8_t m_kind = 0;
    /// Request, response, finalize: the sender's own member id. Disconnect member: the member
    /// removed. Disconnect peer: the sender's own member id.
    std::int32_t m_memberId = 0;
    /// Handshake: the member id the sender uses for the receiver.
    std::int32_t m_peerMemberId = 0;
    std::uint64_t m_initiatorKey = 0;
    std::uint8_t m_kicked = 0;
    /// The secret of the connection the message belongs to (CConnection::m_secret).
    std::uint64_t m_secret = 0;
    /// Request: the cookie of the challenge it answers, written after the secret when not 0.
    std::uint64_t m_cookie = 0;
};

/// Largest encoded message.
inline constexpr int CONNECTION_MSG_MAX_BYTES = 33;

/// Encodes message into out (CONNECTION_MSG_MAX_BYTES); its length, -1 for an unknown kind.
[[nodiscard]] int WriteConnectionMsg(const tConnectionMsg& message, char* out);
/// Decodes length bytes; false for an unknown kind, a message shorter than its kind's size or
/// a secret of 0.
[[nodiscard]] bool ReadConnectionMsg(const char* data, int length, tConnectionMsg& message);

/// The secret at the end of a connection's data frame, little-endian.
inline constexpr int FRAME_SECRET_BYTES = 8;

/// Copies length payload bytes into out (room bytes) and the secret after them; the sealed
/// length, -1 when it does not fit.
[[nodiscard]] int SealDataFrame(const void* data, int length, std::uint64_t secret, char* out,
                                int room);
/// Reads the secret at the end of length bytes and shortens length to the payload before it;
/// false when the bytes are shorter than a secret or the secret is 0.
[[nodiscard]] bool OpenDataFrame(const char* data, int& length, std::uint64_t& secret);
