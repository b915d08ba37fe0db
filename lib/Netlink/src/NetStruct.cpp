// Replicated structures. Every member keeps, per room member, whether its current value was
// sent and whether it was acknowledged; each packet that carried the structure to a member is
// remembered with the change count at writing, so an acknowledgement or loss report touches
// only members that have not changed since. A write that overflows the packet is not
// remembered: the packet manager drops that section, so nothing of it can be acknowledged.
// Packets may arrive out of order: a value from a packet older than the one its member was last
// loaded from is skipped, or a late packet would roll the member back for good (its sender,
// having seen the newer packet acknowledged, would not send the value again).
#include "Netlink/NetStruct.h"

#include "MemberMasks.h"
#include "Netlink/CMemberDirectory.h"
#include "Netlink/CNetLog.h"
#include "Netlink/COnline.h"
#include "Netlink/CPacketManager.h"
#include "Netlink/NetBitStream.h"
#include "PacketHistory.h"

#include <limits>

std::uint64_t NetStruct::s_changeCounter = 0;

// ---- Members ----

void NetStructMember::SetChanged()
{
    changed = true;
    acknowledgedMask = sentMask = ownerMask;
    changeStamp = NetStruct::s_changeCounter++;
}

bool NetStructMember::IsChanged()
{
    const bool was = changed;
    changed = false;
    return was;
}

void NetStructMember::SetAcked(std::uint32_t mask)
{
    acknowledgedMask |= mask;
    sentMask |= mask;
}

void NetStructMember::AcknowledgeChange(std::uint32_t mask, std::uint64_t stamp)
{
    if (changeStamp < stamp)
    {
        SetAcked(mask);
    }
}

void NetStructMember::SetSentFlag(std::uint32_t mask, bool sent, std::uint64_t stamp)
{
    if (changeStamp < stamp)
    {
        sentMask = sent ? sentMask | mask : sentMask & ~mask;
    }
}

bool NetStructMember::HasDataToSend(std::uint32_t roomMask, std::uint32_t memberMask)
{
    acknowledgedMask &= roomMask;
    sentMask &= roomMask;
    return (sentMask & memberMask) == 0;
}

bool NetStructMember::AreChangesAcknowledgedBy(std::uint32_t mask) const
{
    return (acknowledgedMask & mask) != 0;
}

bool NetStructMember::AreChangesAcknowledged() const
{
    CMemberDirectory* directory = CMemberDirectory::Get();
    if (directory == nullptr)
    {
        return true;
    }
    if (directory->IsServer())
    {
        const std::uint32_t room = directory->GetRoomMask();
        return (acknowledgedMask & room) == room;
    }
    return AreChangesAcknowledgedBy(directory->GetMemberMask(directory->GetServerMemberId()));
}

bool NetStructMember::Serialize(NetBitStream& stream, std::uint32_t memberMask)
{
    if (sizeBits <= 1)
    {
        Write(stream);
        return true;
    }
    if ((sentMask & memberMask) != 0)
    {
        stream.WriteBit(0);
        return false;
    }
    stream.WriteBit(1);
    Write(stream);
    return true;
}

bool NetStructMember::Load(NetBitStream& stream)
{
    if (sizeBits > 1 && stream.ReadBit() == 0)
    {
        return false;
    }
    Read(stream);
    return true;
}

std::int32_t NetStructMember::GetFrameTime()
{
    return GetOnline()->m_frameTime;
}

// ---- Structure ----

bool NetStruct::DeclareMember(NetStructMember* member)
{
    if (member == nullptr || m_memberCount >= MAX_MEMBERS)
    {
        CNetLog::Error("replicated structure: member %d refused (at most %d)", m_memberCount,
                       MAX_MEMBERS);
        return false;
    }
    m_members[m_memberCount++] = member;
    return true;
}

void NetStruct::SetEnabled(bool on)
{
    if (!on)
    {
        m_enabled = false;
        m_loaded = false;
        return;
    }
    if (m_enabled)
    {
        return;
    }
    m_enabled = true;
    const std::uint32_t local = LocalMask();
    for (int i = 0; i < m_memberCount; ++i)
    {
        m_members[i]->ownerMask = local;
        m_members[i]->SetChanged();
    }
}

bool NetStruct::HasDataToSend(int memberId)
{
    if (memberId < 0)
    {
        return true;
    }
    if (!m_enabled)
    {
        return false;
    }
    const std::uint32_t room = RoomMask();
    const std::uint32_t mask = MemberMask(memberId);
    bool due = false;
    for (int i = 0; i < m_memberCount; ++i)
    {
        due = m_members[i]->HasDataToSend(room, mask) || due;
    }
    return due;
}

int NetStruct::Serialize(NetBitStream& stream, int memberId, int sequence)
{
    return SerializeInternal(true, stream, memberId, sequence);
}

int NetStruct::ConditionalSerialize(bool write, NetBitStream& stream, int memberId, int sequence)
{
    return SerializeInternal(write, stream, memberId, sequence);
}

int NetStruct::SerializeDisabled(NetBitStream& stream)
{
    stream.WriteBit(0);
    return NONE;
}

int NetStruct::SerializeInternal(bool write, NetBitStream& stream, int memberId, int sequence)
{
    if (!write || !HasDataToSend(memberId))
    {
        stream.WriteBit(0);
        return NONE;
    }
    stream.WriteBit(1);
    const std::uint32_t mask = MemberMask(memberId);
    std::uint64_t written = 0;
    for (int i = 0; i < m_memberCount && stream.GetErrorFlags() == 0; ++i)
    {
        if (m_members[i]->Serialize(stream, mask))
        {
            written |= std::uint64_t{1} << i;
        }
    }
    if (stream.GetErrorFlags() != 0)
    {
        return SOME;
    }
    for (int i = 0; i < m_memberCount; ++i)
    {
        m_members[i]->SetSentFlag(mask, true, std::numeric_limits<std::uint64_t>::max());
    }
    AddPacketHistory(memberId, sequence, written);
    return written == AllMembersBits() ? ALL : SOME;
}

std::uint64_t NetStruct::AllMembersBits() const
{
    return m_memberCount >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << m_memberCount) - 1;
}

int NetStruct::Load(NetBitStream& stream, int memberId, std::int32_t frameTime, int sequence)
{
    m_frameTime = frameTime;
    const int result = LoadInternal(true, stream, memberId, sequence);
    if (m_loaded)
    {
        for (int i = 0; i < m_memberCount; ++i)
        {
            m_members[i]->PostLoad(frameTime);
        }
    }
    return result;
}

int NetStruct::ConditionalLoad(bool apply, NetBitStream& stream, int memberId,
                               std::int32_t frameTime, int sequence)
{
    return apply ? Load(stream, memberId, frameTime, sequence) : Erase(stream);
}

int NetStruct::Erase(NetBitStream& stream)
{
    return LoadInternal(false, stream, -1, -1);
}

int NetStruct::LoadInternal(bool apply, NetBitStream& stream, int memberId, int sequence)
{
    if (stream.ReadBit() == 0)
    {
        return NONE;
    }
    if (!apply)
    {
        for (int i = 0; i < m_memberCount; ++i)
        {
            m_members[i]->Erase(stream);
        }
        return NONE;
    }
    const std::uint32_t sender = MemberMask(memberId);
    bool all = true;
    for (int i = 0; i < m_memberCount; ++i)
    {
        NetStructMember* member = m_members[i];
        const bool stale =
            sequence >= 0 && member->loadedSequence >= 0 && member->loadedFrom == sender &&
            CPacketManager::SequenceMoreRecent(static_cast<unsigned>(member->loadedSequence),
                                               static_cast<unsigned>(sequence));
        if (stale)
        {
            member->Erase(stream);
        }
        else if (member->Load(stream))
        {
            member->loadedSequence = sequence;
            member->loadedFrom = sender;
        }
        else
        {
            all = false;
        }
        member->SetAcked(sender);
    }
    m_loaded = true;
    return all ? ALL : SOME;
}

// ---- Change state ----

bool NetStruct::IsChanged()
{
    for (int i = 0; i < m_memberCount; ++i)
    {
        if (m_members[i]->IsChanged())
        {
            return true;
        }
    }
    return false;
}

std::uint32_t NetStruct::GetChangedBitMap()
{
    std::uint32_t bits = 0;
    for (int i = 0; i < m_memberCount; ++i)
    {
        if (m_members[i]->IsChanged() && i < 32)
        {
            bits |= 1u << i;
        }
    }
    return bits;
}

bool NetStruct::AreChangesAcknowledged()
{
    for (int i = 0; i < m_memberCount && m_enabled; ++i)
    {
        if (!m_members[i]->AreChangesAcknowledged())
        {
            return false;
        }
    }
    return true;
}

bool NetStruct::AreChangesAcknowledgedBy(int memberId)
{
    const std::uint32_t mask = MemberMask(memberId);
    for (int i = 0; i < m_memberCount && m_enabled; ++i)
    {
        if (!m_members[i]->AreChangesAcknowledgedBy(mask))
        {
            return false;
        }
    }
    return true;
}

void NetStruct::SetAckedBy(int memberId)
{
    const std::uint32_t mask = MemberMask(memberId);
    for (int i = 0; i < m_memberCount; ++i)
    {
        m_members[i]->SetAcked(mask);
    }
}

std::uint32_t NetStruct::GetSizeBits()
{
    std::uint32_t bits = 1;
    for (int i = 0; i < m_memberCount; ++i)
    {
        bits += m_members[i]->GetSizeBits();
    }
    return bits;
}

std::uint32_t NetStruct::GetSizeBytes()
{
    return (GetSizeBits() + 7) / 8;
}

// ---- Packet reports ----

void NetStruct::AddPacketHistory(int memberId, int sequence, std::uint64_t memberBits)
{
    auto& history = m_history[memberId];
    if (history.size() <= MAX_PACKET_HISTORY)
    {
        history[sequence] = tPacketHistory{s_changeCounter, memberBits};
        return;
    }
    m_history.erase(memberId);
    MarkAllUnsent();
}

void NetStruct::MarkAllUnsent()
{
    const std::uint64_t stamp = ++s_changeCounter;
    const std::uint32_t room = RoomMask();
    for (int i = 0; i < m_memberCount; ++i)
    {
        m_members[i]->SetSentFlag(room, false, stamp);
    }
}

void NetStruct::Resend()
{
    MarkAllUnsent();
}

void NetStruct::ProcessAcknowledgedPacket(int memberId, int sequence)
{
    tPacketHistory entry{};
    if (!TakePacketHistory(m_history, memberId, sequence, entry))
    {
        return;
    }
    const std::uint32_t mask = MemberMask(memberId);
    for (int i = 0; i < m_memberCount; ++i)
    {
        if ((entry.memberBits >> i & 1u) != 0)
        {
            m_members[i]->AcknowledgeChange(mask, entry.changeCounter);
        }
    }
}

void NetStruct::ProcessLostPacket(int memberId, int sequence)
{
    tPacketHistory entry{};
    if (!TakePacketHistory(m_history, memberId, sequence, entry))
    {
        return;
    }
    const std::uint32_t mask = MemberMask(memberId);
    for (int i = 0; i < m_memberCount; ++i)
    {
        if ((entry.memberBits >> i & 1u) != 0 && !m_members[i]->AreChangesAcknowledgedBy(mask))
        {
            m_members[i]->SetSentFlag(mask, false, entry.changeCounter);
        }
    }
}
