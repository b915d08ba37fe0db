// Messages are short and read from untrusted peers: a message shorter than its kind's size is
// refused whole rather than read past its end as zeros.
#include "ConnectionMessages.h"

#include "Netlink/LittleEndian.h"
#include "Netlink/NetBitStream.h"

#include <cstring>

namespace
{

constexpr int HANDSHAKE_BYTES = 25;
constexpr int COOKIE_BYTES = 8;
constexpr int DISCONNECT_MEMBER_BYTES = 17;
constexpr int DISCONNECT_PEER_BYTES = 13;
// Room to spare: the stream writes a byte only with more than a byte free.
constexpr std::uint32_t STREAM_BYTES = 64;

int KindBytes(std::uint8_t kind)
{
    switch (kind)
    {
        case CONNECTION_MSG_REQUEST:
        case CONNECTION_MSG_RESPONSE:
        case CONNECTION_MSG_FINALIZE:
        case CONNECTION_MSG_CHALLENGE:
            return HANDSHAKE_BYTES;
        case CONNECTION_MSG_DISCONNECT_MEMBER:
            return DISCONNECT_MEMBER_BYTES;
        case CONNECTION_MSG_DISCONNECT_PEER:
            return DISCONNECT_PEER_BYTES;
        default:
            return -1;
    }
}

}  // namespace

int WriteConnectionMsg(const tConnectionMsg& message, char* out)
{
    const int bytes = KindBytes(message.m_kind);
    if (bytes < 0)
    {
        return -1;
    }
    NetBitStream stream(STREAM_BYTES);
    stream.WriteU32(message.m_kind, 8);
    stream.WriteU32(static_cast<std::uint32_t>(message.m_memberId), 32);
    if (bytes == HANDSHAKE_BYTES)
    {
        stream.WriteU32(static_cast<std::uint32_t>(message.m_peerMemberId), 32);
        stream.WriteU32(static_cast<std::uint32_t>(message.m_initiatorKey), 32);
        stream.WriteU32(static_cast<std::uint32_t>(message.m_initiatorKey >> 32), 32);
    }
    else if (bytes == DISCONNECT_MEMBER_BYTES)
    {
        stream.WriteU32(message.m_kicked, 8);
        stream.WriteU32(0, 24);
    }
    stream.WriteU32(static_cast<std::uint32_t>(message.m_secret), 32);
    stream.WriteU32(static_cast<std::uint32_t>(message.m_secret >> 32), 32);
    if (message.m_kind == CONNECTION_MSG_REQUEST && message.m_cookie != 0)
    {
        stream.WriteU32(static_cast<std::uint32_t>(message.m_cookie), 32);
        stream.WriteU32(static_cast<std::uint32_t>(message.m_cookie >> 32), 32);
    }
    return stream.GetErrorFlags() == 0 ? stream.GetBuffer(out, CONNECTION_MSG_MAX_BYTES) : -1;
}

bool ReadConnectionMsg(const char* data, int length, tConnectionMsg& message)
{
    if (data == nullptr || length < 1)
    {
        return false;
    }
    message = tConnectionMsg{};
    message.m_kind = static_cast<std::uint8_t>(data[0]);
    const int bytes = KindBytes(message.m_kind);
    if (bytes < 0 || length < bytes)
    {
        return false;
    }
    // A request may carry a cookie after its secret.
    const bool cookie = message.m_kind == CONNECTION_MSG_REQUEST && length >= bytes + COOKIE_BYTES;
    NetBitStream stream(STREAM_BYTES);
    if (!stream.SetBuffer(data, static_cast<std::uint32_t>(bytes + (cookie ? COOKIE_BYTES : 0))))
    {
        return false;
    }
    stream.ReadU32(8);
    message.m_memberId = static_cast<std::int32_t>(stream.ReadU32(32));
    if (bytes == HANDSHAKE_BYTES)
    {
        message.m_peerMemberId = static_cast<std::int32_t>(stream.ReadU32(32));
        const std::uint64_t low = stream.ReadU32(32);
        message.m_initiatorKey = low | std::uint64_t{stream.ReadU32(32)} << 32;
    }
    else if (bytes == DISCONNECT_MEMBER_BYTES)
    {
        message.m_kicked = static_cast<std::uint8_t>(stream.ReadU32(8));
        static_cast<void>(stream.ReadU32(24));
    }
    const std::uint64_t secretLow = stream.ReadU32(32);
    message.m_secret = secretLow | std::uint64_t{stream.ReadU32(32)} << 32;
    if (cookie)
    {
        const std::uint64_t cookieLow = stream.ReadU32(32);
        message.m_cookie = cookieLow | std::uint64_t{stream.ReadU32(32)} << 32;
    }
    return stream.GetErrorFlags() == 0 && message.m_secret != 0;
}

int SealDataFrame(const void* data, int length, std::uint64_t secret, char* out, int room)
{
    if (length < 0 || length > room - FRAME_SECRET_BYTES || (length > 0 && data == nullptr))
    {
        return -1;
    }
    if (length > 0)
    {
        std::memcpy(out, data, static_cast<std::size_t>(length));
    }
    WriteU32Le(out + length, static_cast<std::uint32_t>(secret));
    WriteU32Le(out + length + 4, static_cast<std::uint32_t>(secret >> 32));
    return length + FRAME_SECRET_BYTES;
}

bool OpenDataFrame(const char* data, int& length, std::uint64_t& secret)
{
    if (data == nullptr || length < FRAME_SECRET_BYTES)
    {
        return false;
    }
    const char* end = data + length - FRAME_SECRET_BYTES;
    secret = ReadU32Le(end) | std::uint64_t{ReadU32Le(end + 4)} << 32;
    length -= FRAME_SECRET_BYTES;
    return secret != 0;
}
