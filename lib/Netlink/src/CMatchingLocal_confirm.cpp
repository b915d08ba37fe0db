// Confirmation of announced rooms. Anyone on the network can send announcements, and from any
// source address: a flood of forged ones would fill the room list with rooms nobody serves and
// keep the real one out. So a room heard of is first a candidate, and the searcher asks the
// address it was announced from, with a nonce of its own, whether the room is there; only the
// server at that address sees the request, and only its answer carrying the nonce lists the
// room. Candidates are capped, the oldest making way for a new one; one that does not answer
// in time, like a room whose join failed, is refused for a while. Sends happen outside the
// room-list lock, which ranks after the transport manager's.
#include "Netlink/CMatchingLocal.h"
#include "Netlink/CNetLog.h"
#include "Netlink/CTransportManager.h"
#include "Netlink/NetBitStream.h"

#include <sys/random.h>

namespace
{

/// The list key of a room's address: its UDP address and port.
std::uint64_t KeyOf(const CNetworkId& id)
{
    return static_cast<std::uint64_t>(id.m_udpAddress) << 16 | id.m_udpPort;
}

std::uint32_t DrawNonce()
{
    std::uint32_t nonce = 0;
    if (getrandom(&nonce, sizeof(nonce), GRND_NONBLOCK) != static_cast<ssize_t>(sizeof(nonce)))
    {
        CNetLog::Error("matching: no random nonce for a room's confirmation");
    }
    return nonce;
}

std::int32_t Since(int later, int earlier)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(later) -
                                     static_cast<std::uint32_t>(earlier));
}

}  // namespace

void CMatchingLocal::SendConfirmation(const CNetworkId& to, std::uint8_t kind, std::uint32_t nonce)
{
    NetBitStream stream(8);
    stream.WriteU32(kind, 8);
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

void CMatchingLocal::HearRoom(int serverMemberId, CNetworkId& id, int memberCount,
                              CRoomAttributes& attributes)
{
    const int now = Now();
    std::uint32_t nonce = 0;
    {
        CNetLock lock(m_roomListLock);
        for (auto& [key, room] : m_rooms)
        {
            if (room->networkId.Matches(id))
            {
                room->lastSeen = now;
                room->memberCount = memberCount;
                return;
            }
        }
        const std::uint64_t key = KeyOf(id);
        const auto refused = m_refusedRooms.find(key);
        if (refused != m_refusedRooms.end() &&
            Since(now, refused->second) <= static_cast<std::int32_t>(ROOM_TIMEOUT_MS))
        {
            return;
        }
        const auto known = m_candidates.find(key);
        if (known != m_candidates.end())
        {
            known->second.room.memberCount = memberCount;
            return;
        }
        if (!m_searchFilter.TestRoomAttributes(attributes))
        {
            return;
        }
        if (m_candidates.size() >= MAX_CANDIDATES)
        {
            // The candidate heard of first makes way: a flood of rooms from new addresses
            // cannot keep a room out, since its server answers long before its turn comes.
            auto oldest = m_candidates.begin();
            for (auto other = m_candidates.begin(); other != m_candidates.end(); ++other)
            {
                oldest = Since(oldest->second.heardAt, other->second.heardAt) > 0 ? other : oldest;
            }
            m_candidates.erase(oldest);
        }
        tRoomCandidate& candidate = m_candidates[key];
        candidate.room.serverMemberId = serverMemberId;
        candidate.room.networkId = id;
        candidate.room.memberCount = memberCount;
        candidate.room.attributes = attributes;
        candidate.nonce = nonce = DrawNonce();
        candidate.heardAt = candidate.askedAt = now;
    }
    SendConfirmation(id, MESSAGE_CONFIRM, nonce);
}

void CMatchingLocal::ProcessConfirmed(const CNetworkId& from, std::uint32_t nonce)
{
    CNetLock lock(m_roomListLock);
    const auto found = m_candidates.find(KeyOf(from));
    if (found == m_candidates.end() || found->second.nonce != nonce)
    {
        return;
    }
    tMatchingPeer& room = found->second.room;
    AddServer(room.serverMemberId, room.networkId, room.memberCount, room.attributes);
    m_candidates.erase(found);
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
    if (IsRoomHidden())
    {
        return;
    }
    for (const auto& [to, nonce] : answers)
    {
        SendConfirmation(to, MESSAGE_CONFIRMED, nonce);
    }
}

void CMatchingLocal::TickCandidates()
{
    const int now = Now();
    std::vector<std::pair<CNetworkId, std::uint32_t>> asks;
    {
        CNetLock lock(m_roomListLock);
        for (auto candidate = m_candidates.begin(); candidate != m_candidates.end();)
        {
            tRoomCandidate& heard = candidate->second;
            if (Since(now, heard.heardAt) > CONFIRM_TIMEOUT_MS)
            {
                const CNetworkId id = heard.room.networkId;
                candidate = m_candidates.erase(candidate);
                RefuseRoom(id);
                continue;
            }
            if (Since(now, heard.askedAt) >= CONFIRM_RESEND_MS)
            {
                heard.askedAt = now;
                asks.emplace_back(heard.room.networkId, heard.nonce);
            }
            ++candidate;
        }
        std::erase_if(m_refusedRooms, [now](const auto& refused)
                      { return Since(now, refused.second) > static_cast<int>(ROOM_TIMEOUT_MS); });
    }
    for (const auto& [to, nonce] : asks)
    {
        SendConfirmation(to, MESSAGE_CONFIRM, nonce);
    }
}

void CMatchingLocal::RefuseRoom(const CNetworkId& id)
{
    std::erase_if(m_rooms, [&](const auto& room) { return room.second->networkId.Matches(id); });
    if (m_refusedRooms.size() >= MAX_REFUSED_ROOMS)
    {
        // The oldest refusal goes first.
        auto oldest = m_refusedRooms.begin();
        for (auto refused = m_refusedRooms.begin(); refused != m_refusedRooms.end(); ++refused)
        {
            oldest = Since(oldest->second, refused->second) > 0 ? refused : oldest;
        }
        m_refusedRooms.erase(oldest);
    }
    m_refusedRooms[KeyOf(id)] = Now();
}
