// Room attributes. The replicated structure always carries all fifteen members; an inactive
// attribute holds 0 or nothing, so a snapshot of an empty set has a fixed size. Received byte
// strings longer than the stored capacity are refused by the member itself, which fails the
// stream, so a hostile announcement cannot grow a slot.
#include "Netlink/CRoomAttributes.h"

#include "MemberMasks.h"
#include "Netlink/CNetLog.h"
#include "Netlink/CNetPlayerManager.h"
#include "Netlink/NetBitStream.h"

namespace
{

constexpr unsigned STORED_CAPACITY = 256;
constexpr unsigned SLOT_0_CAPACITY = 64;

bool IsIntSlot(int attribute)
{
    return attribute >= 0 && attribute < ROOM_ATTRIBUTE_INT_COUNT;
}

bool IsBinSlot(int attribute)
{
    return attribute >= 0 && attribute < ROOM_ATTRIBUTE_BIN_COUNT;
}

/// The snapshot category that selects a binary slot.
unsigned BinCategory(int attribute)
{
    switch (attribute)
    {
        case 0:
            return CRoomAttributes::CATEGORY_BIN_0;
        case 1:
        case 2:
            return CRoomAttributes::CATEGORY_BIN_1_2;
        default:
            return CRoomAttributes::CATEGORY_BIN_3_4;
    }
}

}  // namespace

CRoomAttributes::NetRoomAttributes::NetRoomAttributes()
{
    for (auto& value : ints)
    {
        DeclareMember(&value);
    }
    for (auto& bytes : bins)
    {
        DeclareMember(&bytes);
    }
    DeclareMember(&intMask);
    DeclareMember(&binMask);
}

CRoomAttributes::CRoomAttributes()
{
    Clear();
}

CRoomAttributes::CRoomAttributes(const CRoomAttributes& other)
{
    CopyFrom(other, ~0u);
}

CRoomAttributes& CRoomAttributes::operator=(const CRoomAttributes& other)
{
    if (this != &other)
    {
        CopyFrom(other, ~0u);
    }
    return *this;
}

void CRoomAttributes::CopyFrom(const CRoomAttributes& other, unsigned categories)
{
    Clear();
    std::uint32_t intMask = 0;
    std::uint32_t binMask = 0;
    for (int i = 0; i < ROOM_ATTRIBUTE_INT_COUNT; ++i)
    {
        if ((categories & CATEGORY_INTS) != 0 && other.IsAttibuteActive(tROOM_ATTRIBUTES_INT(i)))
        {
            static_cast<void>(m_attributes.ints[i].SetValue(other.m_attributes.ints[i].GetValue()));
            intMask |= 1u << i;
        }
    }
    for (int i = 0; i < ROOM_ATTRIBUTE_BIN_COUNT; ++i)
    {
        if ((categories & BinCategory(i)) != 0 && other.IsAttibuteActive(tROOM_ATTRIBUTES_BIN(i)))
        {
            static_cast<void>(m_attributes.bins[i].SetValue(other.m_attributes.bins[i].GetValue()));
            binMask |= 1u << i;
        }
    }
    static_cast<void>(m_attributes.intMask.SetValue(intMask));
    static_cast<void>(m_attributes.binMask.SetValue(binMask));
}

// ---- Attributes ----

void CRoomAttributes::SetAttributeInt(int attribute, int value)
{
    if (!IsIntSlot(attribute))
    {
        CNetLog::Warning("room attributes: no integer attribute %d", attribute);
        return;
    }
    static_cast<void>(
        m_attributes.intMask.SetValue(m_attributes.intMask.GetValue() | (1u << attribute)));
    if (!m_attributes.ints[attribute].SetValue(value))
    {
        CNetLog::Warning("room attributes: integer attribute %d cannot carry %d", attribute, value);
    }
}

int CRoomAttributes::GetAttributeInt(int attribute) const
{
    return IsIntSlot(attribute) ? m_attributes.ints[attribute].GetValue() : 0;
}

void CRoomAttributes::EraseAttributeInt(int attribute)
{
    if (IsIntSlot(attribute))
    {
        static_cast<void>(m_attributes.ints[attribute].SetValue(0));
        static_cast<void>(
            m_attributes.intMask.SetValue(m_attributes.intMask.GetValue() & ~(1u << attribute)));
    }
}

void CRoomAttributes::SetAttributeBin(int attribute, const void* data, unsigned size)
{
    if (!IsBinSlot(attribute) || size > STORED_CAPACITY || (data == nullptr && size > 0))
    {
        CNetLog::Warning("room attributes: binary attribute %d cannot take %u bytes", attribute,
                         size);
        return;
    }
    static_cast<void>(
        m_attributes.binMask.SetValue(m_attributes.binMask.GetValue() | (1u << attribute)));
    static_cast<void>(m_attributes.bins[attribute].SetBuffer(data, size));
}

unsigned CRoomAttributes::GetAttributeBin(int attribute, void* destination, unsigned capacity) const
{
    return IsBinSlot(attribute) ? m_attributes.bins[attribute].GetBuffer(destination, capacity) : 0;
}

void CRoomAttributes::EraseAttributeBin(int attribute)
{
    if (IsBinSlot(attribute))
    {
        static_cast<void>(m_attributes.bins[attribute].SetBuffer(nullptr, 0));
        static_cast<void>(
            m_attributes.binMask.SetValue(m_attributes.binMask.GetValue() & ~(1u << attribute)));
    }
}

bool CRoomAttributes::IsAttibuteActive(tROOM_ATTRIBUTES_INT attribute) const
{
    return IsIntSlot(attribute) && (m_attributes.intMask.GetValue() & (1u << attribute)) != 0;
}

bool CRoomAttributes::IsAttibuteActive(tROOM_ATTRIBUTES_BIN attribute) const
{
    return IsBinSlot(attribute) && (m_attributes.binMask.GetValue() & (1u << attribute)) != 0;
}

unsigned CRoomAttributes::GetMaxBufferSize(int attribute)
{
    if (attribute == 0)
    {
        return SLOT_0_CAPACITY;
    }
    return IsBinSlot(attribute) ? STORED_CAPACITY : 0;
}

void CRoomAttributes::Clear()
{
    for (int i = 0; i < ROOM_ATTRIBUTE_INT_COUNT; ++i)
    {
        EraseAttributeInt(i);
    }
    for (int i = 0; i < ROOM_ATTRIBUTE_BIN_COUNT; ++i)
    {
        EraseAttributeBin(i);
    }
    static_cast<void>(m_attributes.intMask.SetValue(0));
    static_cast<void>(m_attributes.binMask.SetValue(0));
    m_attributes.SetEnabled(false);
    m_unhosted.reset();
}

bool CRoomAttributes::HasChanged()
{
    return m_attributes.IsChanged();
}

void CRoomAttributes::Resend()
{
    m_attributes.Resend();
}

// ---- Replication ----

bool CRoomAttributes::Serialize(int memberId, int packet, NetBitStream& stream)
{
    return m_attributes.Serialize(stream, memberId, packet) != NetStruct::NONE;
}

void CRoomAttributes::Unserialize(int memberId, NetBitStream& stream)
{
    CNetPlayerManager* players = GetNetPlayerMgr();
    const int hostMember =
        players != nullptr
            ? players->GetPlayer(players->GetHostPlayerId(), true)->memberId.GetValue()
            : -1;
    if (hostMember == -1)
    {
        if (m_unhosted == nullptr)
        {
            m_unhosted = std::make_unique<CRoomAttributes>(*this);
        }
        static_cast<void>(m_unhosted->m_attributes.Load(stream, memberId, 0, -1));
        return;
    }
    const bool apply = hostMember != LocalMemberId();
    if (const std::unique_ptr<CRoomAttributes> held = std::move(m_unhosted); held && apply)
    {
        CopyFrom(*held, ~0u);
    }
    static_cast<void>(m_attributes.ConditionalLoad(apply, stream, memberId, 0, -1));
}

void CRoomAttributes::ProcessAcknowledgedPacket(int memberId, int packet)
{
    m_attributes.ProcessAcknowledgedPacket(memberId, packet);
}

void CRoomAttributes::ProcessLostPacket(int memberId, int packet)
{
    m_attributes.ProcessLostPacket(memberId, packet);
}

// ---- Snapshots ----

bool CRoomAttributes::Serialize(NetBitStream& stream, unsigned categories) const
{
    CRoomAttributes selected;
    selected.CopyFrom(*this, categories);
    static_cast<void>(selected.m_attributes.Serialize(stream, -1, -1));
    return (stream.GetErrorFlags() & NetBitStream::ERROR_OVERFLOW) == 0;
}

// The snapshot is loaded aside first, so a malformed one changes nothing here.
bool CRoomAttributes::Unserialize(NetBitStream& stream)
{
    CRoomAttributes received;
    const int result = received.m_attributes.Load(stream, -1, 0, -1);
    if (result != NetStruct::ALL || stream.GetErrorFlags() != 0)
    {
        CNetLog::Warning("room attributes: a snapshot was cut short or malformed");
        return false;
    }
    CopyFrom(received, ~0u);
    return true;
}

int CRoomAttributes::Serialize(char* buffer, unsigned size, unsigned categories) const
{
    NetBitStream stream(size);
    if (buffer == nullptr || !Serialize(stream, categories))
    {
        return -1;
    }
    return stream.GetBuffer(buffer, size);
}

bool CRoomAttributes::Unserialize(const char* buffer, unsigned size)
{
    NetBitStream stream(size);
    return buffer != nullptr && stream.SetBuffer(buffer, size) && Unserialize(stream);
}
