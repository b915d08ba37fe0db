// Inside a local room: member ids, the replicated room state, member table and succession
// list, the change of server and the provider's frame.
//
// Only the server writes the room state and the succession list; each member is the only
// writer of its own member-table entry. When the server is gone, the first member of the
// succession list that is still reachable takes over and names itself to everybody; a claim
// is believed as the sender table says (from the member it names, never by a server), and
// only once the old server is out of reach (a claim heard earlier is
// kept until the succession walk leads to its sender).
#include "Netlink/CConnection.h"
#include "Netlink/CConnectionManager.h"
#include "Netlink/CMatchingLocal.h"
#include "Netlink/CNetLog.h"
#include "Netlink/CTransportManager.h"
#include "Netlink/LittleEndian.h"
#include "Netlink/NetBitStream.h"
#include "SenderRules.h"

namespace
{

/// Succession entries that hold no member.
constexpr int NO_SUCCESSOR = -3;
/// Counter values tried for a new member id: enough to visit each of the 17 slots the counter
/// sweeps once.
constexpr int MAX_ID_CANDIDATES = 17;
/// The ids the counter sweeps: 16 in each of 17 slots.
constexpr int ID_CYCLE = 17 * 16;
/// The change-server message: kind byte and member id.
constexpr int CHANGE_SERVER_BYTES = 5;

/// A connection holds the slot, a join under way included: its id is not to be given again.
bool SlotHoldsConnection(int slot)
{
    const CConnectionManager* connections = GetConnectionMgr();
    const CConnection* connection =
        connections != nullptr ? connections->GetConnection(slot) : nullptr;
    return connection != nullptr && connection->m_state != CConnection::CONNECTION_STATE_NONE &&
           connection->m_state != CConnection::CONNECTION_STATE_DISCONNECTED;
}

bool Connected(int memberId)
{
    CConnectionManager* connections = GetConnectionMgr();
    return connections != nullptr && connections->IsConnected(memberId);
}

/// The member has a connection that is not closed: connected, or still finishing the
/// handshake on this side while the member already counts itself in.
bool Present(CMatchingLocal& matching, int memberId)
{
    CConnectionManager* connections = GetConnectionMgr();
    const CConnection* connection =
        connections != nullptr ? connections->GetConnection(matching.GetMemberIndex(memberId))
                               : nullptr;
    return connection != nullptr && connection->m_memberId == memberId &&
           connection->m_state != CConnection::CONNECTION_STATE_DISCONNECTED;
}

}  // namespace

CMatchingLocal::RoomInfoNetStruct::RoomInfoNetStruct()
{
    DeclareMember(&closed);
    DeclareMember(&hidden);
    DeclareMember(&successorMemberId);
    DeclareMember(&memberIdCounter);
}

CMatchingLocal::MemberInfoNetStruct::MemberInfoNetStruct()
{
    DeclareMember(&memberId);
    DeclareMember(&networkId);
}

CMatchingLocal::ServerBackupNetStruct::ServerBackupNetStruct()
{
    DeclareMember(&memberId);
}

// ---- Member ids ----

std::uint32_t CMatchingLocal::GetMemberMask(int memberId)
{
    if (memberId < 1 || memberId > MAX_MEMBER_ID)
    {
        return 0;
    }
    return 1u << ((memberId - 1) >> 4);
}

int CMatchingLocal::GenerateNewMemberId()
{
    if (IsRoomFull())
    {
        RefuseNewcomer("the room is full");
        return -1;
    }
    const std::uint32_t roomMask = GetRoomMask();
    for (int attempt = 0; attempt < MAX_ID_CANDIDATES; ++attempt)
    {
        // The counter sweeps the ids of the 17 slots and starts again: an id whose member left
        // comes round again only after every other id, and a room never runs out of them.
        const int n = std::max(0, m_roomInfo.memberIdCounter.GetValue()) % ID_CYCLE;
        const int candidate = n / 17 + 1 + (n * 16) % ID_CYCLE;
        static_cast<void>(m_roomInfo.memberIdCounter.SetValue((n + 1) % ID_CYCLE));
        const std::uint32_t mask = GetMemberMask(candidate);
        if (mask != 0 && (mask & roomMask) == 0 && !SlotHoldsConnection(GetMemberIndex(candidate)))
        {
            return candidate;
        }
    }
    RefuseNewcomer("every member slot is taken");
    return -1;
}

void CMatchingLocal::RefuseNewcomer(const char* why)
{
    ++m_refusedNewcomers;
    const auto now = static_cast<std::uint32_t>(Now());
    if (m_refusedNewcomersLoggedAt.has_value() &&
        now - *m_refusedNewcomersLoggedAt < static_cast<std::uint32_t>(REFUSAL_LOG_INTERVAL_MS))
    {
        return;
    }
    CNetLog::Warning("matching: %s (%d members), %d newcomers refused", why, m_maxMembers,
                     m_refusedNewcomers);
    m_refusedNewcomers = 0;
    m_refusedNewcomersLoggedAt = now;
}

// ---- Packet slot ----

bool CMatchingLocal::WritePacketData(int member, int packet, NetBitStream& stream)
{
    bool wrote = CMatching::WritePacketData(member, packet, stream);
    const bool server = m_memberId >= 0 && m_memberId == m_serverMemberId;
    m_roomInfo.SetEnabled(server);
    wrote |= m_roomInfo.Serialize(stream, member, packet) != NetStruct::NONE;
    m_serverBackup.SetEnabled(server);
    wrote |= m_serverBackup.Serialize(stream, member, packet);
    // The recipient's own entry is its to write: even while this server's copy is still empty
    // (the member's entry has not arrived yet) it is not sent back, or it would wipe the
    // member's entry before the server ever saw it.
    const int recipientIndex = GetMemberIndex(member);
    for (int index = 0; index < MAX_MEMBER_SLOTS; ++index)
    {
        MemberInfoNetStruct& entry = m_members[index];
        const int entryId = entry.memberId.GetValue();
        if (server)
        {
            // A member whose entry arrives before the server's side of its handshake is done
            // stays: it sends its entry once, and clearing it would lose it for good.
            if (entryId >= 0 && entryId != m_memberId && !Present(*this, entryId))
            {
                static_cast<void>(entry.memberId.SetValue(-1));
                static_cast<void>(entry.networkId.SetValue(CNetworkId()));
            }
            entry.SetEnabled(true);
        }
        else
        {
            entry.SetEnabled(entryId >= 0 && entryId == m_memberId);
        }
        const bool write = !server || index != recipientIndex;
        wrote |= entry.ConditionalSerialize(write, stream, member, packet) != NetStruct::NONE;
    }
    return wrote;
}

void CMatchingLocal::ReadPacketData(int member, int packet, NetBitStream& stream)
{
    CMatching::ReadPacketData(member, packet, stream);
    const bool server = IsServer();
    const std::int32_t frameTime = NetStructMember::GetFrameTime();
    static_cast<void>(m_roomInfo.ConditionalLoad(!server, stream, member, frameTime, packet));
    if (server)
    {
        m_serverBackup.Erase(stream);
    }
    else
    {
        static_cast<void>(m_serverBackup.Load(stream, member, frameTime, packet));
    }
    const int ownIndex = server ? -1 : GetMemberIndex(m_memberId);
    for (int index = 0; index < MAX_MEMBER_SLOTS; ++index)
    {
        MemberInfoNetStruct& entry = m_members[index];
        // Only this member writes its own entry.
        static_cast<void>(
            entry.ConditionalLoad(index != ownIndex, stream, member, frameTime, packet));
    }
}

void CMatchingLocal::ProcessAcknowledgedPacket(int member, int packet)
{
    CMatching::ProcessAcknowledgedPacket(member, packet);
    ForEachRoomStructure([=](auto& replicated)
                         { replicated.ProcessAcknowledgedPacket(member, packet); });
}

void CMatchingLocal::ProcessLostPacket(int member, int packet)
{
    CMatching::ProcessLostPacket(member, packet);
    ForEachRoomStructure([=](auto& replicated) { replicated.ProcessLostPacket(member, packet); });
}

template <typename Notify>
void CMatchingLocal::ForEachRoomStructure(const Notify& notify)
{
    notify(m_roomInfo);
    for (MemberInfoNetStruct& entry : m_members)
    {
        notify(entry);
    }
    notify(m_serverBackup);
}

// ---- Change of server ----

void CMatchingLocal::SendChangeServerMessage()
{
    char message[CHANGE_SERVER_BYTES] = {static_cast<char>(MESSAGE_CHANGE_SERVER)};
    WriteU32Le(message + 1, static_cast<std::uint32_t>(m_memberId.load()));
    if (CConnectionManager* connections = GetConnectionMgr())
    {
        static_cast<void>(connections->SendToAll(PACKET_TYPE_MATCHING, message, sizeof(message)));
    }
}

void CMatchingLocal::sPacketReceiverCallback(int memberId, char* data, int length)
{
    if (auto* provider = dynamic_cast<CMatchingLocal*>(GetIfExists()))
    {
        provider->PacketReceiverCallback(memberId, data, length);
    }
}

void CMatchingLocal::PacketReceiverCallback(int memberId, char* data, int length)
{
    if (data == nullptr || length < CHANGE_SERVER_BYTES ||
        static_cast<std::uint8_t>(data[0]) != MESSAGE_CHANGE_SERVER)
    {
        return;
    }
    const auto named = static_cast<int>(ReadU32Le(data + 1));
    // The server stays server until it leaves: a member claiming its room is not believed.
    if (!MaySendAs(tSent::SERVER_CLAIM, memberId, named))
    {
        CNetLog::Warning("matching: member %d named member %d server; ignored", memberId, named);
        return;
    }
    if (memberId != m_serverMemberId && Connected(m_serverMemberId))
    {
        m_pendingServerClaim = memberId;
        return;
    }
    m_pendingServerClaim = -1;
    m_serverMemberId = memberId;
    m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_SERVER_CHANGED, &memberId, sizeof(memberId));
}

void CMatchingLocal::TakeOverServer()
{
    const int id = m_memberId;
    m_serverMemberId = id;
    m_pendingServerClaim = -1;
    m_joining = false;
    static_cast<void>(m_roomInfo.closed.SetValue(false));
    static_cast<void>(m_roomInfo.hidden.SetValue(false));
    SendChangeServerMessage();
    m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_SERVER_CHANGED, &id, sizeof(id));
}

// ---- Frame ----

int CMatchingLocal::Update()
{
    static_cast<void>(CMatching::Update());
    if (!m_initialized)
    {
        return -1;
    }
    CConnectionManager* connections = GetConnectionMgr();
    if (m_memberId >= 0 && !IsServer() && connections != nullptr &&
        connections->GetConnectionCount(false) == 0)
    {
        TakeOverServer();
    }
    if (IsServer())
    {
        RefreshSuccession();
        AnswerSearches();
        AnswerConfirms();
    }
    else
    {
        if (m_searching)
        {
            SearchTick();
        }
        TickCandidates();
        CheckJoinTimeout();
        WalkSuccession();
    }
    ProcessConnectedEvent();
    if (IsInRoom() && !IsServer())
    {
        ConnectMesh();
    }
    AnswerRoomStateChange();
    return 0;
}

void CMatchingLocal::AnswerRoomStateChange()
{
    if (m_eventQueueInternal.ConsumeEvent(MATCHING_INTERNAL_ROOM_STATE_CHANGED) && IsServer() &&
        (!m_roomInfo.hidden.GetValue() || m_roomInfo.closed.GetValue()))
    {
        static_cast<void>(SendServerResponse(IsRoomClosed()));
    }
}

void CMatchingLocal::RefreshSuccession()
{
    CConnectionManager* connections = GetConnectionMgr();
    const std::vector<int> ids =
        connections != nullptr ? connections->GetConnMemberIdList(true) : std::vector<int>();
    for (std::uint32_t i = 0; i < m_serverBackup.GetCount(); ++i)
    {
        const int id = i < ids.size() ? ids[i] : NO_SUCCESSOR;
        static_cast<void>(m_serverBackup[i].memberId.SetValue(id));
    }
}

void CMatchingLocal::WalkSuccession()
{
    if (m_memberId < 1 || Connected(m_serverMemberId))
    {
        return;
    }
    for (std::uint32_t i = 0; i < m_serverBackup.GetCount(); ++i)
    {
        const int id = m_serverBackup[i].memberId.GetValue();
        if (id == m_memberId)
        {
            TakeOverServer();
            return;
        }
        if (id >= 1 && Connected(id))
        {
            if (m_pendingServerClaim == id)
            {
                m_pendingServerClaim = -1;
                m_serverMemberId = id;
                m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_SERVER_CHANGED, &id, sizeof(id));
            }
            return;
        }
    }
}

void CMatchingLocal::ProcessConnectedEvent()
{
    CConnectionManager* connections = GetConnectionMgr();
    constexpr int CONNECTED = CConnectionManager::CONNECTION_EVENT_CONNECTED;
    if (connections == nullptr || !connections->m_events.HasEventOccured(CONNECTED, false))
    {
        return;
    }
    if (IsServer())
    {
        if (!IsRoomHidden())
        {
            static_cast<void>(SendServerResponse(false));
        }
    }
    else if (m_memberId >= 0)
    {
        const int index = GetMemberIndex(m_memberId);
        if (index >= 0)
        {
            static_cast<void>(m_members[index].memberId.SetValue(m_memberId));
            static_cast<void>(m_members[index].networkId.SetValue(ListenId()));
        }
        m_eventQueueInternal.AddEvent(MATCHING_INTERNAL_ROOM_ENTERED, nullptr, 0);
    }
    static_cast<void>(connections->m_events.ConsumeEvent(CONNECTED));
}

void CMatchingLocal::ConnectMesh()
{
    CConnectionManager* connections = GetConnectionMgr();
    if (connections == nullptr)
    {
        return;
    }
    for (MemberInfoNetStruct& entry : m_members)
    {
        const int id = entry.memberId.GetValue();
        // A connection under way is left to finish: dialling again would restart it.
        if (id >= 1 && entry.IsChanged() && id != m_memberId && !Present(*this, id))
        {
            CNetworkId where = entry.networkId.GetValue();
            static_cast<void>(connections->Connect(id, where));
        }
    }
}
