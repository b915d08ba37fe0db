// The objects' packet slot on the game server. Sections come from the room's members: every
// count is checked against the bits left before anything is looped over, a net kind without a
// record drops the rest of the section with one log line, and a member's records are kept only
// for the objects it drives (RoomSenderRules); the server is member 1 and nobody's driver.
// A section goes to a member only once that member wrote one of the same level, since a device
// drops every packet whose objects belong to a level it does not run.
#include "ObjectRelay.h"

#include "Core/ObjectManager/NetworkIdRanges.h"
#include "Core/ObjectManager/ObjectNetWire.h"
#include "support/RoomSenderRules.h"

#include "Netlink/CConnectionManager.h"
#include "Netlink/CPacketManager.h"
#include "Netlink/NetBitStream.h"
#include "Netlink/NetStruct.h"

#include <algorithm>
#include <cstdio>

using namespace ObjectNetWire;

namespace
{

ObjectRelay* s_relay = nullptr;

int DriverOf(int networkId)
{
    return RoomSenderRules::DriverOf(networkId, FIRST_OBJECT_NETWORK_ID);
}

bool WriteSlot(int memberId, int packetId, NetBitStream& stream)
{
    return s_relay != nullptr && s_relay->Write(memberId, packetId, stream);
}

void ReadSlot(int memberId, int packetId, NetBitStream& stream)
{
    if (s_relay != nullptr)
    {
        s_relay->Read(memberId, packetId, stream);
    }
}

void AcknowledgedSlot(int memberId, int packetId)
{
    if (s_relay != nullptr)
    {
        s_relay->Acknowledged(memberId, packetId);
    }
}

void LostSlot(int memberId, int packetId)
{
    if (s_relay != nullptr)
    {
        s_relay->Lost(memberId, packetId);
    }
}

}  // namespace

void ObjectRelay::Register(ObjectRelay* relay)
{
    s_relay = relay;
    if (relay == nullptr)
    {
        CPacketManager::UnregisterPacketSlot(PACKET_SLOT_OBJECTS);
        return;
    }
    static_cast<void>(CPacketManager::RegisterPacketSlot(PACKET_SLOT_OBJECTS, &WriteSlot, &ReadSlot,
                                                         &AcknowledgedSlot, &LostSlot));
}

std::map<int, std::uint32_t> ObjectRelay::GetObjects() const
{
    std::map<int, std::uint32_t> objects;
    for (const auto& [id, entry] : m_objects)
    {
        objects.emplace(id, entry.kind);
    }
    return objects;
}

// ---- Reading ----

void ObjectRelay::Read(int memberId, int packetId, NetBitStream& stream)
{
    if (stream.ReadBit() == 0)
    {
        return;
    }
    const auto level = static_cast<int>(stream.ReadU32(LEVEL_BITS));
    const int host = DriverOf(FIRST_OBJECT_NETWORK_ID);
    if (stream.GetErrorFlags() != 0)
    {
        return;
    }
    if (level != m_level && (memberId == host || m_level < 0))
    {
        StartLevel(level);
    }
    const bool apply = level == m_level;
    const auto known = m_memberLevels.find(memberId);
    if (apply && memberId != host && (known == m_memberLevels.end() || known->second != level))
    {
        // A member that came into the room's level gets everything there is.
        QueueFullUpdate(memberId);
    }
    m_memberLevels[memberId] = level;
    const bool full = stream.ReadBit() == 1;
    bool current = false;
    if (full)
    {
        const auto sequence = static_cast<int>(stream.ReadU32(SEQUENCE_BITS));
        current = apply && memberId == host && CountHostFullUpdate(sequence);
    }
    if (!ReadObjects(memberId, packetId, apply, stream))
    {
        DropRest(stream);
        return;
    }
    if (stream.ReadBit() == 1)
    {
        const auto total = static_cast<int>(stream.ReadU32(SEQUENCE_BITS));
        if (current)
        {
            m_hostUpdate.total = total;
        }
    }
    if (current && !m_hostUpdate.relayed && m_hostUpdate.total == m_hostUpdate.received)
    {
        // The host's whole state is here: every other member gets it from the relay.
        m_hostUpdate.relayed = true;
        CConnectionManager* connections = GetConnectionMgr();
        for (const int member :
             connections != nullptr ? connections->GetConnMemberIdList(true) : std::vector<int>())
        {
            const auto at = m_memberLevels.find(member);
            if (member != host && at != m_memberLevels.end() && at->second == m_level)
            {
                QueueFullUpdate(member);
            }
        }
    }
    if (stream.ReadBit() == 0)
    {
        return;
    }
    const std::uint32_t count = stream.ReadU32(COUNT_BITS);
    if (count > BitsLeft(stream) / ID_BITS)
    {
        std::fprintf(stderr,
                     "game server: member %d asked for %u objects in %u bits; packet %d "
                     "dropped\n",
                     memberId, count, BitsLeft(stream), packetId);
        DropRest(stream);
        return;
    }
    std::set<int>& asked = m_requestedBy[memberId];
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const auto id = static_cast<int>(stream.ReadU32(ID_BITS));
        if (apply)
        {
            asked.insert(id);
        }
    }
}

bool ObjectRelay::ReadObjects(int memberId, int packetId, bool apply, NetBitStream& stream)
{
    const std::uint32_t count = stream.ReadU32(COUNT_BITS);
    if (stream.GetErrorFlags() != 0)
    {
        return false;
    }
    if (count > BitsLeft(stream) / MIN_OBJECT_BITS)
    {
        std::fprintf(stderr,
                     "game server: member %d announced %u objects in %u bits; packet %d "
                     "dropped\n",
                     memberId, count, BitsLeft(stream), packetId);
        return false;
    }
    int previousId = 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        int id = 0;
        std::uint32_t kind = 0;
        ReadObjectHead(stream, previousId, id, kind);
        previousId = id;
        if (stream.GetErrorFlags() != 0)
        {
            return false;
        }
        NetStruct* record = apply && DriverOf(id) == memberId ? RecordFor(id, kind) : nullptr;
        if (record != nullptr)
        {
            const int loaded =
                record->Load(stream, memberId, NetStructMember::GetFrameTime(), packetId);
            if (loaded == NetStruct::ALL)
            {
                m_requestsTo[memberId].erase(id);
            }
            std::set<int>& owed = m_objects[id].owed;
            for (const auto& [member, level] : m_memberLevels)
            {
                if (member != memberId)
                {
                    owed.insert(member);
                }
            }
        }
        else if (const std::unique_ptr<NetStruct> scratch = MakeRecord(kind))
        {
            static_cast<void>(scratch->Erase(stream));
        }
        else
        {
            std::fprintf(stderr,
                         "game server: object %d from member %d has net kind %u, which "
                         "has no record; packet %d dropped\n",
                         id, memberId, kind, packetId);
            return false;
        }
        if (stream.GetErrorFlags() != 0)
        {
            return false;
        }
    }
    return true;
}

NetStruct* ObjectRelay::RecordFor(int id, std::uint32_t kind)
{
    Entry& entry = m_objects[id];
    if (entry.record == nullptr || entry.kind != kind)
    {
        entry.record = MakeRecord(kind);
        entry.kind = kind;
        if (entry.record == nullptr)
        {
            m_objects.erase(id);
            return nullptr;
        }
        entry.record->SetEnabled(true);
    }
    return entry.record.get();
}

bool ObjectRelay::CountHostFullUpdate(int sequence)
{
    if (IsNewerFullUpdate(sequence, m_hostUpdate.sequence))
    {
        m_hostUpdate = HostFullUpdate{sequence, 0, -1, false};
    }
    if (sequence != m_hostUpdate.sequence)
    {
        return false;
    }
    ++m_hostUpdate.received;
    return true;
}

void ObjectRelay::Clear()
{
    StartLevel(-1);
    m_memberLevels.clear();
    m_fullUpdates.clear();
}

void ObjectRelay::StartLevel(int level)
{
    m_level = level;
    m_objects.clear();
    m_hostUpdate = HostFullUpdate{};
    m_requestedBy.clear();
    m_requestsTo.clear();
    // A member keeps the numbers of the relay's full updates: they only grow.
    for (auto& [member, update] : m_fullUpdates)
    {
        const int sequence = update.sequence;
        update = FullUpdate{};
        update.sequence = sequence;
    }
}

// ---- Writing ----

void ObjectRelay::QueueFullUpdate(int memberId)
{
    FullUpdate& update = m_fullUpdates[memberId];
    const int sequence = update.sequence + 1;
    update = FullUpdate{};
    update.sequence = sequence;
    update.pending = true;
}

std::list<int> ObjectRelay::SendList(int memberId)
{
    std::list<int> list;
    FullUpdate& update = m_fullUpdates[memberId];
    // A full update lists what there is when its first packet is written.
    const bool listing = update.pending && update.count == 1;
    if (update.pending && !listing)
    {
        return update.left;
    }
    const std::set<int>& asked = m_requestedBy[memberId];
    for (auto& [id, entry] : m_objects)
    {
        if (DriverOf(id) == memberId)
        {
            continue;
        }
        if (listing)
        {
            entry.record->Resend();
        }
        if (listing || entry.record->HasDataToSend(memberId) || asked.count(id) != 0 ||
            entry.owed.count(memberId) != 0)
        {
            list.push_back(id);
        }
    }
    // What the member asks for and is not here is asked of the object's driver.
    for (const int id : asked)
    {
        const int driver = DriverOf(id);
        if (m_objects.count(id) == 0 && driver != -1 && driver != memberId)
        {
            m_requestsTo[driver].insert(id);
        }
    }
    return list;
}

bool ObjectRelay::Write(int memberId, int packetId, NetBitStream& stream)
{
    const auto known = m_memberLevels.find(memberId);
    if (m_level < 0 || known == m_memberLevels.end() || known->second != m_level)
    {
        return false;
    }
    stream.WriteBit(1);
    stream.WriteU32(static_cast<std::uint32_t>(m_level), LEVEL_BITS);
    FullUpdate* update = &m_fullUpdates[memberId];
    const bool full = update->pending;
    stream.WriteBit(full ? 1 : 0);
    if (full)
    {
        update->packets.push_back(packetId);
        stream.WriteU32(static_cast<std::uint32_t>(update->sequence) & BYTE_MASK, SEQUENCE_BITS);
        ++update->count;
    }
    const std::list<int> list = SendList(memberId);
    const std::set<int>& requests = m_requestsTo[memberId];

    const std::uint32_t budgetBytes = ObjectBudgetBytes(stream, requests.size());
    NetBitStream objects(budgetBytes);
    std::uint32_t written = 0;
    int previousId = 0;
    std::set<int>& asked = m_requestedBy[memberId];
    auto next = list.begin();
    for (; next != list.end() && budgetBytes != 0; ++next)
    {
        const auto found = m_objects.find(*next);
        if (found == m_objects.end())
        {
            continue;
        }
        objects.SetRevertPoint();
        WriteObjectHead(objects, *next, previousId, found->second.kind);
        if (asked.erase(*next) != 0)
        {
            found->second.record->Resend();
        }
        static_cast<void>(found->second.record->Serialize(objects, memberId, packetId));
        if (objects.GetErrorFlags() != 0)
        {
            objects.Revert();
            break;
        }
        found->second.owed.erase(memberId);
        previousId = *next;
        ++written;
    }
    stream.WriteU32(written, COUNT_BITS);
    stream.WriteStream(objects);
    if (full)
    {
        update->left.assign(next, list.end());
        update->pending = !update->left.empty();
    }
    const bool last = full && !update->pending;
    stream.WriteBit(last ? 1 : 0);
    if (last)
    {
        stream.WriteU32(static_cast<std::uint32_t>(update->count) & BYTE_MASK, SEQUENCE_BITS);
    }
    stream.WriteBit(requests.empty() ? 0 : 1);
    if (!requests.empty())
    {
        stream.WriteU32(static_cast<std::uint32_t>(requests.size()), COUNT_BITS);
        for (const int id : requests)
        {
            stream.WriteU32(static_cast<std::uint32_t>(id), ID_BITS);
        }
    }
    return true;
}

// ---- Packet reports ----

void ObjectRelay::Acknowledged(int memberId, int packetId)
{
    for (auto& [id, entry] : m_objects)
    {
        entry.record->ProcessAcknowledgedPacket(memberId, packetId);
    }
    m_fullUpdates[memberId].packets.remove(packetId);
}

void ObjectRelay::Lost(int memberId, int packetId)
{
    for (auto& [id, entry] : m_objects)
    {
        entry.record->ProcessLostPacket(memberId, packetId);
    }
    const std::list<int>& packets = m_fullUpdates[memberId].packets;
    if (std::find(packets.begin(), packets.end(), packetId) != packets.end())
    {
        // The member cannot complete that update: it gets a new one.
        QueueFullUpdate(memberId);
    }
}
