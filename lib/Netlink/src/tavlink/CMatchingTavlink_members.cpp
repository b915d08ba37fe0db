// Members of the online lobby provider. Before the game starts, member ids are positions in
// the lobby's member list; once the lobby named the game server (s_IsGameStarting), ids, counts
// and presence come from the connection to that server, and SyncMemberId writes the game's ids
// back into the lobby list by matching the user names replicated here.
#include "Netlink/CConnectionManager.h"
#include "Netlink/CMatchingTavlink.h"
#include "Netlink/CMatchingTavlinkLobbyObserver.h"
#include "Netlink/CNetLog.h"
#include "Netlink/LittleEndian.h"
#include "SenderRules.h"

#include "Orbnet/DataPacket.h"
#include "Orbnet/OrbnetMPLobby.h"

#include <algorithm>
#include <cctype>

namespace
{
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
}  // namespace

int CMatchingTavlink::GetMemberCount() const
{
    if (s_IsGameStarting)
    {
        CConnectionManager* connections = GetConnectionMgr();
        return (connections != nullptr ? connections->GetConnectionCount(false) : 0) + 1;
    }
    const CMatchingTavlinkLobbyObserver* lobby = GetOrbnetMPLobbyObserver();
    return lobby->m_inRoom ? static_cast<int>(lobby->m_members.size()) : 0;
}

bool CMatchingTavlink::IsInRoom()
{
    if (s_IsGameStarting)
    {
        CConnectionManager* connections = GetConnectionMgr();
        return IsServer() || (connections != nullptr && connections->GetConnectionCount(false) > 0);
    }
    return IsSignedIn() && GetOrbnetMPLobbyObserver()->m_inRoom;
}

bool CMatchingTavlink::IsInRoom(int memberId)
{
    if (s_IsGameStarting)
    {
        if (memberId == m_memberId)
        {
            return IsInRoom();
        }
        CConnectionManager* connections = GetConnectionMgr();
        return connections != nullptr && connections->IsConnected(memberId);
    }
    return memberId >= 0 && memberId < GetMemberCount();
}

int CMatchingTavlink::GetMemberId()
{
    return s_IsGameStarting ? m_memberId.load() : GetTavlinkMemberId();
}

int CMatchingTavlink::GetServerMemberId()
{
    if (s_IsGameStarting)
    {
        return m_serverMemberId;
    }
    return IsSignedIn() ? 0 : -1;
}

std::uint32_t CMatchingTavlink::GetMemberMask(int memberId)
{
    if (memberId < 1)
    {
        return 0;
    }
    const int shift = (memberId - 1) >> 4;
    return shift < 32 ? 1u << shift : 0u;
}

std::string CMatchingTavlink::GetMemberName(int memberId)
{
    const std::vector<tMemberInfo> members = GetOrbnetMPLobbyObserver()->m_members;
    for (const tMemberInfo& member : members)
    {
        if (member.memberId == memberId)
        {
            return member.name;
        }
    }
    return {};
}

tTRANSPORT_TYPE CMatchingTavlink::GetTransportType(tPROTOCOL_TYPE protocol)
{
    switch (protocol)
    {
        case PROTOCOL_RELIABLE:
            return TRANSPORT_TCP;
        case PROTOCOL_UNRELIABLE:
        case PROTOCOL_BROADCAST:
            return TRANSPORT_UDP;
        default:
            return TRANSPORT_NONE;
    }
}

tMemberInfo& CMatchingTavlink::GetMemberByMemberId(int memberId)
{
    return GetOrbnetMPLobbyObserver()->GetMemberByMemberId(memberId);
}

std::vector<int> CMatchingTavlink::GetTavlinkMemberIdList()
{
    std::vector<int> ids;
    for (const tMemberInfo& member : GetOrbnetMPLobbyObserver()->m_members)
    {
        ids.push_back(member.memberId);
    }
    return ids;
}

int CMatchingTavlink::GetTavlinkMemberId()
{
    if (m_gameCenter || !IsSignedIn())
    {
        return -1;
    }
    const std::string own = Lower(GetSignInUserName());
    const std::vector<tMemberInfo>& members = GetOrbnetMPLobbyObserver()->m_members;
    int found = -1;
    for (std::size_t i = 0; i < members.size(); ++i)
    {
        if (Lower(members[i].name) == own)
        {
            found = static_cast<int>(i);
        }
    }
    return found;
}

void CMatchingTavlink::SyncMemberId()
{
    if (!IsSignedIn() || !s_IsGameStarting)
    {
        return;
    }
    std::vector<tMemberInfo>& members = GetOrbnetMPLobbyObserver()->m_members;
    for (int memberId : CMatching::GetMemberIdList())
    {
        const int slot = GetMemberIndex(memberId);
        if (slot < 0)
        {
            continue;
        }
        const std::string name = Lower(m_memberInfo[slot].name.GetValue());
        for (tMemberInfo& member : members)
        {
            if (!name.empty() && Lower(member.name) == name)
            {
                member.memberId = memberId;
            }
        }
    }
}

// ---- Packet slot ----

bool CMatchingTavlink::WritePacketData(int member, int packet, NetBitStream& stream)
{
    CRoomAttributes& attributes = GetRoomAttributes();
    attributes.SetEnabled(IsHost());
    bool wrote = attributes.Serialize(member, packet, stream);
    wrote = m_memberList.Serialize(stream, member, packet) || wrote;
    const int ownSlot = GetMemberIndex(m_memberId);
    const bool server = IsServer();
    for (int slot = 0; slot < MAX_MEMBER_SLOTS; ++slot)
    {
        wrote = m_memberInfo[slot].ConditionalSerialize(server || slot == ownSlot, stream, member,
                                                        packet) != NetStruct::NONE ||
                wrote;
    }
    return wrote;
}

void CMatchingTavlink::ReadPacketData(int member, int packet, NetBitStream& stream)
{
    GetRoomAttributes().Unserialize(member, stream);
    // Ids and names may arrive in different packets: either completes the match.
    const bool idsChanged =
        m_memberList.Load(stream, member, NetStructMember::GetFrameTime(), packet);
    bool namesChanged = false;
    const int ownSlot = GetMemberIndex(m_memberId);
    for (int slot = 0; slot < MAX_MEMBER_SLOTS; ++slot)
    {
        if (m_memberInfo[slot].ConditionalLoad(slot != ownSlot, stream, member,
                                               NetStructMember::GetFrameTime(),
                                               packet) != NetStruct::NONE)
        {
            namesChanged = true;
        }
    }
    if (idsChanged || namesChanged)
    {
        SyncMemberId();
    }
}

void CMatchingTavlink::ProcessAcknowledgedPacket(int member, int packet)
{
    CMatching::ProcessAcknowledgedPacket(member, packet);
    for (MemberInfoNetStruct& info : m_memberInfo)
    {
        info.ProcessAcknowledgedPacket(member, packet);
    }
}

void CMatchingTavlink::ProcessLostPacket(int member, int packet)
{
    CMatching::ProcessLostPacket(member, packet);
    for (MemberInfoNetStruct& info : m_memberInfo)
    {
        info.ProcessLostPacket(member, packet);
    }
}

// ---- The game server's messages ----

void CMatchingTavlink::sPacketReceiverCallback(int memberId, char* data, int length)
{
    if (CMatchingTavlink* provider = GetIfTavlink())
    {
        provider->PacketReceiverCallback(memberId, data, length);
    }
}

void CMatchingTavlink::PacketReceiverCallback(int memberId, const char* data, int length)
{
    // Member lists, server changes and room states speak for the room: only the game server
    // may send them (the sender table), never another member that has a connection.
    if (data == nullptr || length < 1 || !MaySendAs(tSent::ROOM_NOTICE, memberId, memberId))
    {
        return;
    }
    const auto kind = static_cast<std::uint8_t>(data[0]);
    if (kind == SERVER_MEMBER_JOIN_LIST && length >= 2)
    {
        const auto count = static_cast<std::int8_t>(data[1]);
        CConnectionManager* connections = GetConnectionMgr();
        for (int i = 0; i < count; ++i)
        {
            const int at = 2 + i * MEMBER_JOIN_ENTRY_BYTES;
            if (at + MEMBER_JOIN_ENTRY_BYTES > length)
            {
                CNetLog::Warning("online lobby: member list of %d entries cut at %d", count, i);
                break;
            }
            int joined = static_cast<int>(ReadU32Le(data + at));
            if (joined != GetMemberId() &&
                (connections == nullptr || !connections->IsConnected(joined)))
            {
                m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_MEMBER_ADDED, &joined,
                                              sizeof(joined));
            }
        }
    }
    else if (kind == SERVER_CHANGE && length >= 5)
    {
        int server = static_cast<int>(ReadU32Le(data + 1));
        m_serverMemberId = server;
        m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_SERVER_CHANGED, &server, sizeof(server));
    }
    else if (kind == SERVER_ROOM_STATE && length >= 1 + ROOM_STATE_BYTES)
    {
        m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_ROOM_STATE_CHANGED, nullptr, 0);
    }
}
