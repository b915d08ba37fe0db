// The lobby observer's replies. Every count and text comes from the lobby server: counts are
// bounded by what the list may hold and stop at the first field the message does not carry,
// names are cut to 31 characters, and nothing is read past the message (the packet's readers
// fail instead).
#include "Netlink/CMatchingTavlinkLobbyObserver.h"

#include "LobbyPacketText.h"
#include "Netlink/CMatchingTavlink.h"
#include "Netlink/CNetLog.h"

#include "Orbnet/DataPacket.h"
#include "Orbnet/OrbnetLogin.h"

#include <algorithm>

namespace
{
/// The lobby's function-error codes of a full room and of a failed join.
constexpr int ERROR_ROOM_FULL = 0x400e;
constexpr int ERROR_JOIN_FAILED = 0x400f;
constexpr int CONNECTION_LOST = -2;

void SetGCState(int state)
{
    if (CMatchingTavlink* provider = CMatchingTavlink::GetIfTavlink())
    {
        provider->SetGCState(state);
    }
}
}  // namespace

std::string CMatchingTavlinkLobbyObserver::OwnName()
{
    if (CMatchingTavlink* provider = CMatchingTavlink::GetIfTavlink();
        provider != nullptr && provider->IsGameCenter())
    {
        return CMatchingTavlink::s_GameCenterInfo.userUid;
    }
    return CMatchingTavlink::GetOrbnetLogin()->GetUserName();
}

void CMatchingTavlinkLobbyObserver::OnMPNetworkError(int code)
{
    m_loggedIn = false;
    m_connected = false;
    m_inRoom = false;
    if (code == CONNECTION_LOST)
    {
        CMatchingTavlink::s_eventQueueTavlinkInternal.AddEvent(TAVLINK_INTERNAL_LOBBY_LOST, nullptr,
                                                               0);
    }
}

void CMatchingTavlinkLobbyObserver::OnMPFunctionError(const char* functionName, int code,
                                                      const char*, int)
{
    CNetLog::Warning("online lobby: %s refused with code %d",
                     functionName != nullptr ? functionName : "a request", code);
    auto& queue = CMatchingTavlink::s_eventQueueTavlinkInternal;
    if (code == ERROR_ROOM_FULL)
    {
        queue.AddEvent(TAVLINK_INTERNAL_ROOM_FULL, nullptr, 0);
    }
    else if (code == ERROR_JOIN_FAILED)
    {
        queue.AddEvent(TAVLINK_INTERNAL_JOIN_FAILED, nullptr, 0);
    }
    else if (code == CONNECTION_LOST)
    {
        queue.AddEvent(TAVLINK_INTERNAL_LOBBY_LOST, nullptr, 0);
    }
}

void CMatchingTavlinkLobbyObserver::OnMPLoginSuccess(DataPacket*)
{
    m_loggedIn = true;
    m_lobbyState = STATE_LOGGED_IN;
}

void CMatchingTavlinkLobbyObserver::OnMPCreateSessionSuccess(DataPacket* packet)
{
    m_lobbyState = STATE_ROOM_CREATED;
    m_inRoom = true;
    std::int32_t roomId = -1;
    if (packet == nullptr || !packet->getInt(roomId))
    {
        CNetLog::Warning("online lobby: create reply without a room id");
    }
    m_roomId = roomId;
    m_members.clear();
    tMemberInfo own;
    CMatchingTavlink* provider = CMatchingTavlink::GetIfTavlink();
    if (provider != nullptr && provider->IsGameCenter())
    {
        own.name = CutMemberName(CMatchingTavlink::s_GameCenterInfo.hostUid);
    }
    else
    {
        own.memberId = 0;
        own.name = CutMemberName(CMatchingTavlink::GetOrbnetLogin()->GetUserName());
        if (provider != nullptr)
        {
            own.playerParam = provider->GetPlayerParam();
            own.playerParamLength = static_cast<int>(own.playerParam.size());
        }
    }
    own.present = true;
    m_members.push_back(own);
    m_ownIndex = 0;
    SetGCState(6);
    CMatchingTavlink::s_eventQueueTavlinkInternal.AddEvent(TAVLINK_INTERNAL_ROOM_CREATED, nullptr,
                                                           0);
}

void CMatchingTavlinkLobbyObserver::OnMPListSessionSuccess(DataPacket* packet)
{
    std::int32_t count = 0;
    const bool hasCount = packet != nullptr && packet->getInt(count);
    m_lobbyState = STATE_ROOM_LIST;
    if (!hasCount || count < 1)
    {
        ClearRoomList();
        return;
    }
    CMatchingTavlink* provider = CMatchingTavlink::GetIfTavlink();
    if (provider != nullptr && provider->IsGameCenter())
    {
        std::int32_t roomId = 0;
        bool ok = packet->getInt(roomId);
        const std::string name = ReadLobbyText(*packet, ok);
        if (ok && name == CMatchingTavlink::s_GameCenterInfo.hostUid)
        {
            provider->JoinRoom(static_cast<std::uint64_t>(static_cast<std::int64_t>(roomId)));
            provider->SetGCState(5);
        }
        return;
    }
    ClearRoomList();
    const CRoomSearchFilter filter =
        provider != nullptr ? provider->GetSearchFilter() : CRoomSearchFilter();
    if (count > MAX_ROOMS)
    {
        CNetLog::Warning("online lobby: room list of %d rooms read as %d", count, MAX_ROOMS);
        count = MAX_ROOMS;
    }
    for (std::int32_t i = 0; i < count; ++i)
    {
        tHVRoomInfo room;
        bool ok = packet->getInt(room.id);
        room.name = ReadLobbyText(*packet, ok);
        room.extra = ReadLobbyText(*packet, ok);
        for (std::uint8_t& byte : room.bytes)
        {
            ok = packet->getByte(byte) && ok;
        }
        ok = packet->getInt(room.first) && packet->getInt(room.second) && ok;
        std::unique_ptr<char[]> blob;
        std::int16_t length = 0;
        ok = packet->getBlob(blob, length) && ok;
        if (!ok)
        {
            CNetLog::Warning("online lobby: room list cut short at room %d of %d", i, count);
            break;
        }
        room.gameParams.assign(blob.get(), blob.get() + length);
        CRoomAttributes attributes;
        const auto size = static_cast<unsigned>(
            std::min<std::size_t>(room.gameParams.size(), CMatchingTavlink::GAME_PARAMETER_BYTES));
        if (!attributes.Unserialize(room.gameParams.data(), size) ||
            !filter.TestRoomAttributes(attributes))
        {
            continue;
        }
        auto same =
            std::find_if(m_roomList.begin(), m_roomList.end(),
                         [&](const tHVRoomInfo& listed) { return listed.name == room.name; });
        if (same != m_roomList.end())
        {
            *same = std::move(room);
        }
        else
        {
            m_roomList.push_back(std::move(room));
        }
    }
}

void CMatchingTavlinkLobbyObserver::OnMPJoinSessionSuccess(DataPacket* packet)
{
    m_inRoom = true;
    std::int32_t count = 0;
    if (packet == nullptr || !packet->getInt(count))
    {
        count = 0;
    }
    m_members.clear();
    const std::string own = OwnName();
    for (std::int32_t i = 0; i < count && m_members.size() < MAX_MEMBERS; ++i)
    {
        tMemberInfo member;
        bool ok = true;
        member.name = CutMemberName(ReadLobbyText(*packet, ok));
        if (!ok || !ReadMemberFields(*packet, member))
        {
            CNetLog::Warning("online lobby: member list cut short at member %d of %d", i, count);
            break;
        }
        member.memberId = CMatchingTavlink::s_IsGameStarting ? -1 : static_cast<int>(i);
        member.present = true;
        if (member.name == own)
        {
            m_ownIndex = static_cast<int>(i);
        }
        m_members.push_back(std::move(member));
        if (CMatchingTavlink* provider = CMatchingTavlink::GetIfTavlink())
        {
            provider->SyncMemberId();
        }
    }
    SetGCState(8);
    m_lobbyState = STATE_ROOM_JOINED;
}

bool CMatchingTavlinkLobbyObserver::ReadMemberFields(DataPacket& packet, tMemberInfo& member)
{
    bool ok = true;
    member.extra = ReadLobbyText(packet, ok);
    std::uint8_t status = 0;
    ok = packet.getByte(status) && ok;
    member.status = status;
    const std::string param = ReadLobbyText(packet, ok);
    if (!param.empty())
    {
        member.playerParam = param;
        member.playerParamLength = static_cast<int>(param.size());
    }
    return ok;
}

void CMatchingTavlinkLobbyObserver::OnMPLeaveSessionSuccess()
{
    m_inRoom = false;
    m_roomId = -1;
    m_ownIndex = -1;
    m_members.clear();
}

void CMatchingTavlinkLobbyObserver::OnMPStartGameSuccess(DataPacket*)
{
    m_inRoom = false;
    m_lobbyState = STATE_GAME_STARTED;
}

void CMatchingTavlinkLobbyObserver::Terminate()
{
    ClearRoomList();
    m_connected = false;
    m_loggedIn = false;
    m_lobbyState = STATE_IDLE;
}

void CMatchingTavlinkLobbyObserver::SetPlayerParam(const std::string& text)
{
    if (m_ownIndex >= 0 && static_cast<std::size_t>(m_ownIndex) < m_members.size())
    {
        tMemberInfo& own = m_members[static_cast<std::size_t>(m_ownIndex)];
        own.playerParam = text;
        own.playerParamLength = static_cast<int>(text.size());
    }
}

tMemberInfo& CMatchingTavlinkLobbyObserver::GetMemberByMemberId(int memberId)
{
    for (tMemberInfo& member : m_members)
    {
        if (member.memberId == memberId)
        {
            return member;
        }
    }
    // Handed out as a reference, so a caller's write cannot stick: reset before each use.
    static tMemberInfo s_invalid;
    s_invalid = tMemberInfo();
    return s_invalid;
}

int CMatchingTavlinkLobbyObserver::FindMember(const std::string& name) const
{
    for (std::size_t i = 0; i < m_members.size(); ++i)
    {
        if (m_members[i].name == name)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CMatchingTavlinkLobbyObserver::RemoveMember(int index)
{
    m_members.erase(m_members.begin() + index);
    for (std::size_t i = 0; i < m_members.size(); ++i)
    {
        m_members[i].memberId = static_cast<int>(i);
    }
    if (CMatchingTavlink* provider = CMatchingTavlink::GetIfTavlink())
    {
        provider->SyncMemberId();
    }
}
