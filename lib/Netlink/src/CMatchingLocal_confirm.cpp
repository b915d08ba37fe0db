// Confirmation of announced rooms. Anyone on the network can send announcements, and from any
// source address: a flood of forged ones would fill the room list with rooms nobody serves,
// keep the real one out, or say a real room is full or closed. So an announcement is only
// word of a room: the searcher asks the address it came from, with a nonce, whether the room
// is there, and only the answer of the server at that address, carrying the nonce and the room
// as the server describes it, lists the room, refreshes it or says it is full. The nonce is a
// keyed hash of the address and the time, so answers are checked without a record of each
// request: however many forged rooms wait for an answer, the real one's answer counts, even a
// little late. Rooms that do not answer are refused for a while; the requests waiting are
// capped. Sends happen outside the room-list lock, which ranks after the transport manager's.
#include "KeyedHash.h"
#include "Netlink/CMatchingLocal.h"
#include "Netlink/CNetLog.h"
#include "Netlink/CTransportManager.h"
#include "Netlink/LittleEndian.h"
#include "Netlink/NetBitStream.h"

#include <algorithm>

namespace
{

/// An answer's room fits as an announcement does.
constexpr std::uint32_t ANSWER_BYTES = 2048;

/// The list key of a room's address: its UDP address and port.
std::uint64_t KeyOf(const CNetworkId& id)
{
    return static_cast<std::uint64_t>(id.m_udpAddress) << 16 | id.m_udpPort;
}

std::int32_t Since(int later, int earlier)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(later) -
                                     static_cast<std::uint32_t>(earlier));
}

std::uint32_t EpochOf(int now)
{
    return static_cast<std::uint32_t>(now) / CMatchingLocal::CONFIRM_EPOCH_MS;
}

}  // namespace

std::uint32_t CMatchingLocal::ConfirmNonce(std::uint64_t key, std::uint32_t epoch) const
{
    return static_cast<std::uint32_t>(KeyedHash(m_nonceKey, key, epoch));
}

void CMatchingLocal::SendConfirmation(const CNetworkId& to, std::uint32_t nonce)
{
    NetBitStream stream(8);
    stream.WriteU32(MESSAGE_CONFIRM, 8);
    stream.WriteU32(nonce, 32);
    CNetworkId target;
    target.CopyPart(to, TRANSPORT_UDP);
    if (CTransportManager* transports = GetTransportMgr())
    {
        static_cast<void>(transports->Send(TRANSPORT_UDP, target, PACKET_TYPE_MATCHING_BROADCAST,
                                           stream.GetData(),
                                           static_cast<int>((stream.GetWriteBits() + 7) / 8)));
    }
}

bool CMatchingLocal::ReadAnnouncedRoom(const CNetworkId& from, NetBitStream& stream,
                                       tAnnouncedRoom& room)
{
    std::uint8_t record[ANNOUNCEMENT_RECORD_BYTES] = {};
    if (!stream.ReadByteArray(record, sizeof(record)) || !room.attributes.Unserialize(stream))
    {
        CNetLog::Warning("matching: a malformed room announcement was dropped");
        return false;
    }
    room.id.m_tcpPort = ReadU16Le(record + 0);
    room.id.m_tcpAddress = ReadU32Le(record + 4);
    room.id.m_udpPort = ReadU16Le(record + 8);
    room.id.m_udpAddress = ReadU32Le(record + 12);
    room.id.m_btUnreliablePeer = ReadU32Le(record + 16);
    room.id.m_btReliablePeer = ReadU32Le(record + 20);
    room.id.m_transportMask = ReadU32Le(record + 24);
    if (!TakeSenderAddress(room.id, from))
    {
        CNetLog::Warning("matching: a room announcement without a sender address was dropped");
        return false;
    }
    room.serverMemberId = static_cast<int>(ReadU32Le(record + 28));
    room.memberCount = static_cast<int>(ReadU32Le(record + 32));
    room.closed = record[36] != 0;
    return true;
}

bool CMatchingLocal::WriteAnnouncedRoom(NetBitStream& stream, bool closed)
{
    const CNetworkId id = ListenId();
    std::uint8_t record[ANNOUNCEMENT_RECORD_BYTES] = {};
    WriteU16Le(record + 0, id.m_tcpPort);
    WriteU32Le(record + 4, id.m_tcpAddress);
    WriteU16Le(record + 8, id.m_udpPort);
    WriteU32Le(record + 12, id.m_udpAddress);
    WriteU32Le(record + 16, id.m_btUnreliablePeer);
    WriteU32Le(record + 20, id.m_btReliablePeer);
    WriteU32Le(record + 24, id.m_transportMask);
    WriteU32Le(record + 28, static_cast<std::uint32_t>(m_serverMemberId.load()));
    WriteU32Le(record + 32, static_cast<std::uint32_t>(GetMemberCount()));
    record[36] = closed ? 1 : 0;
    stream.WriteByteArray(record, sizeof(record));
    if (!m_roomAttributes.Serialize(stream, ANNOUNCED_CATEGORIES))
    {
        CNetLog::Error("matching: the room attributes do not fit an announcement");
        return false;
    }
    return true;
}

void CMatchingLocal::HearRoom(const tAnnouncedRoom& heard)
{
    const int now = Now();
    const std::uint64_t key = KeyOf(heard.id);
    {
        CNetLock lock(m_roomListLock);
        const bool listed =
            std::any_of(m_rooms.begin(), m_rooms.end(),
                        [&](const auto& room) { return room.second->networkId.Matches(heard.id); });
        if (!listed &&
            (m_refusedRooms.contains(key) || !m_searchFilter.TestRoomAttributes(heard.attributes)))
        {
            return;
        }
        const auto asked = m_askedRooms.find(key);
        if (asked != m_askedRooms.end())
        {
            asked->second.closing = asked->second.closing || (listed && heard.closed);
            if (Since(now, asked->second.lastAskedAt) < CONFIRM_RESEND_MS)
            {
                return;
            }
            asked->second.lastAskedAt = now;
        }
        else
        {
            if (m_askedRooms.size() >= MAX_ASKED_ROOMS)
            {
                return;
            }
            m_askedRooms[key] = {now, now, listed && heard.closed};
        }
    }
    SendConfirmation(heard.id, ConfirmNonce(key, EpochOf(now)));
}

void CMatchingLocal::ProcessConfirmed(const CNetworkId& from, std::uint32_t nonce,
                                      NetBitStream& stream)
{
    const std::uint64_t key = KeyOf(from);
    const std::uint32_t epoch = EpochOf(Now());
    bool mine = false;
    for (std::uint32_t late = 0; late < CONFIRM_EPOCHS_TAKEN && !mine; ++late)
    {
        mine = ConfirmNonce(key, epoch - late) == nonce;
    }
    tAnnouncedRoom room;
    if (!mine || !ReadAnnouncedRoom(from, stream, room))
    {
        return;
    }
    CNetLock lock(m_roomListLock);
    m_askedRooms.erase(key);
    const auto refused = m_refusedRooms.find(key);
    if (refused != m_refusedRooms.end())
    {
        if (refused->second.joinFailed)
        {
            return;
        }
        m_refusedRooms.erase(refused);
    }
    if (room.closed)
    {
        RemoveServer(room.id);
        return;
    }
    AddServer(room.serverMemberId, room.id, room.memberCount, room.attributes);
    // Only the room's own server says it is full: that ends a join of it, never a stay.
    if (room.memberCount > m_maxMembers && m_joinedRoomId.Matches(room.id))
    {
        m_overfullServer = room.serverMemberId;
    }
}

void CMatchingLocal::ProcessConfirm(const CNetworkId& from, std::uint32_t nonce)
{
    CNetLock lock(m_roomListLock);
    if (m_confirmsToAnswer.size() < MAX_CONFIRMS_PER_FRAME)
    {
        m_confirmsToAnswer.emplace_back(from, nonce);
    }
}

void CMatchingLocal::AnswerConfirms()
{
    std::vector<std::pair<CNetworkId, std::uint32_t>> answers;
    {
        CNetLock lock(m_roomListLock);
        answers.swap(m_confirmsToAnswer);
    }
    CTransportManager* transports = GetTransportMgr();
    if (IsRoomHidden() || answers.empty() || transports == nullptr)
    {
        return;
    }
    for (const auto& [to, nonce] : answers)
    {
        NetBitStream stream(ANSWER_BYTES);
        stream.WriteU32(MESSAGE_CONFIRMED, 8);
        stream.WriteU32(nonce, 32);
        if (!WriteAnnouncedRoom(stream, false))
        {
            return;
        }
        CNetworkId target;
        target.CopyPart(to, TRANSPORT_UDP);
        static_cast<void>(transports->Send(TRANSPORT_UDP, target, PACKET_TYPE_MATCHING_BROADCAST,
                                           stream.GetData(),
                                           static_cast<int>((stream.GetWriteBits() + 7) / 8)));
    }
}

void CMatchingLocal::TickCandidates()
{
    const int now = Now();
    CNetLock lock(m_roomListLock);
    for (auto asked = m_askedRooms.begin(); asked != m_askedRooms.end();)
    {
        if (Since(now, asked->second.firstAskedAt) <= CONFIRM_TIMEOUT_MS)
        {
            ++asked;
            continue;
        }
        const std::uint64_t key = asked->first;
        const bool closing = asked->second.closing;
        asked = m_askedRooms.erase(asked);
        const auto listed =
            std::find_if(m_rooms.begin(), m_rooms.end(),
                         [&](const auto& room) { return KeyOf(room.second->networkId) == key; });
        if (listed == m_rooms.end())
        {
            // A room nobody answers for waits its refusal before it is asked again.
            if (m_refusedRooms.size() < MAX_REFUSED_ROOMS && !m_refusedRooms.contains(key))
            {
                m_refusedRooms[key] = {now, false};
                m_refusalOrder.emplace_back(key, now);
            }
        }
        else if (closing)
        {
            m_rooms.erase(listed);
        }
    }
    while (!m_refusalOrder.empty() &&
           (Since(now, m_refusalOrder.front().second) > static_cast<int>(ROOM_TIMEOUT_MS) ||
            m_refusalOrder.size() > MAX_REFUSED_ROOMS))
    {
        const auto [key, since] = m_refusalOrder.front();
        m_refusalOrder.pop_front();
        const auto refused = m_refusedRooms.find(key);
        if (refused != m_refusedRooms.end() && refused->second.since == since)
        {
            m_refusedRooms.erase(refused);
        }
    }
}

void CMatchingLocal::RefuseRoom(const CNetworkId& id)
{
    std::erase_if(m_rooms, [&](const auto& room) { return room.second->networkId.Matches(id); });
    const std::uint64_t key = KeyOf(id);
    m_askedRooms.erase(key);
    while (m_refusedRooms.size() >= MAX_REFUSED_ROOMS && !m_refusedRooms.contains(key) &&
           !m_refusalOrder.empty())
    {
        // The oldest refusal makes way.
        const auto [oldest, since] = m_refusalOrder.front();
        m_refusalOrder.pop_front();
        const auto refused = m_refusedRooms.find(oldest);
        if (refused != m_refusedRooms.end() && refused->second.since == since)
        {
            m_refusedRooms.erase(refused);
        }
    }
    const int now = Now();
    m_refusedRooms[key] = {now, true};
    m_refusalOrder.emplace_back(key, now);
}
