// Transport frames: an 8-byte header (magic 0xB000BEE5, signed 16-bit frame length including the
// header, type byte with bit 7 clear, one padding byte), all little-endian, then the payload.
// Frames are built on the stack; a received buffer may hold several of them, and the first one
// that fails a check ends the parsing of that buffer.
#include "ConnectionMessages.h"
#include "Netlink/CConnectionManager.h"
#include "Netlink/CNetworkEmulation.h"
#include "Netlink/COnline.h"
#include "Netlink/CTransportManager.h"
#include "Netlink/LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr int LENGTH_OFFSET = 4;
constexpr int TYPE_OFFSET = 6;
constexpr std::uint8_t TYPE_END_BIT = 0x80;
constexpr std::uint8_t TYPE_MASK = 0x7F;

}  // namespace

// ---- Frame header ----

int CTransportManager::FrameLength(const char* bytes, int available)
{
    if (available < FRAME_HEADER_BYTES)
    {
        return 0;
    }
    const auto length = static_cast<std::int16_t>(ReadU16Le(bytes + LENGTH_OFFSET));
    const auto typeByte = static_cast<std::uint8_t>(bytes[TYPE_OFFSET]);
    if (ReadU32Le(bytes) != FRAME_MAGIC || (typeByte & TYPE_END_BIT) != 0 ||
        length < FRAME_HEADER_BYTES || length > MAX_FRAME_BYTES)
    {
        return -1;
    }
    return length;
}

// ---- Sending ----

int CTransportManager::Send(CTransport* transport, CNetworkId& to, tPACKET_TYPE type,
                            const void* data, int length)
{
    if (static_cast<unsigned>(length) > static_cast<unsigned>(MAX_PAYLOAD_BYTES))
    {
        return -1;
    }
    char frame[MAX_FRAME_BYTES];
    const int frameLength = length + FRAME_HEADER_BYTES;
    WriteU32Le(frame, FRAME_MAGIC);
    WriteU16Le(frame + LENGTH_OFFSET, static_cast<std::uint16_t>(frameLength));
    frame[TYPE_OFFSET] = static_cast<char>(type & TYPE_MASK);
    frame[TYPE_OFFSET + 1] = 0;
    if (length > 0 && data != nullptr)
    {
        std::memcpy(frame + FRAME_HEADER_BYTES, data, static_cast<std::size_t>(length));
    }
    else if (length > 0)
    {
        return -1;
    }
    if (transport == nullptr)
    {
        return -1;
    }
    CConnectionManager::ReportStatistic(transport->GetType(), to, CONNECTION_STATISTIC_FRAME_SENT,
                                        frameLength);
    CNetworkEmulation* emulation = CNetworkEmulation::Get();
    if (emulation != nullptr && emulation->IsEnabled())
    {
        return emulation->Send(transport, to, type, frame, frameLength,
                               static_cast<std::uint32_t>(GetOnline()->GetAbsoluteTime()));
    }
    return transport->Send(to, frame, frameLength);
}

int CTransportManager::Send(tTRANSPORT_TYPE kind, CNetworkId& to, tPACKET_TYPE type,
                            const void* data, int length)
{
    CTransport* transport = FindConnected(kind, to);
    return transport != nullptr ? Send(transport, to, type, data, length) : -1;
}

int CTransportManager::Send(tTRANSPORT_TYPE kind, tPACKET_TYPE type, const void* data, int length)
{
    if (kind < TRANSPORT_UDP || kind > TRANSPORT_BT_RELIABLE)
    {
        return 0;
    }
    CNetworkId to =
        CNetworkId::Make(kind, CNetworkId::BROADCAST_ADDRESS, CNetworkId::BROADCAST_PORT);
    return Send(kind, to, type, data, length);
}

void CTransportManager::SendToAllTransport(tPACKET_TYPE type, CNetworkId& to, const void* data,
                                           int length)
{
    for (tTRANSPORT_TYPE kind :
         {TRANSPORT_UDP, TRANSPORT_TCP, TRANSPORT_BT_UNRELIABLE, TRANSPORT_BT_RELIABLE})
    {
        if ((to.m_transportMask & TransportMaskBit(kind)) != 0)
        {
            static_cast<void>(Send(kind, to, type, data, length));
        }
    }
}

void CTransportManager::KeepAlive(CNetworkId& id, const void* seal, int length)
{
    SendToAllTransport(PACKET_TYPE_TRANSPORT_PING, id, seal, length);
}

// ---- Receiving ----

void CTransportManager::ReceiverCallback(CTransport* fromTransport, CNetworkId& from, char* bytes,
                                         int length)
{
    if (length <= 0 || bytes == nullptr)
    {
        return;
    }
    int offset = 0;
    while (length - offset >= FRAME_HEADER_BYTES)
    {
        const char* frame = bytes + offset;
        const int frameLength = FrameLength(frame, length - offset);
        if (frameLength <= 0 || frameLength > length - offset)
        {
            return;
        }
        const auto type = static_cast<tPACKET_TYPE>(frame[TYPE_OFFSET] & TYPE_MASK);
        if (fromTransport != nullptr)
        {
            CConnectionManager::ReportStatistic(fromTransport->GetType(), from,
                                                CONNECTION_STATISTIC_FRAME_RECEIVED, length);
        }
        CTransportManager* manager = s_transportManager;
        if (type == PACKET_TYPE_TRANSPORT_PING && manager != nullptr && manager->m_initialized)
        {
            // The pong carries the ping's seal back (its last bytes, at most a seal's worth), so
            // the pinging side believes it only from the peer its connection's secret reached.
            const int payload = frameLength - FRAME_HEADER_BYTES;
            const int echoed = std::min(payload, FRAME_SECRET_BYTES);
            static_cast<void>(manager->Send(fromTransport, from, PACKET_TYPE_TRANSPORT_PONG,
                                            frame + frameLength - echoed, echoed));
        }
        CConnectionManager::sReceiverCallback(type, from, bytes + offset + FRAME_HEADER_BYTES,
                                              frameLength - FRAME_HEADER_BYTES);
        offset += frameLength;
    }
}
