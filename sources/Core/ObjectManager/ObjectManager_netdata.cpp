// The object manager's packet slot on the wire, in this order:
//   u8 level index | bit full update [u8 sequence] | u16 object count | the objects
//   | bit last packet [u8 packets of the full update] | bit requests [u16 count, u16 ids...]
// and each object: bit 0 when its id is the previous one's plus 1, else bit 1 and the u16 id;
// the u8 net kind; its record. The trailer is always written and always read, also after a
// count of 0 and for packets that are not applied, so the stream stays aligned. A packet of
// another level is dropped whole.
// Packets come from other devices: the object and request counts are checked against the bits
// left before anything is looped over, a net kind without a record drops the rest of the packet
// with one log line, and a stream that runs dry stops the reading (the packet manager then
// drops the packet).
#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectBase.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Level/Level.h"
#include "Game/Objects/Characters/Character_NetStruct.h"
#include "Game/Objects/Containers/Container.h"
#include "Game/Objects/Doors/Door.h"
#include "Game/Objects/Triggers/Trigger.h"

#include "Netlink/CConnectionManager.h"
#include "Netlink/COnline.h"
#include "Netlink/NetBitStream.h"
#include "Netlink/NetStruct.h"
#include "ferrix/os/Printer.h"

#include <algorithm>
#include <memory>

namespace
{

constexpr std::uint32_t LEVEL_BITS = 8;
constexpr std::uint32_t SEQUENCE_BITS = 8;
constexpr std::uint32_t COUNT_BITS = 16;
constexpr std::uint32_t ID_BITS = 16;
constexpr std::uint32_t KIND_BITS = 8;
constexpr std::uint32_t BYTE_MASK = 0xFF;
/// The smallest object on the wire: the consecutive-id bit, the kind and the record's
/// presence bit.
constexpr std::uint32_t MIN_OBJECT_BITS = 1 + KIND_BITS + 1;
/// What follows the objects without the request ids: the last-packet bit with its count and
/// the request bit with its count.
constexpr std::uint32_t TRAILER_BITS = 1 + SEQUENCE_BITS + 1 + COUNT_BITS;
/// A write of up to a byte needs more than a byte free, so the last one needs this slack.
constexpr std::uint32_t WRITE_SLACK_BITS = 8;
/// Full-update sequences travel in 8 bits: a newer one is at most half the range ahead.
constexpr int SEQUENCE_HALF_RANGE = 128;

/// A record of the kind, only to read past an object this device does not have; null for a
/// kind without one.
std::unique_ptr<NetStruct> MakeScratchRecord(std::uint32_t kind)
{
    switch (kind)
    {
        case Character::NET_KIND:
            return std::make_unique<Character::NetStructCharacter>();
        case Container::NET_KIND:
            return std::make_unique<Container::NetStructContainer>();
        case Door::NET_KIND:
            return std::make_unique<Door::NetStructDoor>();
        case Trigger::NET_KIND:
            return std::make_unique<Trigger::NetStructTrigger>();
        default:
            return nullptr;
    }
}

std::uint32_t BitsLeft(const NetBitStream& stream)
{
    return stream.GetWriteBits() > stream.GetReadBits()
               ? stream.GetWriteBits() - stream.GetReadBits()
               : 0;
}

/// Reads to the end, so the packet manager sees a damaged section and drops the packet.
void DropRest(NetBitStream& stream)
{
    while (stream.GetErrorFlags() == 0)
    {
        static_cast<void>(stream.ReadU32(32));
    }
}

bool IsNewerFullUpdate(int sequence, int stored)
{
    if (stored < 0)
    {
        return true;
    }
    const int ahead = (sequence - stored) & static_cast<int>(BYTE_MASK);
    return ahead != 0 && ahead < SEQUENCE_HALF_RANGE;
}

std::uint32_t RunningLevelIndex()
{
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    return level != nullptr ? static_cast<std::uint32_t>(level->m_levelIndex) & BYTE_MASK
                            : BYTE_MASK;
}

}  // namespace

// ---- Writing ----

void ObjectManager::SerializeGameObjectNetData(int memberId, int packetId, NetBitStream& stream)
{
    stream.WriteU32(RunningLevelIndex(), LEVEL_BITS);
    const PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    const bool hosting = players == nullptr || players->IsLocalPlayerHosting();
    const bool full = hosting && std::find(m_fullUpdateRequests.begin(), m_fullUpdateRequests.end(),
                                           memberId) != m_fullUpdateRequests.end();
    stream.WriteBit(full ? 1 : 0);
    if (full)
    {
        m_fullUpdatePackets[memberId].push_back(packetId);
        stream.WriteU32(static_cast<std::uint32_t>(m_fullUpdateSequence[memberId]) & BYTE_MASK,
                        SEQUENCE_BITS);
        ++m_fullUpdateCount[memberId];
    }
    std::list<ObjectBase*>& pending = m_pendingObjects[memberId];
    if (full && pending.empty())
    {
        SendRunningScripts(memberId);
    }
    std::list<ObjectBase*> list = pending.empty() ? BuildSendList(memberId, full) : pending;
    pending.clear();
    const std::set<std::int16_t>& requests = m_requestsToPeer[memberId];

    // The objects get what is left of the slot's budget and of the packet, less the trailer.
    const std::uint32_t usedBytes = (stream.GetWriteBits() + 7) / 8;
    const std::uint32_t freeBits = stream.GetCapacity() * 8 - stream.GetWriteBits();
    const std::uint32_t reservedBits = COUNT_BITS + TRAILER_BITS + WRITE_SLACK_BITS +
                                       ID_BITS * static_cast<std::uint32_t>(requests.size());
    std::uint32_t budgetBytes = freeBits > reservedBits ? (freeBits - reservedBits) / 8 : 0;
    const auto slotBudget = static_cast<std::uint32_t>(NET_SLOT_BUDGET_BYTES);
    budgetBytes = usedBytes < slotBudget ? std::min(budgetBytes, slotBudget - usedBytes) : 0;
    NetBitStream objects(budgetBytes);
    std::uint32_t written = 0;
    int previousId = 0;
    std::set<std::int16_t>& asked = m_requestedByPeer[memberId];
    auto next = list.begin();
    for (; next != list.end() && budgetBytes != 0; ++next)
    {
        ObjectBase* object = *next;
        NetStruct* record = object->GetOutgoingNetStruct();
        if (record == nullptr)
        {
            continue;
        }
        objects.SetRevertPoint();
        const int id = object->m_networkId;
        if (id == previousId + 1)
        {
            objects.WriteBit(0);
        }
        else
        {
            objects.WriteBit(1);
            objects.WriteU32(static_cast<std::uint32_t>(id), ID_BITS);
        }
        objects.WriteU32(object->GetNetKind(), KIND_BITS);
        if (asked.erase(static_cast<std::int16_t>(id)) != 0)
        {
            record->Resend();
        }
        object->PopulateOutgoingNetStruct(full);
        record->SetEnabled(true);
        static_cast<void>(record->Serialize(objects, memberId, packetId));
        if (objects.GetErrorFlags() != 0)
        {
            // An overflowing record is not remembered as sent; it goes first next time.
            objects.Revert();
            break;
        }
        previousId = id;
        ++written;
    }
    pending.assign(next, list.end());
    stream.WriteU32(written, COUNT_BITS);
    stream.WriteStream(objects);

    if (!pending.empty())
    {
        stream.WriteBit(0);
    }
    else
    {
        m_fullUpdateRequests.remove(memberId);
        stream.WriteBit(full ? 1 : 0);
        if (full)
        {
            stream.WriteU32(static_cast<std::uint32_t>(m_fullUpdateCount[memberId]) & BYTE_MASK,
                            SEQUENCE_BITS);
        }
    }
    stream.WriteBit(requests.empty() ? 0 : 1);
    if (!requests.empty())
    {
        stream.WriteU32(static_cast<std::uint32_t>(requests.size()), COUNT_BITS);
        for (const std::int16_t id : requests)
        {
            stream.WriteU32(static_cast<std::uint16_t>(id), ID_BITS);
        }
    }

    CConnectionManager* connections = GetConnectionMgr();
    const std::vector<int> members =
        connections != nullptr ? connections->GetConnMemberIdList(false) : std::vector<int>();
    if (m_clearSending && !members.empty() && members.back() == memberId)
    {
        for (ObjectBase* object : m_replicatedObjects)
        {
            object->m_needsSending = false;
        }
        m_clearSending = false;
    }
}

// ---- Reading ----

void ObjectManager::LoadGameObjectNetData(int memberId, int packetId, NetBitStream& stream)
{
    if (Singleton<Application>::s_inst.GetCurrentLevel() == nullptr ||
        stream.ReadU32(LEVEL_BITS) != RunningLevelIndex())
    {
        // The rest cannot be read without the sender's objects; left unread it would throw the
        // packet's later sections out of step.
        DropRest(stream);
        return;
    }
    const bool full = stream.ReadBit() == 1;
    bool currentFullUpdate = true;
    if (full)
    {
        const int sequence = static_cast<int>(stream.ReadU32(SEQUENCE_BITS));
        std::int16_t& stored = m_fullUpdateSequence.try_emplace(memberId, -1).first->second;
        if (IsNewerFullUpdate(sequence, stored))
        {
            stored = static_cast<std::int16_t>(sequence);
            m_fullUpdateCount[memberId] = 0;
            m_fullUpdateTotal[memberId] = -1;
            m_fullUpdateReceived = false;
        }
        currentFullUpdate = sequence == stored;
        if (currentFullUpdate)
        {
            ++m_fullUpdateCount[memberId];
        }
    }
    if (stream.GetErrorFlags() != 0)
    {
        return;
    }
    // The packets of one full update carry different objects, and each one counts towards the
    // announced total: one of the current update is applied even when a later one came first.
    const bool valid = IsPacketValid(memberId, packetId);
    const bool apply = full ? currentFullUpdate : valid;
    if (!LoadObjects(memberId, packetId, apply, full, stream))
    {
        DropRest(stream);
        return;
    }

    if (stream.ReadBit() == 1)
    {
        const auto total = static_cast<std::int16_t>(stream.ReadU32(SEQUENCE_BITS));
        if (full && currentFullUpdate)
        {
            m_fullUpdateTotal[memberId] = total;
        }
    }
    if (full && currentFullUpdate && m_fullUpdateTotal[memberId] >= 0 &&
        m_fullUpdateTotal[memberId] == m_fullUpdateCount[memberId])
    {
        m_fullUpdateReceived = true;
    }

    if (stream.ReadBit() == 0)
    {
        return;
    }
    const std::uint32_t count = stream.ReadU32(COUNT_BITS);
    if (count > BitsLeft(stream) / ID_BITS || count > m_replicatedObjects.size())
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "ObjectManager: member %d asked for %u objects; %zu exist, "
                                  "packet %d dropped",
                                  memberId, count, m_replicatedObjects.size(), packetId);
        DropRest(stream);
        return;
    }
    std::set<std::int16_t>& asked = m_requestedByPeer[memberId];
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const auto id = static_cast<int>(stream.ReadU32(ID_BITS));
        if (apply && FindReplicated(id) != nullptr)
        {
            asked.insert(static_cast<std::int16_t>(id));
        }
    }
}

bool ObjectManager::LoadObjects(int memberId, int packetId, bool apply, bool fullUpdate,
                                NetBitStream& stream)
{
    const std::uint32_t count = stream.ReadU32(COUNT_BITS);
    if (stream.GetErrorFlags() != 0)
    {
        return false;
    }
    if (count > BitsLeft(stream) / MIN_OBJECT_BITS)
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "ObjectManager: member %d announced %u objects in %u bits; "
                                  "packet %d dropped",
                                  memberId, count, BitsLeft(stream), packetId);
        return false;
    }
    const std::set<std::int16_t> alreadyAsked = m_requestsToPeer[memberId];
    std::set<std::int16_t>& explicitRequests = m_explicitRequests[memberId];
    std::set<std::int16_t> collected;
    std::set<std::int16_t> completed;
    int previousId = 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const int id =
            stream.ReadBit() == 0 ? previousId + 1 : static_cast<int>(stream.ReadU32(ID_BITS));
        previousId = id;
        const std::uint32_t kind = stream.ReadU32(KIND_BITS);
        if (stream.GetErrorFlags() != 0)
        {
            return false;
        }
        const auto id16 = static_cast<std::int16_t>(id);
        ObjectBase* object = FindReplicated(id);
        NetStruct* incoming = object != nullptr ? object->GetIncomingNetStruct() : nullptr;
        if (incoming == nullptr || object->GetNetKind() != kind)
        {
            const std::unique_ptr<NetStruct> scratch = MakeScratchRecord(kind);
            if (scratch == nullptr)
            {
                ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                          "ObjectManager: object %d from member %d has net kind "
                                          "%u, which has no record here; packet %d dropped",
                                          id, memberId, kind, packetId);
                return false;
            }
            static_cast<void>(scratch->Erase(stream));
            if (stream.GetErrorFlags() != 0)
            {
                return false;
            }
            if (apply)
            {
                collected.insert(id16);
            }
            continue;
        }
        if (!apply)
        {
            static_cast<void>(incoming->Erase(stream));
            continue;
        }
        const int loaded = incoming->Load(stream, memberId, GetOnline()->m_frameTime, packetId);
        if (stream.GetErrorFlags() != 0)
        {
            return false;
        }
        if (AcceptsUpdate(object, memberId))
        {
            object->InterpretIncomingNetStruct(fullUpdate);
            object->m_senderTimer = 0.0f;
            object->m_senderPeer = memberId;
        }
        if (loaded == NetStruct::ALL)
        {
            completed.insert(id16);
        }
        else if (alreadyAsked.count(id16) != 0)
        {
            collected.insert(id16);
        }
    }
    if (apply)
    {
        // An object this device has stays asked for until its whole state came, whether or not
        // this packet named it; so do explicit requests.
        for (const std::int16_t id : alreadyAsked)
        {
            if (completed.count(id) == 0 && FindReplicated(id) != nullptr)
            {
                collected.insert(id);
            }
        }
        collected.insert(explicitRequests.begin(), explicitRequests.end());
        explicitRequests.clear();
        m_requestsToPeer[memberId] = std::move(collected);
    }
    return true;
}
