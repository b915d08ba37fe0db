// The object manager's packet slot (its layout in ObjectNetWire.h). The trailer is always
// written and always read, also after a count of 0 and for packets that are not applied, so the
// stream stays aligned. A packet of another level is dropped whole.
// Packets come from other devices: the object and request counts are checked against the bits
// left before anything is looped over, a net kind without a record drops the rest of the packet
// with one log line, and a stream that runs dry stops the reading (the packet manager then
// drops the packet).
#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectBase.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/ObjectManager/ObjectNetWire.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Level/Level.h"

#include "Netlink/CConnectionManager.h"
#include "Netlink/COnline.h"
#include "Netlink/NetBitStream.h"
#include "Netlink/NetStruct.h"
#include "ferrix/os/Printer.h"

#include <algorithm>
#include <memory>

using namespace ObjectNetWire;

namespace
{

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

    const std::uint32_t budgetBytes = ObjectBudgetBytes(stream, requests.size());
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
        WriteObjectHead(objects, id, previousId, object->GetNetKind());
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
    std::set<ObjectBase*> carried;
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
        const auto id16 = static_cast<std::int16_t>(id);
        ObjectBase* object = FindReplicated(id);
        NetStruct* incoming = object != nullptr ? object->GetIncomingNetStruct() : nullptr;
        if (incoming == nullptr || object->GetNetKind() != kind)
        {
            const std::unique_ptr<NetStruct> scratch = MakeRecord(kind);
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
            carried.insert(object);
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
        CountSenderSilence(memberId, carried);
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
