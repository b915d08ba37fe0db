// Receiving side of the packet manager. Packets come from the network: the sender table must
// allow the packet (a connected member, named as the header's sender), a truncated header or a
// section read past the packet's end drops the packet, and the acknowledgement bits cover the
// whole 32-sequence accept window, so a duplicate inside the window is always recognised and
// never applied twice.
#include "Netlink/CConnectionManager.h"
#include "Netlink/CMemberDirectory.h"
#include "Netlink/CPacketManager.h"
#include "Netlink/NetBitStream.h"
#include "SenderRules.h"

#include <algorithm>

namespace
{

constexpr int RECEIVED_SEQUENCE_MODULO = 65536;
constexpr std::uint32_t MEMBER_ID_MASK = 0xFFFF;

bool ReadHeader(NetBitStream& stream, tPacketMgrHeader& header)
{
    header.sequence = stream.ReadU32(16);
    header.ack = stream.ReadU32(16);
    header.ackBits = stream.ReadU32(32);
    header.fromMemberId = stream.ReadU32(16);
    header.toMemberId = stream.ReadU32(16);
    header.slotBitMap = stream.ReadU32(8);
    return stream.GetErrorFlags() == 0;
}

}  // namespace

void CPacketManager::sPacketReceiverCallback(int memberId, char* data, int length)
{
    CPacketManager* manager = s_packetManager;
    CConnectionManager* connections = GetConnectionMgr();
    if (manager == nullptr || connections == nullptr || data == nullptr || length <= 0)
    {
        return;
    }
    auto stream =
        std::make_unique<NetBitStream>(static_cast<std::uint32_t>(std::max(STREAM_BYTES, length)));
    if (!stream->SetBuffer(data, static_cast<std::uint32_t>(length)))
    {
        return;
    }
    // The header is read again when the packet is processed.
    tPacketMgrHeader header;
    stream->SetRevertPoint();
    const bool whole = ReadHeader(*stream, header);
    stream->Revert();
    if (!whole || !MaySendAs(tSent::PACKET, memberId, static_cast<int>(header.fromMemberId)))
    {
        return;
    }
    CNetLock lock(manager->m_mutex);
    manager->m_received.push_back({memberId, std::move(stream)});
}

int CPacketManager::SequenceDistance(std::uint32_t remote, std::uint32_t sequence)
{
    int d = static_cast<int>(remote) - static_cast<int>(sequence);
    if (d > RECEIVED_SEQUENCE_MODULO / 2)
    {
        d -= RECEIVED_SEQUENCE_MODULO;
    }
    else if (d < -RECEIVED_SEQUENCE_MODULO / 2)
    {
        d += RECEIVED_SEQUENCE_MODULO;
    }
    return d;
}

// The packets are taken off the shared list first, so slot readers run without the lock that
// the receiver thread needs to queue more, and may send.
void CPacketManager::ReceivePackets()
{
    std::list<tReceived, CNetAllocator<tReceived>> pending;
    {
        CNetLock lock(m_mutex);
        pending.splice(pending.end(), m_received);
    }
    while (!pending.empty())
    {
        const tReceived received = std::move(pending.front());
        pending.pop_front();
        if (!ProcessPacket(received.m_memberId, *received.m_stream))
        {
            break;
        }
    }
    if (!pending.empty())
    {
        CNetLock lock(m_mutex);
        m_received.splice(m_received.begin(), pending);
    }
}

bool CPacketManager::ProcessPacket(int routedMemberId, NetBitStream& stream)
{
    tPacketMgrHeader header;
    if (!ReadHeader(stream, header))
    {
        return true;
    }
    CConnectionManager::ReportStatistic(
        routedMemberId, CONNECTION_STATISTIC_PAYLOAD_RECEIVED,
        static_cast<int>((stream.GetWriteBits() + 7) / 8) - tPacketMgrHeader::WIRE_BYTES);
    tPacketMemberInfo& info = MemberInfo(routedMemberId);
    info.remoteSlotMask = static_cast<std::uint8_t>(header.slotBitMap);
    CMemberDirectory* directory = CMemberDirectory::Get();
    const int localId = directory != nullptr ? directory->GetMemberId() : -1;
    if (header.toMemberId != (static_cast<std::uint32_t>(localId) & MEMBER_ID_MASK))
    {
        return true;
    }
    const int d = SequenceDistance(info.remoteSequence, header.sequence);
    if (d >= ACCEPT_WINDOW || (d >= 0 && (info.ackBits & (1u << d)) != 0))
    {
        return true;
    }
    header.fromMemberId = static_cast<std::uint32_t>(routedMemberId);
    ProcessPacketAcknowledgements(header);
    for (std::uint32_t n = 0; n < PACKET_SLOT_COUNT; ++n)
    {
        if (stream.ReadBit() == 0)
        {
            continue;
        }
        static_cast<void>(stream.ReadU32(32));
        const tPacketSlot& slot = s_PacketSlots[n];
        if (!slot.m_registered || slot.m_read == nullptr)
        {
            return false;
        }
        slot.m_read(routedMemberId, static_cast<int>(header.sequence), stream);
        static_cast<void>(stream.ReadU32(16));
        if (stream.GetErrorFlags() != 0)
        {
            // A section read past the packet's end: the packet was damaged or forged.
            return true;
        }
    }
    AcknowledgePacket(info, header.sequence);
    return true;
}

void CPacketManager::ProcessPacketAcknowledgements(const tPacketMgrHeader& header)
{
    for (std::uint32_t i = 0; i < 32; ++i)
    {
        if ((header.ackBits & (1u << i)) == 0)
        {
            continue;
        }
        const std::uint32_t sequence = (header.ack - i) % RECEIVED_SEQUENCE_MODULO;
        const std::uint32_t key = header.fromMemberId * RECEIVED_SEQUENCE_MODULO + sequence;
        const auto found = m_sentPackets.find(key);
        if (found != m_sentPackets.end())
        {
            m_acknowledged.push_back(key);
            m_sentPackets.erase(found);
        }
    }
}

void CPacketManager::AcknowledgePacket(tPacketMemberInfo& info, std::uint32_t sequence)
{
    const int d = SequenceDistance(info.remoteSequence, sequence);
    if (d < 0)
    {
        info.remoteSequence = sequence;
        info.ackBits = -d >= ACCEPT_WINDOW ? 1u : (info.ackBits << -d) | 1u;
    }
    else if (d < ACCEPT_WINDOW)
    {
        info.ackBits |= 1u << d;
    }
}
