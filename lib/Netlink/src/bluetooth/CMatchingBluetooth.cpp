// Bluetooth rooms. Room discovery comes from the session's events (advertisers becoming
// available or not), joining connects to the advertiser's peer, and the change of server is
// the successor's: the server names its first connected member, and that member takes the
// room over when its connection to the server is gone, advertising it from a new session.
#include "Netlink/CMatchingBluetooth.h"

#include "Netlink/CBluetoothController.h"
#include "Netlink/CConnectionManager.h"
#include "Netlink/COnline.h"
#include "Netlink/CTransportManager.h"

#include "bluetooth/CBluetoothSocket.h"

#include <cstring>

namespace
{

/// Both peer parts of a network id (mask 12).
CNetworkId PeerId(std::uint32_t peer)
{
    CNetworkId id = CNetworkId::Make(TRANSPORT_BT_UNRELIABLE, peer, 0);
    id.CopyPart(CNetworkId::Make(TRANSPORT_BT_RELIABLE, peer, 0), TRANSPORT_BT_RELIABLE);
    return id;
}

/// Takes the oldest event of code into data (size bytes); false (the event is dropped) when
/// it does not carry exactly that many, or when there is none.
bool TakeEvent(int code, void* data, int size)
{
    auto& events = CBluetoothSocketAbstract::s_eventQueue;
    if (!events.HasEventOccured(code, false))
    {
        return false;
    }
    const bool fits = events.GetEventData(code, data, size) == size;
    static_cast<void>(events.ConsumeEvent(code));
    return fits;
}

}  // namespace

CMatchingBluetooth::CBluetoothNetRoomInfo::CBluetoothNetRoomInfo()
{
    DeclareMember(&hostName);
    DeclareMember(&memberCount);
}

// ---- Rooms ----

int CMatchingBluetooth::SearchRoomInternal(CRoomSearchFilter& filter, bool flag, unsigned char)
{
    if (!m_initialized)
    {
        return -1;
    }
    Reset();
    CBluetoothSocketAbstract::s_DisplayName = SEARCH_DISPLAY_NAME;
    CBluetoothSocket::SetMode(BLUETOOTH_SESSION_CLIENT);
    if (CTransportManager* transports = GetTransportMgr())
    {
        transports->EnableBroadcast(transports->GetListenNetworkId(TRANSPORT_NONE));
    }
    return CMatchingLocal::SearchRoomInternal(filter, flag, 0);
}

void CMatchingBluetooth::AddBluetoothServer(int serverMemberId, int peerId, tMatchingPeer record)
{
    const int now = static_cast<int>(GetOnline()->GetAbsoluteTime());
    CNetLock lock(m_roomListLock);
    for (auto& [key, room] : m_rooms)
    {
        if (room->networkId.Matches(record.networkId))
        {
            room->lastSeen = now;
            return;
        }
    }
    // Advertisements never carry attribute 0, which every search asks for.
    CRoomSearchFilter filter = m_searchFilter;
    filter.EraseSearchAttributeInt(0);
    if (!filter.TestRoomAttributes(record.attributes))
    {
        return;
    }
    record.serverMemberId = serverMemberId;
    record.lastSeen = now;
    m_rooms[static_cast<std::uint64_t>(static_cast<std::int64_t>(peerId))] =
        std::make_shared<tMatchingPeer>(std::move(record));
    if (m_searching)
    {
        m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_ROOM_LIST_CHANGED, nullptr, 0);
    }
}

int CMatchingBluetooth::JoinRoomInternal(std::uint64_t roomId)
{
    int serverMemberId = -1;
    {
        CNetLock lock(m_roomListLock);
        const auto found = m_rooms.find(roomId);
        if (found == m_rooms.end())
        {
            m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_JOIN_FAILED, nullptr, 0);
            return 0;
        }
        serverMemberId = found->second->serverMemberId;
    }
    m_serverMemberId = serverMemberId;
    CNetworkId server =
        CNetworkId::Make(TRANSPORT_BT_UNRELIABLE, static_cast<std::uint32_t>(roomId), 0);
    // Connecting takes the transport and connection locks, which rank before the room list's.
    if (CConnectionManager* connections = GetConnectionMgr())
    {
        static_cast<void>(connections->Connect(serverMemberId, server));
    }
    m_searching = false;
    return 0;
}

int CMatchingBluetooth::CreateJoinRoomInternal(bool visible, CRoomAttributes& attributes)
{
    if (!m_initialized)
    {
        return -1;
    }
    Reset();
    m_searching = true;
    const int id = GenerateNewMemberId();
    m_roomHidden = false;
    m_memberId = id;
    m_serverMemberId = id;
    CTransportManager* transports = GetTransportMgr();
    static_cast<void>(m_btRoomInfo.hostName.SetValue(
        transports != nullptr ? transports->GetLocalhostname().substr(0, 255) : std::string()));
    static_cast<void>(m_btRoomInfo.memberCount.SetValue(GetMemberCount()));
    tMatchingPeer record;
    record.serverMemberId = id;
    record.hostName = m_btRoomInfo.hostName.GetValue();
    record.attributes = attributes;
    CBluetoothSocketAbstract::s_DisplayName = GenerateBluetoothDeviceName(record);
    CBluetoothSocket::SetMode(BLUETOOTH_SESSION_SERVER);
    SetServerBroadcast();
    static_cast<void>(OpenRoom(visible));
    m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_ROOM_ENTERED, nullptr, 0);
    m_roomAttributes = attributes;
    return 0;
}

void CMatchingBluetooth::SetServerBroadcast()
{
    CBluetoothSocket::SetMode(BLUETOOTH_SESSION_SERVER);
    if (CTransportManager* transports = GetTransportMgr())
    {
        transports->EnableBroadcast(transports->GetListenNetworkId(TRANSPORT_NONE));
    }
}

int CMatchingBluetooth::LeaveRoom()
{
    if (IsServer())
    {
        static_cast<void>(SendServerResponse(true));
    }
    if (CConnectionManager* connections = GetConnectionMgr())
    {
        static_cast<void>(connections->DisconnectAll());
    }
    CBluetoothSocket::DisconnectFromAllPeers();
    Reset();
    m_leavePending = true;
    return 0;
}

void CMatchingBluetooth::FinishLeaving()
{
    if (m_leavePending && GetMemberCount() == 1)
    {
        m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_ROOM_LEFT, nullptr, 0);
        m_leavePending = false;
    }
}

tTRANSPORT_TYPE CMatchingBluetooth::GetTransportType(tPROTOCOL_TYPE protocol)
{
    switch (protocol)
    {
        case PROTOCOL_UNRELIABLE:
            return TRANSPORT_BT_UNRELIABLE;
        case PROTOCOL_RELIABLE:
        case PROTOCOL_BROADCAST:
            return TRANSPORT_BT_RELIABLE;
    }
    return TRANSPORT_NONE;
}

// ---- Frame ----

int CMatchingBluetooth::Update()
{
    static_cast<void>(CMatching::Update());
    if (!m_initialized)
    {
        return -1;
    }
    FinishLeaving();
    CConnectionManager* connections = GetConnectionMgr();
    if (!IsServer())
    {
        const int id = m_memberId;
        if (id > 0 && id == m_roomInfo.successorMemberId.GetValue() && connections != nullptr &&
            !connections->IsConnected(m_serverMemberId))
        {
            TakeOverRoom();
        }
    }
    else if (connections != nullptr && connections->GetConnectionCount(false) > 0)
    {
        const std::vector<int> members = connections->GetConnMemberIdList(true);
        if (!members.empty() && members.front() != m_roomInfo.successorMemberId.GetValue())
        {
            static_cast<void>(m_roomInfo.successorMemberId.SetValue(members.front()));
        }
    }
    ProcessConnectedEvent();
    if (IsInRoom() && !IsServer())
    {
        ConnectMesh();
    }
    AnswerRoomStateChange();
    return ProcessEvents();
}

void CMatchingBluetooth::TakeOverRoom()
{
    const int id = m_memberId;
    m_serverMemberId = id;
    m_searching = false;
    {
        CNetLock lock(m_roomListLock);
        m_rooms.clear();
    }
    static_cast<void>(m_roomInfo.closed.SetValue(false));
    static_cast<void>(m_roomInfo.hidden.SetValue(false));
    tMatchingPeer record;
    record.serverMemberId = id;
    record.hostName = m_btRoomInfo.hostName.GetValue();
    record.attributes = m_roomAttributes;
    CBluetoothSocketAbstract::s_DisplayName = GenerateBluetoothDeviceName(record);
    SetServerBroadcast();
    m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_SERVER_CHANGED, &id, sizeof(id));
}

int CMatchingBluetooth::ProcessEvents()
{
    FinishLeaving();
    if (m_searching && !IsServer())
    {
        ProcessAdvertisements();
    }
    std::uint32_t peer = 0;
    if (TakeEvent(BT_EVENT_CONNECT_TIMEOUT, &peer, sizeof(peer)))
    {
        GetOnline()->ReportDisconnect(COnline::DISCONNECT_CAUSE_BLUETOOTH_TIMEOUT, 1);
    }
    char record[CBluetoothController::PEER_RECORD_BYTES];
    if (TakeEvent(BT_EVENT_PEER_DISCONNECTED, record, sizeof(record)))
    {
        std::memcpy(&peer, record + CBluetoothController::PEER_RECORD_NAME_BYTES, sizeof(peer));
        CNetworkId id = PeerId(peer);
        // The session knows at once that a peer is gone, however it went (it left, its game
        // ended or was killed): its member leaves now rather than when its silence times out.
        if (CConnectionManager* connections = GetConnectionMgr())
        {
            static_cast<void>(connections->DisconnectLink(id));
        }
        if (CTransportManager* transports = GetTransportMgr())
        {
            static_cast<void>(transports->Disconnect(id));
        }
        RemoveServer(id);
        // Closing the gone peer's transport ends the host's advertisement, which the session
        // may have renewed before: a room still open is advertised again for the next joiner.
        if (IsServer() && IsInRoom() && !IsRoomClosed() && !m_roomInfo.hidden.GetValue())
        {
            SetServerBroadcast();
        }
    }
    static_cast<void>(CBluetoothSocketAbstract::s_eventQueue.ConsumeEvent(BT_EVENT_PEER_CONNECTED));
    return 0;
}

void CMatchingBluetooth::ProcessAdvertisements()
{
    char record[CBluetoothController::PEER_RECORD_BYTES];
    std::uint32_t peer = 0;
    if (TakeEvent(BT_EVENT_PEER_AVAILABLE, record, sizeof(record)))
    {
        const std::string name(record,
                               strnlen(record, CBluetoothController::PEER_RECORD_NAME_BYTES));
        std::memcpy(&peer, record + CBluetoothController::PEER_RECORD_NAME_BYTES, sizeof(peer));
        tMatchingPeer room = ParseBluetoothDeviceName(name);
        if (room.serverMemberId > 0)
        {
            s_peerNames[peer] = name;
            room.networkId = PeerId(peer);
            AddBluetoothServer(room.serverMemberId, static_cast<int>(peer), room);
            m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_ROOM_LIST_CHANGED, nullptr, 0);
        }
    }
    if (TakeEvent(BT_EVENT_PEER_UNAVAILABLE, &peer, sizeof(peer)))
    {
        CNetworkId id = PeerId(peer);
        RemoveServer(id);
        s_peerNames.erase(peer);
        if (s_peerNames.empty())
        {
            m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_NO_ROOM_FOUND, nullptr, 0);
        }
    }
}
