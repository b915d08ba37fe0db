// Rooms on the local network: discovery, the room list and the room operations.
//
// Discovery frames arrive on the receiver thread from anyone on the network: every field is
// read through the bit stream's checked reads, a short record or a malformed attribute
// snapshot drops the frame, and a room is listed at the address its announcement came from
// (only the ports are the record's), once the server at that address has confirmed it
// (CMatchingLocal_confirm.cpp). The list is capped per sender host and in all. Host names of
// listed rooms are asked of a lookup cache on the game thread (a reverse lookup may wait on the
// network), never under the room-list lock.
#include "Netlink/CMatchingLocal.h"

#include "KeyedHash.h"
#include "Netlink/CConnectionManager.h"
#include "Netlink/CNetLog.h"
#include "Netlink/COnline.h"
#include "Netlink/CTransportManager.h"
#include "Netlink/LittleEndian.h"
#include "Netlink/NetBitStream.h"

#include "transports/CHostNameCache.h"

#include <algorithm>

namespace
{

constexpr std::uint32_t MESSAGE_BYTES = 2048;

/// A room's attributes as the list shows them, byte for byte.
std::vector<char> IdentityOf(const CRoomAttributes& attributes)
{
    std::vector<char> bytes(MESSAGE_BYTES);
    const int length =
        attributes.Serialize(bytes.data(), MESSAGE_BYTES, CMatchingLocal::ANNOUNCED_CATEGORIES);
    bytes.resize(static_cast<std::size_t>(std::max(length, 0)));
    return bytes;
}

}  // namespace

CMatchingLocal::CMatchingLocal() : m_hostNames(std::make_unique<CHostNameCache>())
{
    static_cast<void>(DrawHashKey(m_nonceKey));
}

CMatchingLocal::~CMatchingLocal() = default;

// ---- Lifecycle ----

int CMatchingLocal::Initialize(int maxMembers)
{
    const bool wasInitialized = m_initialized;
    static_cast<void>(CMatching::Initialize(maxMembers));
    if (!wasInitialized)
    {
        CConnectionManager::RegisterPacketType(PACKET_TYPE_MATCHING_BROADCAST, PROTOCOL_BROADCAST,
                                               &sBroadcastPacketReceiverCallback);
        CConnectionManager::RegisterPacketType(PACKET_TYPE_MATCHING_BROADCAST_RELIABLE,
                                               PROTOCOL_RELIABLE,
                                               &sBroadcastPacketReceiverCallback);
        CConnectionManager::RegisterPacketType(PACKET_TYPE_MATCHING, PROTOCOL_RELIABLE,
                                               &sPacketReceiverCallback);
        Reset();
        m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_INITIALIZED, nullptr, 0);
    }
    return 0;
}

int CMatchingLocal::Terminate()
{
    if (m_initialized)
    {
        static_cast<void>(CMatching::Terminate());
        CConnectionManager::UnregisterPacketType(PACKET_TYPE_MATCHING_BROADCAST);
        CConnectionManager::UnregisterPacketType(PACKET_TYPE_MATCHING_BROADCAST_RELIABLE);
        CConnectionManager::UnregisterPacketType(PACKET_TYPE_MATCHING);
    }
    return 0;
}

void CMatchingLocal::Reset()
{
    m_lastRequestTime = 0;
    m_searching = false;
    static_cast<void>(m_roomInfo.closed.SetValue(true));
    static_cast<void>(m_roomInfo.hidden.SetValue(true));
    static_cast<void>(m_roomInfo.memberIdCounter.SetValue(0));
    m_memberId = -1;
    m_serverMemberId = -2;
    m_joining = false;
    for (std::uint32_t i = 0; i < m_serverBackup.GetCount(); ++i)
    {
        static_cast<void>(m_serverBackup[i].memberId.SetValue(-3));
    }
    CNetLock lock(m_roomListLock);
    m_rooms.clear();
    m_askedRooms.clear();
    m_confirmsToAnswer.clear();
    for (MemberInfoNetStruct& member : m_members)
    {
        static_cast<void>(member.memberId.SetValue(-1));
        static_cast<void>(member.networkId.SetValue(CNetworkId()));
    }
}

// ---- Search ----

int CMatchingLocal::SearchRoomInternal(CRoomSearchFilter& filter, bool, unsigned char)
{
    if (!m_initialized)
    {
        return -1;
    }
    Reset();
    // An announcement that slipped in since the reset was listed unsearched and unfiltered,
    // and would never be reported: the list starts empty in the same step as the search.
    CNetLock lock(m_roomListLock);
    m_rooms.clear();
    m_askedRooms.clear();
    m_searchFilter = filter;
    m_searching = true;
    return 0;
}

void CMatchingLocal::SearchTick()
{
    const int now = Now();
    std::size_t rooms = 0;
    {
        CNetLock lock(m_roomListLock);
        rooms = m_rooms.size();
    }
    const std::uint32_t limit = static_cast<std::uint32_t>(std::min<std::size_t>(rooms + 4, 15));
    const std::uint32_t elapsed =
        (static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(m_lastRequestTime)) / 1000;
    if (m_lastRequestTime == 0 || elapsed > limit)
    {
        if (m_lastRequestTime != 0 && rooms == 0)
        {
            m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_NO_ROOM_FOUND, nullptr, 0);
        }
        if (SendClientRequest() > 0)
        {
            m_lastRequestTime = now;
        }
    }
    PurgeServers();
}

void CMatchingLocal::AnswerSearches()
{
    // The clock's low 32 bits: their differences are what count.
    const auto now = static_cast<std::uint32_t>(Now());
    if (!m_searchHeard.load() ||
        (m_lastSearchAnswerMs.has_value() &&
         now - *m_lastSearchAnswerMs < static_cast<std::uint32_t>(SEARCH_ANSWER_INTERVAL_MS)))
    {
        return;
    }
    m_searchHeard = false;
    if (!IsRoomHidden())
    {
        m_lastSearchAnswerMs = now;
        static_cast<void>(SendServerResponse(false));
    }
}

void CMatchingLocal::PurgeServers()
{
    const std::uint32_t now = static_cast<std::uint32_t>(Now());
    CNetLock lock(m_roomListLock);
    std::erase_if(
        m_rooms, [now](const auto& room)
        { return now - static_cast<std::uint32_t>(room.second->lastSeen) > ROOM_TIMEOUT_MS; });
}

int CMatchingLocal::SendClientRequest()
{
    CConnectionManager* connections = GetConnectionMgr();
    char request = static_cast<char>(MESSAGE_SEARCH);
    return connections != nullptr
               ? connections->SendBroadcast(PACKET_TYPE_MATCHING_BROADCAST, &request, 1)
               : -1;
}

int CMatchingLocal::SendServerResponse(bool closed)
{
    NetBitStream stream(MESSAGE_BYTES);
    stream.WriteU32(MESSAGE_ANNOUNCEMENT, 8);
    if (!WriteAnnouncedRoom(stream, closed))
    {
        return -1;
    }
    CConnectionManager* connections = GetConnectionMgr();
    const int length = static_cast<int>((stream.GetWriteBits() + 7) / 8);
    return connections != nullptr
               ? connections->SendBroadcast(PACKET_TYPE_MATCHING_BROADCAST,
                                            const_cast<std::uint8_t*>(stream.GetData()), length)
               : -1;
}

// ---- Receiving discovery ----

void CMatchingLocal::sBroadcastPacketReceiverCallback(CNetworkId& from, char* data, int length)
{
    if (auto* provider = dynamic_cast<CMatchingLocal*>(GetIfExists()))
    {
        provider->BroadcastPacketReceiverCallback(from, data, length);
    }
}

void CMatchingLocal::BroadcastPacketReceiverCallback(CNetworkId& from, char* data, int length)
{
    if (data == nullptr || length < 1)
    {
        return;
    }
    NetBitStream stream(static_cast<std::uint32_t>(length));
    if (!stream.SetBuffer(data, static_cast<std::uint32_t>(length)))
    {
        return;
    }
    const std::uint32_t kind = stream.ReadU32(8);
    if (kind == MESSAGE_ANNOUNCEMENT)
    {
        ProcessServerMessage(from, stream);
    }
    else if (kind == MESSAGE_SEARCH && IsServer())
    {
        // Answered by the game thread, at most once per interval however many searches come.
        m_searchHeard = true;
    }
    else if ((kind == MESSAGE_CONFIRM || kind == MESSAGE_CONFIRMED) && length >= 5)
    {
        const std::uint32_t nonce = stream.ReadU32(32);
        if (kind == MESSAGE_CONFIRMED)
        {
            if (!IsServer())
            {
                ProcessConfirmed(from, nonce, stream);
            }
        }
        else if (IsServer())
        {
            ProcessConfirm(from, nonce);
        }
    }
}

void CMatchingLocal::ProcessServerMessage(CNetworkId& from, NetBitStream& stream)
{
    tAnnouncedRoom heard;
    if (!IsServer() && ReadAnnouncedRoom(from, stream, heard))
    {
        HearRoom(heard);
    }
}

// A room is joined at its listed address, so only its ports come from the record: the
// address is the one the announcement came from (the server's UDP socket, on the host of its
// TCP listener). A forged record can thus list rooms only at its sender's own address.
bool CMatchingLocal::TakeSenderAddress(CNetworkId& announced, const CNetworkId& sender)
{
    constexpr std::uint32_t UDP = TransportMaskBit(TRANSPORT_UDP);
    constexpr std::uint32_t TCP = TransportMaskBit(TRANSPORT_TCP);
    if ((sender.m_transportMask & UDP) == 0)
    {
        return false;
    }
    const std::uint16_t tcpPort = announced.m_tcpPort;
    const bool tcp = (announced.m_transportMask & TCP) != 0;
    announced = CNetworkId();
    announced.CopyPart(sender, TRANSPORT_UDP);
    if (tcp)
    {
        announced.CopyPart(CNetworkId::Make(TRANSPORT_TCP, sender.m_udpAddress, tcpPort),
                           TRANSPORT_TCP);
    }
    return true;
}

void CMatchingLocal::AddServer(int serverMemberId, CNetworkId& id, int memberCount,
                               CRoomAttributes& attributes)
{
    const int now = Now();
    CNetLock lock(m_roomListLock);
    std::size_t fromHost = 0;
    const std::vector<char> identity = IdentityOf(attributes);
    bool copy = false;
    for (auto& [key, room] : m_rooms)
    {
        if (room->networkId.Matches(id))
        {
            room->lastSeen = now;
            room->memberCount = memberCount;
            return;
        }
        fromHost += room->networkId.m_udpAddress == id.m_udpAddress ? 1 : 0;
        copy = copy || room->identity == identity;
    }
    // A copy of a listed room's attributes would show the player the same room twice, one of
    // them somebody else's.
    if (copy || fromHost >= MAX_ROOMS_PER_HOST || m_rooms.size() >= MAX_ROOMS)
    {
        return;
    }
    if (!m_searchFilter.TestRoomAttributes(attributes))
    {
        return;
    }
    auto room = std::make_shared<tMatchingPeer>();
    room->serverMemberId = serverMemberId;
    room->networkId = id;
    room->memberCount = memberCount;
    room->attributes = attributes;
    room->identity = identity;
    room->lastSeen = now;
    room->latency = now - m_lastRequestTime;
    m_rooms[static_cast<std::uint64_t>(m_roomKeyCounter++)] = std::move(room);
    if (m_searching)
    {
        m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_ROOM_LIST_CHANGED, nullptr, 0);
    }
}

void CMatchingLocal::RemoveServer(CNetworkId& id)
{
    CNetLock lock(m_roomListLock);
    const auto found =
        std::find_if(m_rooms.begin(), m_rooms.end(),
                     [&](const auto& room) { return room.second->networkId.Matches(id); });
    if (found != m_rooms.end())
    {
        m_rooms.erase(found);
    }
}

// ---- Room list ----

// The receiver thread needs the room-list lock for every announcement: under it only the
// shared records and their changing counts are taken; the attributes are copied and the names
// asked of the cache afterwards.
std::vector<tRoomInfo> CMatchingLocal::GetRoomList()
{
    std::vector<tRoomInfo> list;
    std::vector<std::shared_ptr<const tMatchingPeer>> records;
    {
        CNetLock lock(m_roomListLock);
        list.resize(m_rooms.size());
        records.reserve(m_rooms.size());
        std::size_t i = 0;
        for (const auto& [key, room] : m_rooms)
        {
            list[i].roomId = key;
            list[i].memberCount = room->memberCount;
            ++i;
            records.push_back(room);
        }
    }
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        const tMatchingPeer& room = *records[i];
        tRoomInfo& info = list[i];
        info.attributes = room.attributes;
        info.latency = room.latency;
        // Rooms without an address keep the name they were listed with.
        bool resolved = false;
        info.name = m_hostNames->Lookup(room.networkId, resolved);
        if (info.name.empty())
        {
            info.name = room.hostName;
        }
    }
    return list;
}

CRoomAttributes CMatchingLocal::GetSearchRoomAttributes(std::uint64_t roomId)
{
    CNetLock lock(m_roomListLock);
    const auto room = m_rooms.find(roomId);
    return room != m_rooms.end() ? room->second->attributes : CRoomAttributes();
}

// ---- Room operations ----

int CMatchingLocal::JoinRoomInternal(std::uint64_t roomId)
{
    std::shared_ptr<const tMatchingPeer> room;
    int memberCount = 0;
    {
        CNetLock lock(m_roomListLock);
        const auto found = m_rooms.find(roomId);
        if (found == m_rooms.end())
        {
            m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_JOIN_FAILED, nullptr, 0);
            return 0;
        }
        room = found->second;
        memberCount = room->memberCount;
    }
    if (memberCount >= m_maxMembers)
    {
        m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_ROOM_FULL, nullptr, 0);
        return 0;
    }
    m_serverMemberId = room->serverMemberId;
    m_overfullServer = -1;
    {
        CNetLock lock(m_roomListLock);
        m_joinedRoomId = room->networkId;
    }
    CNetworkId server = room->networkId;
    // Connecting takes the transport and connection locks, which rank before the room list's.
    if (CConnectionManager* connections = GetConnectionMgr())
    {
        static_cast<void>(connections->Connect(room->serverMemberId, server));
    }
    m_searching = false;
    m_joinStartTime = Now();
    m_joining = true;
    return 0;
}

// A member id alone is not a join: the handshake with the server may still never complete.
void CMatchingLocal::CheckJoinTimeout()
{
    if (!m_joining)
    {
        return;
    }
    if (m_overfullServer.exchange(-1) == m_serverMemberId)
    {
        GiveUpJoin(MATCHING_INTERNAL_ROOM_FULL);
        return;
    }
    CConnectionManager* connections = GetConnectionMgr();
    if (connections != nullptr && connections->IsConnected(m_serverMemberId))
    {
        m_joining = false;
        return;
    }
    const auto waitedMs = static_cast<std::int32_t>(static_cast<std::uint32_t>(Now()) -
                                                    static_cast<std::uint32_t>(m_joinStartTime));
    if (waitedMs > JOIN_TIMEOUT_MS)
    {
        CNetLog::Warning("matching: server %d did not answer the join", m_serverMemberId.load());
        {
            // A room nobody serves makes way for the others.
            CNetLock lock(m_roomListLock);
            RefuseRoom(m_joinedRoomId);
        }
        GiveUpJoin(MATCHING_INTERNAL_JOIN_FAILED);
    }
}

void CMatchingLocal::GiveUpJoin(EVENTS_INTERNAL event)
{
    if (CConnectionManager* connections = GetConnectionMgr())
    {
        static_cast<void>(connections->Disconnect(m_serverMemberId, false));
    }
    m_joining = false;
    m_memberId = -1;
    m_serverMemberId = -2;
    m_eventQueueInternal.AddEvent(event, nullptr, 0);
}

int CMatchingLocal::CreateJoinRoomInternal(bool visible, CRoomAttributes& attributes)
{
    if (!m_initialized)
    {
        return -1;
    }
    Reset();
    m_searching = true;
    const int id = GenerateNewMemberId();
    m_memberId = id;
    m_serverMemberId = id;
    m_roomHidden = false;
    static_cast<void>(OpenRoom(visible));
    m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_ROOM_ENTERED, nullptr, 0);
    m_roomAttributes = attributes;
    const int index = GetMemberIndex(id);
    if (index >= 0)
    {
        static_cast<void>(m_members[index].memberId.SetValue(id));
        static_cast<void>(m_members[index].networkId.SetValue(ListenId()));
    }
    if (!IsRoomHidden())
    {
        static_cast<void>(SendServerResponse(false));
    }
    return 0;
}

int CMatchingLocal::LeaveRoom()
{
    if (IsServer())
    {
        static_cast<void>(SendServerResponse(true));
    }
    if (CConnectionManager* connections = GetConnectionMgr())
    {
        static_cast<void>(connections->DisconnectAll());
    }
    Reset();
    m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_ROOM_LEFT, nullptr, 0);
    return 0;
}

int CMatchingLocal::KickMember(int memberId)
{
    if (CConnectionManager* connections = GetConnectionMgr())
    {
        static_cast<void>(connections->Disconnect(memberId, true));
    }
    return 0;
}

void CMatchingLocal::SetRoomState(bool closed, bool hidden)
{
    static_cast<void>(m_roomInfo.closed.SetValue(closed));
    static_cast<void>(m_roomInfo.hidden.SetValue(hidden));
    m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_ROOM_STATE_CHANGED, nullptr, 0);
}

int CMatchingLocal::OpenRoom(bool visible)
{
    SetRoomState(false, !visible);
    return 0;
}

int CMatchingLocal::CloseRoom()
{
    SetRoomState(true, true);
    return 0;
}

int CMatchingLocal::ShowRoom()
{
    SetRoomState(m_roomInfo.closed.GetValue(), false);
    return 0;
}

int CMatchingLocal::HideRoom()
{
    SetRoomState(m_roomInfo.closed.GetValue(), true);
    return 0;
}

bool CMatchingLocal::IsRoomClosed()
{
    return m_roomInfo.closed.GetValue();
}

bool CMatchingLocal::IsRoomHidden()
{
    return m_roomInfo.hidden.GetValue() || m_roomInfo.closed.GetValue();
}

void CMatchingLocal::PingRooms()
{
    m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_PING_ROOMS, nullptr, 0);
}

void CMatchingLocal::SendInvitation(const char*, const char*, bool)
{
    m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_INVITATION_SEND_FAILED, nullptr, 0);
}

void CMatchingLocal::ReceiveInvitation()
{
    m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_INVITATION_RECEIVE_FAILED, nullptr, 0);
}

// ---- Members ----

int CMatchingLocal::GetMemberCount() const
{
    CConnectionManager* connections = GetConnectionMgr();
    // A join under way is no member yet: only finalised connections count.
    return (connections != nullptr ? connections->GetConnectionCount(true) : 0) + 1;
}

bool CMatchingLocal::IsRoomFull()
{
    return IsServer() && GetMemberCount() >= m_maxMembers;
}

std::string CMatchingLocal::GetMemberName(int memberId)
{
    CTransportManager* transports = GetTransportMgr();
    if (memberId == m_memberId)
    {
        return transports != nullptr ? transports->GetLocalhostname() : std::string();
    }
    CConnectionManager* connections = GetConnectionMgr();
    if (connections == nullptr)
    {
        return {};
    }
    bool resolved = false;
    const std::string name =
        m_hostNames->Lookup(connections->GetMemberNetworkId(memberId), resolved);
    // A host name loses its domain; an address standing in for an unknown name stays whole.
    return resolved ? name.substr(0, name.find('.')) : name;
}

bool CMatchingLocal::IsInRoom()
{
    CConnectionManager* connections = GetConnectionMgr();
    if (IsServer() || (connections != nullptr && connections->IsConnected(m_serverMemberId)))
    {
        return true;
    }
    return CConnectionManager::IsInitialized() && connections->GetConnectionCount(false) > 0;
}

bool CMatchingLocal::IsInRoom(int memberId)
{
    if (memberId == m_memberId)
    {
        return IsInRoom();
    }
    CConnectionManager* connections = GetConnectionMgr();
    if (connections != nullptr && connections->IsConnected(memberId))
    {
        return true;
    }
    const int index = GetMemberIndex(memberId);
    if (index < 0 || IsServer() || !IsInRoom())
    {
        return false;
    }
    return m_members[index].memberId.GetValue() >= 0;
}

tTRANSPORT_TYPE CMatchingLocal::GetTransportType(tPROTOCOL_TYPE protocol)
{
    switch (protocol)
    {
        case PROTOCOL_UNRELIABLE:
        case PROTOCOL_BROADCAST:
            return TRANSPORT_UDP;
        case PROTOCOL_RELIABLE:
            return TRANSPORT_TCP;
    }
    return TRANSPORT_NONE;
}

CNetworkId CMatchingLocal::ListenId()
{
    CTransportManager* transports = GetTransportMgr();
    return transports != nullptr ? transports->GetListenNetworkId(TRANSPORT_NONE) : CNetworkId();
}

int CMatchingLocal::Now()
{
    return static_cast<int>(GetOnline()->GetAbsoluteTime());
}
