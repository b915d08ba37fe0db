// Replication bookkeeping of the object manager: network ids, which objects go to which member,
// who may drive an object, full updates and the packet slot's registration and reports. The
// slot's wire format is in ObjectManager_netdata.cpp. Everything runs on the main thread inside
// the networking library's per-frame send and receive.
#include "Core/Application/Application.h"
#include "Core/ObjectManager/NetworkIdRanges.h"
#include "Core/ObjectManager/ObjectBase.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Level/Level.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/PlayerCharacterName.h"
#include "Game/Scripts/ScriptManager.h"
#include "Online/messages/GameMessages.h"
#include "Utils/Random.h"

#include "Netlink/CConnectionManager.h"
#include "Netlink/CMemberDirectory.h"
#include "Netlink/CMessaging.h"
#include "Netlink/COnline.h"
#include "Netlink/CPacketManager.h"
#include "Netlink/NetBitStream.h"
#include "Netlink/NetStruct.h"
#include "ferrix/os/Printer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <string_view>

namespace
{

/// The last level loading step during which no object state is sent.
constexpr int LAST_SILENT_LOADING_STEP = 35;
/// Replicated objects that DeleteRandomOnlineObject never picks (the players' slots).
constexpr std::size_t KEPT_REPLICATED_OBJECTS = 4;

bool IsOnline()
{
    return GetOnline()->m_isOnlineGame;
}

PlayerManager* Players()
{
    return Singleton<Application>::s_inst.m_playerManager;
}

bool IsLocalPlayerCharacter(const ObjectBase* object)
{
    const PlayerManager* players = Players();
    return object->IsCharacter() && players != nullptr &&
           players->IsLocalPlayer(static_cast<const Character*>(object));
}

/// A character that may not be sent now: it cannot update, sells, or lies dead in limbo until
/// it respawns.
bool IsCharacterHeldBack(ObjectBase* object)
{
    auto* character = static_cast<Character*>(object);
    return !character->CanUpdate() || character->IsMerchant() ||
           (character->IsDead() && character->SM_IsInLimbus() && character->CanRespawn());
}

/// A dead character whose last state memberId has not acknowledged: its death must still
/// reach that member (one with no death animation lies in limbo the frame it dies).
bool IsDeathUnknownTo(ObjectBase* object, int memberId)
{
    NetStruct* record = object->GetOutgoingNetStruct();
    return static_cast<Character*>(object)->IsDead() && record != nullptr &&
           !record->AreChangesAcknowledgedBy(memberId);
}

}  // namespace

// ---- Registration ----

void ObjectManager::NetworkInitLevel()
{
    if (IsOnline())
    {
        static_cast<void>(CPacketManager::RegisterPacketSlot(
            static_cast<PACKET_SLOTS>(OBJECTS_PACKET_SLOT), &sWritePacketData, &sReadPacketData,
            &sProcessAcknowledgedPacket, &sProcessLostPacket));
    }
    m_netRegistered = true;
}

void ObjectManager::NetworkUnInitLevel()
{
    CPacketManager::UnregisterPacketSlot(static_cast<PACKET_SLOTS>(OBJECTS_PACKET_SLOT));
    m_netRegistered = false;
}

// ---- Network ids ----

void ObjectManager::AssignObjectNetworkId(ObjectBase* object)
{
    if (object == nullptr || !IsOnline())
    {
        return;
    }
    const std::string& name = object->GetName();
    int playerIndex = -1;
    if (name.rfind(PLAYER_CHARACTER_PREFIX, 0) == 0)
    {
        const char* first = name.c_str() + PLAYER_CHARACTER_PREFIX.size();
        const auto [end, error] = std::from_chars(first, name.c_str() + name.size(), playerIndex);
        if (error != std::errc() || end == first || playerIndex < 0 ||
            playerIndex >= FIRST_OBJECT_NETWORK_ID - 1)
        {
            playerIndex = -1;
        }
    }
    // A character made in play, by a spawn or by a summon, takes its id from the range of
    // characters made in play on every device.
    const auto* character = dynamic_cast<const Character*>(object);
    const bool runtimeCharacter =
        playerIndex < 0 && character != nullptr && (m_spawningAtRunTime || character->m_summoned);
    const int next = playerIndex >= 0   ? playerIndex + 1
                     : runtimeCharacter ? FIRST_RUNTIME_CHARACTER_NETWORK_ID + m_characterNetCounter
                                        : FIRST_OBJECT_NETWORK_ID + m_objectNetCounter;
    const int last = runtimeCharacter || playerIndex >= 0 ? LAST_NETWORK_ID
                                                          : FIRST_RUNTIME_CHARACTER_NETWORK_ID - 1;
    if (next > last)
    {
        // Past its range an id would name another kind of object, or wrap on the wire.
        ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                                  "object %s: no network id left in its range; not replicated",
                                  name.c_str());
        return;
    }
    object->m_networkId = next;
    if (playerIndex >= 0)
    {
        ++m_playerNetCounter;
    }
    else if (runtimeCharacter)
    {
        ++m_characterNetCounter;
    }
    else
    {
        ++m_objectNetCounter;
    }
    if (object->m_networkId >= FIRST_OBJECT_NETWORK_ID)
    {
        object->m_syncedSeed = Random::s_syncedSeed;
        static_cast<void>(Random::Draw(true));
    }
    m_replicatedObjects.push_back(object);
    if (object->GetOutgoingNetStruct() != nullptr)
    {
        ++m_replicatedWithStructCount;
    }
}

ObjectBase* ObjectManager::FindReplicated(int networkId) const
{
    const auto found = std::find_if(m_replicatedObjects.begin(), m_replicatedObjects.end(),
                                    [networkId](const ObjectBase* object)
                                    { return object->m_networkId == networkId; });
    return found != m_replicatedObjects.end() ? *found : nullptr;
}

void ObjectManager::ForgetReplicated(ObjectBase* object)
{
    const auto found = std::find(m_replicatedObjects.begin(), m_replicatedObjects.end(), object);
    if (found == m_replicatedObjects.end())
    {
        return;
    }
    m_replicatedObjects.erase(found);
    if (object->GetOutgoingNetStruct() != nullptr)
    {
        --m_replicatedWithStructCount;
    }
    if (!(object->IsCharacter() && object->IsPlayer()))
    {
        m_removedIds.push_back(static_cast<std::int16_t>(object->m_networkId));
    }
    // A removal that did not wait (Flush, a direct Remove) must leave no pointer behind.
    for (auto& [member, pending] : m_pendingObjects)
    {
        pending.remove(object);
    }
}

// ---- Choice of objects ----

bool ObjectManager::IsOnlineDeferred(const ObjectBase* object) const
{
    CConnectionManager* connections = GetConnectionMgr();
    if (object == nullptr || m_pendingObjects.empty() || connections == nullptr)
    {
        return false;
    }
    for (const int member : connections->GetConnMemberIdList(true))
    {
        const auto pending = m_pendingObjects.find(member);
        if (pending != m_pendingObjects.end() &&
            std::find(pending->second.begin(), pending->second.end(), object) !=
                pending->second.end())
        {
            return true;
        }
    }
    return false;
}

bool ObjectManager::CanSendUpdate(ObjectBase* object) const
{
    if (object == nullptr || object->IsRemotelyUpdated() ||
        object->GetOutgoingNetStruct() == nullptr)
    {
        return false;
    }
    if (!object->IsCharacter())
    {
        return true;
    }
    return !IsCharacterHeldBack(object) && !object->IsPlayer();
}

bool ObjectManager::IsObjectSerializable(ObjectBase* object, int memberId)
{
    if (object == nullptr)
    {
        return false;
    }
    if (GetOnline()->IsServer() && object->m_senderPeer != -1 && object->m_senderPeer != memberId)
    {
        return true;
    }
    if (!object->m_needsSending || object->GetOutgoingNetStruct() == nullptr ||
        object->IsRemotelyUpdated() || object->m_remotelyUpdated ||
        object->m_senderPeer == memberId)
    {
        return false;
    }
    if (!object->IsCharacter())
    {
        return true;
    }
    if (IsCharacterHeldBack(object) && !IsDeathUnknownTo(object, memberId))
    {
        return false;
    }
    // Until sessions know each player's member, a device sends its own players only.
    return !object->IsPlayer() || IsLocalPlayerCharacter(object);
}

// Only the room's server (the host of every client) or the member that drives an object may
// change it here. memberId is the sender the connection manager tied to the frame's address, so
// a forged header cannot take over another member's objects.
bool ObjectManager::AcceptsUpdate(ObjectBase* object, int memberId) const
{
    if (!GetOnline()->IsServer())
    {
        CMemberDirectory* directory = CMemberDirectory::Get();
        const int server = directory != nullptr ? directory->GetServerMemberId() : -1;
        return memberId == server || memberId == object->m_senderPeer;
    }
    if (object->IsCharacter() && object->IsPlayer() && !IsLocalPlayerCharacter(object) &&
        (object->m_senderPeer == -1 || object->m_senderPeer == memberId))
    {
        return true;
    }
    if (object->m_senderPeer != -1)
    {
        return object->m_senderPeer == memberId;
    }
    return !CanSendUpdate(object);
}

bool ObjectManager::IsPacketValid(int memberId, int packetId)
{
    const auto last = m_lastValidPacket.find(memberId);
    if (last != m_lastValidPacket.end() &&
        !CPacketManager::SequenceMoreRecent(static_cast<unsigned>(packetId),
                                            static_cast<unsigned>(last->second)))
    {
        return false;
    }
    m_lastValidPacket[memberId] = packetId;
    return true;
}

std::list<ObjectBase*> ObjectManager::BuildSendList(int memberId, bool fullUpdate)
{
    std::list<ObjectBase*> list;
    const std::set<std::int16_t>& requested = m_requestedByPeer[memberId];
    for (ObjectBase* object : m_replicatedObjects)
    {
        NetStruct* record = object->GetOutgoingNetStruct();
        if (fullUpdate)
        {
            const bool foreignPlayer =
                object->IsCharacter() && object->IsPlayer() && !IsLocalPlayerCharacter(object);
            const bool merchant =
                object->IsCharacter() && static_cast<Character*>(object)->IsMerchant();
            if (record != nullptr && !foreignPlayer && !merchant)
            {
                list.push_back(object);
            }
            continue;
        }
        if (IsObjectSerializable(object, memberId))
        {
            list.push_back(object);
        }
        else if (record != nullptr &&
                 requested.count(static_cast<std::int16_t>(object->m_networkId)) != 0)
        {
            list.push_back(object);
        }
        else if (record != nullptr)
        {
            record->SetEnabled(false);
        }
    }
    return list;
}

// ---- Full updates ----

void ObjectManager::SendRunningScripts(int memberId) const
{
    CMessaging* messaging = CMessaging::Get();
    const ScriptManager& scripts = ScriptManager::s_inst;
    for (int script = 0; messaging != nullptr && script < scripts.GetNumScripts(); ++script)
    {
        if (!scripts.IsScriptRunning(script))
        {
            continue;
        }
        auto message = NewGameMessage<CMsgScriptCmd>("CMsgScriptCmd");
        if (message == nullptr)
        {
            return;
        }
        message->m_scriptIndex = script;
        message->m_command = CMsgScriptCmd::COMMAND_RUNNING;
        message->m_module = scripts.GetScriptModule(script);
        messaging->SendMsgTo(message.release(), memberId);
    }
}

void ObjectManager::QueueFullUpdate(int memberId)
{
    if (std::find(m_fullUpdateRequests.begin(), m_fullUpdateRequests.end(), memberId) ==
        m_fullUpdateRequests.end())
    {
        m_fullUpdateRequests.push_back(memberId);
    }
    const auto sequence = m_fullUpdateSequence.find(memberId);
    if (sequence == m_fullUpdateSequence.end())
    {
        m_fullUpdateSequence[memberId] = 0;
    }
    else
    {
        ++sequence->second;
    }
    m_fullUpdateCount[memberId] = 0;
    m_fullUpdateTotal[memberId] = -1;
}

void ObjectManager::ForceFullUpdate()
{
    CConnectionManager* connections = GetConnectionMgr();
    if (!IsOnline() || connections == nullptr)
    {
        return;
    }
    m_pendingObjects.clear();
    CMemberDirectory* directory = CMemberDirectory::Get();
    const int self = directory != nullptr ? directory->GetMemberId() : -1;
    for (const int member : connections->GetConnMemberIdList(true))
    {
        if (member != self)
        {
            QueueFullUpdate(member);
        }
    }
}

void ObjectManager::AskNetResendByObjectId(int networkId)
{
    const ObjectBase* object = FindReplicated(networkId);
    if (object == nullptr || !object->IsGameObject())
    {
        return;
    }
    // An object nobody drives at the moment is asked of the room's server.
    CMemberDirectory* directory = CMemberDirectory::Get();
    const int member = object->m_senderPeer != -1 ? object->m_senderPeer
                       : directory != nullptr     ? directory->GetServerMemberId()
                                                  : -1;
    m_explicitRequests[member].insert(static_cast<std::int16_t>(networkId));
}

void ObjectManager::DeleteRandomOnlineObject()
{
    if (m_replicatedObjects.size() <= KEPT_REPLICATED_OBJECTS)
    {
        return;
    }
    const std::size_t candidates = m_replicatedObjects.size() - KEPT_REPLICATED_OBJECTS;
    auto chosen = m_replicatedObjects.begin();
    std::advance(chosen, KEPT_REPLICATED_OBJECTS + Random::Draw(false) % candidates);
    (*chosen)->Delete();
}

// ---- Packet reports ----

void ObjectManager::ProcessAcknowledgedPacket(int memberId, int packetId)
{
    for (ObjectBase* object : m_replicatedObjects)
    {
        if (NetStruct* record = object->GetOutgoingNetStruct())
        {
            record->ProcessAcknowledgedPacket(memberId, packetId);
        }
    }
    m_fullUpdatePackets[memberId].remove(packetId);
}

void ObjectManager::ProcessLostPacket(int memberId, int packetId)
{
    for (ObjectBase* object : m_replicatedObjects)
    {
        if (NetStruct* record = object->GetOutgoingNetStruct())
        {
            record->ProcessLostPacket(memberId, packetId);
        }
    }
    const std::list<int>& packets = m_fullUpdatePackets[memberId];
    if (std::find(packets.begin(), packets.end(), packetId) == packets.end())
    {
        return;
    }
    m_fullUpdatePackets.clear();
    ForceFullUpdate();
}

std::set<std::int16_t> ObjectManager::GetRequestsToPeer(int memberId) const
{
    const auto found = m_requestsToPeer.find(memberId);
    return found != m_requestsToPeer.end() ? found->second : std::set<std::int16_t>();
}

std::set<std::int16_t> ObjectManager::GetRequestsByPeer(int memberId) const
{
    const auto found = m_requestedByPeer.find(memberId);
    return found != m_requestedByPeer.end() ? found->second : std::set<std::int16_t>();
}

int ObjectManager::GetFullUpdateSequence(int memberId) const
{
    const auto found = m_fullUpdateSequence.find(memberId);
    return found != m_fullUpdateSequence.end() ? found->second : -1;
}

bool ObjectManager::IsFullUpdatePending(int memberId) const
{
    return std::find(m_fullUpdateRequests.begin(), m_fullUpdateRequests.end(), memberId) !=
           m_fullUpdateRequests.end();
}

// ---- Slot callbacks ----

bool ObjectManager::sWritePacketData(int memberId, int packetId, NetBitStream& stream)
{
    ObjectManager* manager = GetInstance();
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    if (manager == nullptr || level == nullptr || level->m_loadStep <= LAST_SILENT_LOADING_STEP)
    {
        stream.WriteBit(0);
        return false;
    }
    stream.WriteBit(1);
    manager->SerializeGameObjectNetData(memberId, packetId, stream);
    return true;
}

void ObjectManager::sReadPacketData(int memberId, int packetId, NetBitStream& stream)
{
    ObjectManager* manager = GetInstance();
    if (manager != nullptr && stream.ReadBit() == 1)
    {
        manager->LoadGameObjectNetData(memberId, packetId, stream);
    }
}

void ObjectManager::sProcessAcknowledgedPacket(int memberId, int packetId)
{
    if (ObjectManager* manager = GetInstance())
    {
        manager->ProcessAcknowledgedPacket(memberId, packetId);
    }
}

void ObjectManager::sProcessLostPacket(int memberId, int packetId)
{
    if (ObjectManager* manager = GetInstance())
    {
        manager->ProcessLostPacket(memberId, packetId);
    }
}
