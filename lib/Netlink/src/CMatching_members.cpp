// The matching base's member list and room mask. Only the server's list is replicated: its
// entries are enabled on the server alone, so every other device just loads it.
#include "Netlink/CConnectionManager.h"
#include "Netlink/CMatching.h"
#include "Netlink/CNetLog.h"

#include <bit>

CMatching::MemberInfoNetStruct::MemberInfoNetStruct()
{
    DeclareMember(&memberId);
    DeclareMember(&teamId);
    DeclareMember(&attribute);
}

void CMatching::MemberInfoNetStruct::Reset()
{
    static_cast<void>(memberId.SetValue(-1));
    static_cast<void>(teamId.SetValue(0));
    static_cast<void>(attribute.SetBuffer(nullptr, 0));
    lastMemberId = -1;
}

void CMatching::ResetMemberList(bool replicate)
{
    for (std::uint32_t i = 0; i < m_memberList.GetCount(); ++i)
    {
        m_memberList[i].Reset();
    }
    m_memberList.SetEnabled(replicate);
}

// ---- Member directory ----

bool CMatching::IsServer()
{
    const int memberId = GetMemberId();
    return m_initialized && memberId >= 0 && memberId == GetServerMemberId();
}

int CMatching::GetMemberIndex(int memberId)
{
    const std::uint32_t mask = GetMemberMask(memberId);
    return mask != 0 ? std::countr_zero(mask) : -1;
}

std::uint32_t CMatching::GetRoomMask()
{
    if (!m_roomMaskDirty)
    {
        return m_maskCache;
    }
    std::uint32_t mask = GetMemberMask(GetServerMemberId());
    if (IsServer())
    {
        for (int memberId : GetMemberIdList())
        {
            mask |= GetMemberMask(memberId);
        }
    }
    else
    {
        mask |= GetMemberMask(GetMemberId());
    }
    m_maskCache = mask;
    m_roomMaskDirty = false;
    return mask;
}

bool CMatching::TestRoomMask(std::uint32_t mask)
{
    const std::uint32_t room = GetRoomMask();
    return (room & mask) == room;
}

// ---- Member slots ----

void CMatching::SetTeamId(int memberId, unsigned char team)
{
    const int index = GetMemberIndex(memberId);
    if (index >= 0 && index < MAX_MEMBER_SLOTS)
    {
        static_cast<void>(m_memberList[static_cast<std::uint32_t>(index)].teamId.SetValue(team));
    }
}

unsigned char CMatching::GetTeamId(int memberId)
{
    const int index = GetMemberIndex(memberId);
    if (index < 0 || index >= MAX_MEMBER_SLOTS)
    {
        return 0;
    }
    return static_cast<unsigned char>(
        m_memberList[static_cast<std::uint32_t>(index)].teamId.GetValue());
}

void CMatching::SetRoomMemberAttibute(int memberId, const void* data, int size)
{
    const int index = GetMemberIndex(memberId);
    if (index < 0 || index >= MAX_MEMBER_SLOTS)
    {
        return;
    }
    if (size < 0 || static_cast<std::uint32_t>(size) > MEMBER_ATTRIBUTE_BYTES)
    {
        CNetLog::Error("matching: member %d attribute of %d bytes refused (at most %u)", memberId,
                       size, MEMBER_ATTRIBUTE_BYTES);
        return;
    }
    static_cast<void>(m_memberList[static_cast<std::uint32_t>(index)].attribute.SetBuffer(
        size > 0 ? data : nullptr, static_cast<std::uint32_t>(size)));
}

std::vector<int> CMatching::GetMemberIdList()
{
    std::vector<int> ids;
    for (std::uint32_t i = 0; i < m_memberList.GetCount(); ++i)
    {
        const int memberId = m_memberList[i].memberId.GetValue();
        if (memberId >= 0)
        {
            ids.push_back(memberId);
        }
    }
    return ids;
}

void CMatching::UpdateMemberIdList()
{
    if (!IsInRoom())
    {
        return;
    }
    CConnectionManager* connections = GetConnectionMgr();
    const int serverId = GetServerMemberId();
    const auto connected = [&](int memberId)
    { return connections != nullptr && connections->IsConnected(memberId); };
    if (IsServer())
    {
        std::vector<int> ids =
            connections != nullptr ? connections->GetConnMemberIdList(false) : std::vector<int>();
        ids.push_back(GetMemberId());
        for (int memberId : ids)
        {
            const int index = GetMemberIndex(memberId);
            if (index < 0 || index >= MAX_MEMBER_SLOTS)
            {
                continue;
            }
            MemberInfoNetStruct& entry = m_memberList[static_cast<std::uint32_t>(index)];
            if (entry.memberId.GetValue() < 0 && (memberId == serverId || connected(memberId)))
            {
                static_cast<void>(entry.memberId.SetValue(memberId));
                static_cast<void>(entry.teamId.SetValue(0));
                static_cast<void>(entry.attribute.SetBuffer(nullptr, 0));
            }
        }
        for (std::uint32_t i = 0; i < m_memberList.GetCount(); ++i)
        {
            MemberInfoNetStruct& entry = m_memberList[i];
            const int memberId = entry.memberId.GetValue();
            if (memberId >= 0 && memberId != serverId && !connected(memberId))
            {
                const int last = entry.lastMemberId;
                entry.Reset();
                entry.lastMemberId = last;
            }
        }
    }
    for (std::uint32_t i = 0; i < m_memberList.GetCount(); ++i)
    {
        MemberInfoNetStruct& entry = m_memberList[i];
        const int memberId = entry.memberId.GetValue();
        if (memberId == entry.lastMemberId)
        {
            continue;
        }
        if (memberId < 0)
        {
            m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_MEMBER_REMOVED, &entry.lastMemberId,
                                          sizeof(int));
        }
        if (entry.lastMemberId < 0)
        {
            m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_MEMBER_ADDED, &memberId, sizeof(int));
        }
        entry.lastMemberId = memberId;
    }
}

// ---- Packet slot ----

bool CMatching::WritePacketData(int member, int packet, NetBitStream& stream)
{
    CRoomAttributes& attributes = GetRoomAttributes();
    CMatching* provider = GetIfExists();
    attributes.SetEnabled(provider != nullptr && provider->IsServer());
    const bool wroteAttributes = attributes.Serialize(member, packet, stream);
    const bool wroteMembers = m_memberList.Serialize(stream, member, packet);
    return wroteAttributes || wroteMembers;
}

void CMatching::ReadPacketData(int member, int packet, NetBitStream& stream)
{
    GetRoomAttributes().Unserialize(member, stream);
    static_cast<void>(m_memberList.Load(stream, member, NetStructMember::GetFrameTime(), packet));
}

void CMatching::ProcessAcknowledgedPacket(int member, int packet)
{
    GetRoomAttributes().ProcessAcknowledgedPacket(member, packet);
    m_memberList.ProcessAcknowledgedPacket(member, packet);
}

void CMatching::ProcessLostPacket(int member, int packet)
{
    GetRoomAttributes().ProcessLostPacket(member, packet);
    m_memberList.ProcessLostPacket(member, packet);
}

bool CMatching::sWritePacketData(int member, int packet, NetBitStream& stream)
{
    return s_Matching != nullptr && s_Matching->WritePacketData(member, packet, stream);
}

void CMatching::sReadPacketData(int member, int packet, NetBitStream& stream)
{
    if (s_Matching != nullptr)
    {
        s_Matching->ReadPacketData(member, packet, stream);
    }
}

void CMatching::sProcessAcknowledgedPacket(int member, int packet)
{
    if (s_Matching != nullptr)
    {
        s_Matching->ProcessAcknowledgedPacket(member, packet);
    }
}

void CMatching::sProcessLostPacket(int member, int packet)
{
    if (s_Matching != nullptr)
    {
        s_Matching->ProcessLostPacket(member, packet);
    }
}
