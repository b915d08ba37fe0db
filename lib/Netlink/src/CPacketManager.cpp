// Sending side of the packet manager. A packet is the 13-byte header followed by one section
// per slot: a presence bit, then for a present slot a 32-bit marker, the slot's data and the
// section's length in bits (16 bits). A writer that does not fit below 1400 bytes loses its
// section for this packet only.
#include "Netlink/CPacketManager.h"

#include "Netlink/CConnectionManager.h"
#include "Netlink/CMemberDirectory.h"
#include "Netlink/CNetLog.h"
#include "Netlink/COnline.h"
#include "Netlink/NetBitStream.h"

CPacketManager::tPacketSlot CPacketManager::s_PacketSlots[PACKET_SLOT_COUNT];
std::uint8_t CPacketManager::s_packetSlotBitMap = 0;
CPacketManager* CPacketManager::s_packetManager = nullptr;

CPacketManager* GetPacketManager()
{
    return CPacketManager::s_packetManager;
}

namespace
{

constexpr std::uint32_t SEQUENCE_MODULO = 65536;

std::uint32_t PacketKey(int memberId, std::uint32_t sequence)
{
    return static_cast<std::uint32_t>(memberId) * SEQUENCE_MODULO + sequence;
}

std::uint32_t Now()
{
    return static_cast<std::uint32_t>(GetOnline()->GetAbsoluteTime());
}

}  // namespace

// ---- Lifecycle ----

int CPacketManager::Initialize()
{
    if (s_packetManager == nullptr)
    {
        s_packetManager = new CPacketManager();
        if (s_packetManager == nullptr)
        {
            CNetLog::Error("packet manager: no memory");
            return -1;
        }
    }
    return 0;
}

void CPacketManager::Terminate()
{
    delete s_packetManager;
    s_packetManager = nullptr;
}

bool CPacketManager::IsInitialized()
{
    return s_packetManager != nullptr && s_packetManager->m_initialized;
}

CPacketManager::CPacketManager()
{
    CConnectionManager::RegisterPacketType(PACKET_TYPE_PACKET, PROTOCOL_UNRELIABLE,
                                           &sPacketReceiverCallback);
    m_initialized = true;
}

CPacketManager::~CPacketManager()
{
    CConnectionManager::UnregisterPacketType(PACKET_TYPE_PACKET);
    m_initialized = false;
    // The receiver thread may still be inside sPacketReceiverCallback.
    CNetLock lock(m_mutex);
    m_received.clear();
}

// ---- Slots ----

int CPacketManager::RegisterPacketSlot(PACKET_SLOTS slot, WriteCallback write, ReadCallback read,
                                       PacketCallback acknowledged, PacketCallback lost)
{
    if (slot >= PACKET_SLOT_COUNT || s_PacketSlots[slot].m_registered)
    {
        return 0;
    }
    s_PacketSlots[slot] = tPacketSlot{true, write, read, acknowledged, lost};
    s_packetSlotBitMap = static_cast<std::uint8_t>(s_packetSlotBitMap | 1u << slot);
    return 0;
}

void CPacketManager::UnregisterPacketSlot(PACKET_SLOTS slot)
{
    if (slot < PACKET_SLOT_COUNT)
    {
        s_PacketSlots[slot] = tPacketSlot{};
        s_packetSlotBitMap = static_cast<std::uint8_t>(s_packetSlotBitMap & ~(1u << slot));
    }
}

bool CPacketManager::SequenceMoreRecent(unsigned a, unsigned b)
{
    constexpr unsigned HALF = SEQUENCE_MODULO / 2;
    return (a > b && a - b <= HALF) || (a < b && b - a > HALF);
}

tPacketMemberInfo& CPacketManager::MemberInfo(int memberId)
{
    return m_members[memberId];
}

const tPacketMemberInfo* CPacketManager::GetMemberInfo(int memberId) const
{
    const auto found = m_members.find(memberId);
    return found != m_members.end() ? &found->second : nullptr;
}

// ---- Send pass ----

int CPacketManager::SendPackets()
{
    if (!m_initialized)
    {
        return -1;
    }
    ReportAcknowledged();
    ReportLost();
    const auto frameTime = static_cast<std::uint32_t>(GetOnline()->m_frameTime);
    CConnectionManager* connections = GetConnectionMgr();
    if (frameTime - m_lastSendTime <= SEND_INTERVAL_MS || connections == nullptr)
    {
        return 0;
    }
    bool sent = false;
    for (int memberId : connections->GetConnMemberIdList(false))
    {
        sent = SendPacket(memberId) || sent;
        const auto found = m_members.find(memberId);
        if (found != m_members.end())
        {
            found->second.passMark = m_validFlag;
        }
    }
    for (auto it = m_members.begin(); it != m_members.end();)
    {
        it = it->second.passMark != m_validFlag ? m_members.erase(it) : std::next(it);
    }
    m_validFlag = static_cast<std::uint8_t>(m_validFlag ^ 1);
    if (sent)
    {
        m_lastSendTime = frameTime;
    }
    return 0;
}

void CPacketManager::ReportAcknowledged()
{
    for (std::uint32_t key : m_acknowledged)
    {
        const int memberId = static_cast<int>(key / SEQUENCE_MODULO);
        const int sequence = static_cast<int>(key % SEQUENCE_MODULO);
        for (const tPacketSlot& slot : s_PacketSlots)
        {
            if (slot.m_registered && slot.m_acknowledged != nullptr)
            {
                slot.m_acknowledged(memberId, sequence);
            }
        }
        CConnectionManager::ReportStatistic(memberId, CONNECTION_STATISTIC_PACKET_LOSS, 0);
    }
    m_acknowledged.clear();
}

void CPacketManager::ReportLost()
{
    const std::uint32_t now = Now();
    for (auto it = m_sentPackets.begin(); it != m_sentPackets.end();)
    {
        const int memberId = static_cast<int>(it->first / SEQUENCE_MODULO);
        if (m_members.find(memberId) == m_members.end())
        {
            m_sentPackets.erase(it);
            return;
        }
        if (now - it->second <= LOSS_AFTER_MS)
        {
            ++it;
            continue;
        }
        const int sequence = static_cast<int>(it->first % SEQUENCE_MODULO);
        for (const tPacketSlot& slot : s_PacketSlots)
        {
            if (slot.m_registered && slot.m_lost != nullptr)
            {
                slot.m_lost(memberId, sequence);
            }
        }
        CConnectionManager::ReportStatistic(memberId, CONNECTION_STATISTIC_PACKET_LOSS, 100);
        it = m_sentPackets.erase(it);
    }
}

bool CPacketManager::SendPacket(int memberId)
{
    CConnectionManager* connections = GetConnectionMgr();
    if (connections == nullptr || !connections->IsConnected(memberId))
    {
        return false;
    }
    NetBitStream stream(STREAM_BYTES);
    tPacketMemberInfo& info = MemberInfo(memberId);
    CMemberDirectory* directory = CMemberDirectory::Get();
    tPacketMgrHeader header;
    header.sequence = (info.localSequence + 1) % SEQUENCE_MODULO;
    header.ack = info.remoteSequence;
    header.ackBits = info.ackBits;
    header.toMemberId = static_cast<std::uint32_t>(memberId);
    header.fromMemberId =
        static_cast<std::uint32_t>(directory != nullptr ? directory->GetMemberId() : -1);
    header.slotBitMap = s_packetSlotBitMap;
    PreparePacketHeader(header, stream);
    PreparePacketData(memberId, static_cast<int>(header.sequence), info.remoteSlotMask, stream);
    info.localSequence = header.sequence;
    m_sentPackets[PacketKey(memberId, header.sequence)] = Now();
    const auto bytes = static_cast<int>((stream.GetWriteBits() + 7) / 8);
    CConnectionManager::ReportStatistic(memberId, CONNECTION_STATISTIC_PAYLOAD_SENT,
                                        bytes - tPacketMgrHeader::WIRE_BYTES);
    char out[MAX_PACKET_BYTES];
    const int length = stream.GetBuffer(out, sizeof(out));
    if (length > 0)
    {
        static_cast<void>(connections->SendTo(PACKET_TYPE_PACKET, memberId, out, length));
    }
    return true;
}

void CPacketManager::PreparePacketHeader(const tPacketMgrHeader& header, NetBitStream& stream) const
{
    stream.WriteU32(header.sequence, 16);
    stream.WriteU32(header.ack, 16);
    stream.WriteU32(header.ackBits, 32);
    stream.WriteU32(header.fromMemberId, 16);
    stream.WriteU32(header.toMemberId, 16);
    stream.WriteU32(header.slotBitMap, 8);
}

// Each writer gets a stream of its own, as large as the space its section may take below
// MAX_PACKET_BYTES once the marker, the section length and the absent bits of the later slots
// are counted; a writer that does not fit sees its stream overflow, so a replicated structure
// never records a section that is then left out.
void CPacketManager::PreparePacketData(int memberId, int sequence, std::uint8_t slotMask,
                                       NetBitStream& stream) const
{
    constexpr std::uint32_t LIMIT_BITS = MAX_PACKET_BYTES * 8;
    for (std::uint32_t n = 0; n < PACKET_SLOT_COUNT; ++n)
    {
        const tPacketSlot& slot = s_PacketSlots[n];
        const std::uint32_t reserved = 1 + 32 + 16 + (PACKET_SLOT_COUNT - 1 - n);
        if (!slot.m_registered || slot.m_write == nullptr || (slotMask & (1u << n)) == 0 ||
            stream.GetWriteBits() + reserved >= LIMIT_BITS)
        {
            stream.WriteBit(0);
            continue;
        }
        NetBitStream section((LIMIT_BITS - stream.GetWriteBits() - reserved) / 8);
        if (!slot.m_write(memberId, sequence, section) || section.GetErrorFlags() != 0)
        {
            stream.WriteBit(0);
            continue;
        }
        stream.WriteBit(1);
        stream.WriteU32(n * SLOT_MARKER_STEP, 32);
        stream.WriteStream(section);
        stream.WriteU32(1 + 32 + section.GetWriteBits(), 16);
    }
}
