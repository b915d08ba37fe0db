#include "Core/ObjectManager/ObjectManager.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectBase.h"
#include "Core/ObjectManager/ObjectCreationMap.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Lights/LightBase.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/GameObject.h"
#include "Game/Objects/Module.h"
#include "Utils/Assert.h"
#include "Utils/ProfilingContext.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace
{

/// The name that finds the highest threat of a reference character.
constexpr const char* HIGHEST_THREAT_NAME = "HighestThreatPlayer";
/// The factory type of the lights that GetLightBaseList lists.
constexpr std::string_view LIGHT_POINT_TYPE = "LightPoint";

/// Name prefixes that are looked up in every module.
constexpr std::string_view ANY_MODULE_PREFIXES[] = {"Player", "PlayerCharacter_", "LocalPlayer"};

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool NamesLocalPlayer(std::string_view name)
{
    return name == "Player" || name == "LocalPlayer";
}

}  // namespace

ObjectManager::ObjectManager()
{
    Flush();
}

ObjectManager::~ObjectManager()
{
    Flush();
}

ObjectManager* ObjectManager::GetInstance()
{
    return Singleton<Application>::s_inst.m_objectManager;
}

// ---- Creation and registration ----

ObjectHandle ObjectManager::GetNewObject(const char* gameType, const char* name, int moduleIndex,
                                         bool assignNetworkId)
{
    const ObjectCreationEntry* creator = FindObjectCreator(gameType);
    if (creator == nullptr)
    {
        return ObjectHandle();
    }
    std::unique_ptr<ObjectBase> object = creator->create();
    if (object == nullptr)
    {
        ReportAssertFailure("obj", __FILE__, __LINE__);
        return ObjectHandle();
    }
    object->SetThisClassName(creator->typeName);
    return Add(std::move(object), name, creator->typeName, moduleIndex, assignNetworkId);
}

ObjectHandle ObjectManager::Add(std::unique_ptr<ObjectBase> added, const char* name,
                                const char* gameType, int moduleIndex, bool assignNetworkId)
{
    if (added == nullptr || name == nullptr)
    {
        ReportAssertFailure(added == nullptr ? "obj" : "name", __FILE__, __LINE__);
        return ObjectHandle();
    }
    const ObjectHandle handle = GetObjectByName(name, moduleIndex, true);
    if (ObjectBase* existing = handle.GetObject(false))
    {
        return existing->GetHandle();
    }
    ObjectBase* object = added.get();
    m_owned[handle.GetId()] = std::move(added);
    ObjectListItem& entry = m_objects[handle.GetId()];
    entry.object = object;
    entry.name = name;
    ++m_objectCount;
    object->OnRegistered(handle.GetId(), m_generation, name, gameType != nullptr ? gameType : "",
                         moduleIndex);
    if (object->IsCharacter())
    {
        m_characters.push_back(static_cast<Character*>(object));
    }
    if (object->GetType() == ObjectBase::GO_MODULE && object->GetGameType() == "Module")
    {
        m_modules.push_back(static_cast<Module*>(object));
    }
    if (assignNetworkId)
    {
        AssignObjectNetworkId(object);
    }
    return object->GetHandle();
}

ObjectHandle ObjectManager::Spawn(const char* gameType, const char* name, bool deferInit,
                                  bool assignNetworkId)
{
    const std::string uniqueName = UniqueName(name);
    m_spawningAtRunTime = true;
    const ObjectHandle handle = GetNewObject(gameType, uniqueName.c_str(), -1, assignNetworkId);
    m_spawningAtRunTime = false;
    ObjectBase* object = handle.GetObject(false);
    if (object == nullptr)
    {
        return handle;
    }
    object->InitProperties();
    object->LoadDefaultProperties();
    object->SetName(uniqueName.c_str());
    object->OnRegistered(handle.GetId(), m_generation, uniqueName.c_str(),
                         object->GetThisClassName(), -1);
    if (!deferInit)
    {
        object->InitPost();
        object->TestEnableCondition(true);
    }
    if (object->IsUpdatable())
    {
        m_pendingList.push_back(object);
    }
    return handle;
}

std::string ObjectManager::UniqueName(const char* name)
{
    const std::string base = name != nullptr ? name : "";
    std::string candidate = base;
    for (int suffix = 1; GetObjectByName(candidate.c_str(), -1, false).GetObject(false) != nullptr;
         ++suffix)
    {
        candidate = base + "_" + std::to_string(suffix);
    }
    return candidate;
}

// ---- Lookup ----

ObjectHandle ObjectManager::GetObjectByName(const char* name, int moduleIndex, bool create,
                                            const char* referenceName)
{
    const std::string wanted = name != nullptr ? name : "";
    for (std::string_view prefix : ANY_MODULE_PREFIXES)
    {
        if (StartsWith(wanted, prefix))
        {
            moduleIndex = -1;
        }
    }
    if (wanted == HIGHEST_THREAT_NAME)
    {
        return GetHighestThreatPlayer(referenceName, moduleIndex, create);
    }
    const auto inModule = [&](const ObjectBase* object)
    {
        return object != nullptr &&
               (moduleIndex == -1 || object->GetModuleIndex() == moduleIndex || object->IsGlobal());
    };
    // The first entry in id order: the lowest id of the name, or the local player's character
    // when its id is lower still.
    int found = 0;
    if (const auto named = m_nameIndex.find(wanted); named != m_nameIndex.end())
    {
        for (const int id : named->second)
        {
            if (inModule(m_objects[id].object))
            {
                found = id;
                break;
            }
        }
    }
    if (NamesLocalPlayer(wanted))
    {
        const Character* local =
            LocalPlayerCharacter(Singleton<Application>::s_inst.m_playerManager, true);
        const ObjectListItem* entry = local != nullptr ? GetEntry(local->GetId()) : nullptr;
        if (entry != nullptr && entry->object == local && inModule(local) &&
            (found == 0 || local->GetId() < found))
        {
            found = local->GetId();
        }
    }
    if (found != 0)
    {
        return ObjectHandle(found, nullptr, -1, m_generation);
    }
    if (!create)
    {
        return ObjectHandle();
    }
    const int id = m_nextId++;
    AddEntry(id, wanted);
    return ObjectHandle(id, nullptr, -1, m_generation);
}

ObjectHandle ObjectManager::GetHighestThreatPlayer(const char* referenceName, int moduleIndex,
                                                   bool create)
{
    (void)create;
    if (referenceName == nullptr || std::strcmp(referenceName, HIGHEST_THREAT_NAME) == 0)
    {
        return ObjectHandle();
    }
    const Character* reference = GetObjectByName(referenceName, moduleIndex, false);
    const GameObject* target =
        reference != nullptr ? reference->GetAI().AI_GetHighestAggro() : nullptr;
    return ObjectHandle(target);
}

void ObjectManager::GetLightBaseList(std::list<LightBase*>& lights) const
{
    for (const auto& [id, entry] : m_objects)
    {
        const char* type = entry.object != nullptr ? entry.object->GetThisClassName() : nullptr;
        if (type != nullptr && type == LIGHT_POINT_TYPE)
        {
            lights.push_back(static_cast<LightBase*>(entry.object));
        }
    }
}

void ObjectManager::AddEntry(int id, const std::string& name)
{
    m_objects[id] = ObjectListItem{name, nullptr};
    m_nameIndex[name].insert(id);
}

void ObjectManager::EraseEntry(int id)
{
    const auto entry = m_objects.find(id);
    if (entry == m_objects.end())
    {
        return;
    }
    if (const auto named = m_nameIndex.find(entry->second.name); named != m_nameIndex.end())
    {
        named->second.erase(id);
        if (named->second.empty())
        {
            m_nameIndex.erase(named);
        }
    }
    m_objects.erase(entry);
}

const ObjectManager::ObjectListItem* ObjectManager::GetEntry(int id) const
{
    const auto entry = m_objects.find(id);
    return entry != m_objects.end() ? &entry->second : nullptr;
}

int ObjectManager::GetNetworkIdByObjectBase(const ObjectBase* object) const
{
    return object != nullptr ? object->m_networkId : -1;
}

ObjectHandle ObjectManager::GetObjectHandleByNetworkId(int networkId) const
{
    const ObjectBase* object = FindReplicated(networkId);
    return object != nullptr ? object->GetHandle() : ObjectHandle();
}

std::unique_ptr<ObjectBase> ObjectManager::TakeOwned(int id)
{
    const auto owned = m_owned.find(id);
    if (owned == m_owned.end())
    {
        return nullptr;
    }
    std::unique_ptr<ObjectBase> object = std::move(owned->second);
    m_owned.erase(owned);
    return object;
}

void ObjectManager::RenameEntry(int id, const std::string& name)
{
    const auto entry = m_objects.find(id);
    if (id == 0 || entry == m_objects.end())
    {
        return;
    }
    ObjectBase* object = entry->second.object;
    EraseEntry(id);
    AddEntry(id, name);
    m_objects[id].object = object;
}

// ---- Flush ----

void ObjectManager::Flush()
{
    for (Character* character : m_characters)
    {
        character->Delete();
    }
    // Saved target lists lock the objects they hold: release every one before anything goes.
    for (auto& [id, entry] : m_objects)
    {
        if (entry.object != nullptr && entry.object->IsGameObject())
        {
            static_cast<GameObject*>(entry.object)->FlushTargetList();
        }
    }
    // Take every object out of its entry first: a destructor that resolves a handle must find
    // nothing rather than an object already deleted. They go in id order.
    for (auto& [id, entry] : m_objects)
    {
        entry.object = nullptr;
    }
    std::vector<std::unique_ptr<ObjectBase>> going;
    going.reserve(m_owned.size());
    for (auto& [id, object] : m_owned)
    {
        going.push_back(std::move(object));
    }
    m_owned.clear();
    ++m_changeCounter;
    for (std::unique_ptr<ObjectBase>& object : going)
    {
        object.reset();
    }
    m_zoneEnteredQueue.clear();
    m_objects.clear();
    m_nameIndex.clear();
    m_characters.clear();
    m_modules.clear();
    m_roomObjectsList.clear();
    m_noRoomList.clear();
    AddRoomObjects(&m_noRoomList);
    m_objects[0] = ObjectListItem{};
    m_objectCount = 0;
    m_gameObjectsUpdated = 0;
    m_nextId = 1;
    m_deletionList.clear();
    m_updateList.clear();
    m_conditionList.clear();
    m_pendingList.clear();
    m_activeAICharacters.clear();
    m_roomZones.clear();
    m_initStep = 0;
    m_keptObjects.clear();
    m_replicatedObjects.clear();
    m_removedIds.clear();
    m_fullUpdateRequests.clear();
    m_fullUpdatePackets.clear();
    m_fullUpdateSequence.clear();
    m_fullUpdateTotal.clear();
    m_fullUpdateCount.clear();
    m_pendingObjects.clear();
    m_lastValidPacket.clear();
    m_requestedByPeer.clear();
    m_requestsToPeer.clear();
    m_explicitRequests.clear();
    m_playerNetCounter = 0;
    m_objectNetCounter = 0;
    m_characterNetCounter = 0;
    m_replicatedWithStructCount = 0;
    m_fullUpdateReceived = false;
    m_clearSending = false;
    // Ids start again at 1: handles taken before this point must never find the new objects.
    ++m_changeCounter;
    ++m_generation;
}

// ---- Rooms ----

void ObjectManager::UpdateRooms()
{
    const ProfilingScope scope("ObjectManager::UpdateRooms");
    m_roomPassCounter = 0;
    for (ObjectBase* zone : m_roomZones)
    {
        zone->Update();
    }
}

void ObjectManager::AddRoomObjects(RoomObjectList* ro)
{
    if (ro == nullptr)
    {
        ReportAssertFailure("ro", __FILE__, __LINE__);
        return;
    }
    if (std::find(m_roomObjectsList.begin(), m_roomObjectsList.end(), ro) !=
        m_roomObjectsList.end())
    {
        ReportAssertFailure(
            "std::find(m_roomObjectsList.begin(), m_roomObjectsList.end(), ro) == "
            "m_roomObjectsList.end()",
            __FILE__, __LINE__);
    }
    m_roomObjectsList.push_back(ro);
}

void ObjectManager::DelRoomObjects(RoomObjectList* ro)
{
    if (ro == nullptr)
    {
        ReportAssertFailure("ro", __FILE__, __LINE__);
        return;
    }
    m_roomObjectsList.remove(ro);
}

void ObjectManager::AddNoRoomObject(GameObject* object)
{
    if (!object->m_inNoRoomList)
    {
        m_noRoomList.push_back(object);
        object->m_inNoRoomList = true;
    }
}

void ObjectManager::RemoveNoRoomObject(GameObject* object)
{
    const auto entry = std::find(m_noRoomList.begin(), m_noRoomList.end(), object);
    if (entry != m_noRoomList.end())
    {
        m_noRoomList.erase(entry);
        object->m_inNoRoomList = false;
    }
}

void ObjectManager::HandleNoRoomObjects()
{
    for (GameObject* object : m_noRoomList)
    {
        object->m_inNoRoomList = false;
    }
    m_noRoomList.clear();
    for (auto& [id, entry] : m_objects)
    {
        if (entry.object != nullptr && entry.object->IsGameObject())
        {
            auto* object = static_cast<GameObject*>(entry.object);
            if (object->GetRoomZone() == nullptr)
            {
                // Outside every room the object is always in view of the level, as a spawned
                // one placed outside the rooms is; a room that later takes it in decides anew.
                AddNoRoomObject(object);
                object->ZoneEntered();
            }
        }
    }
}

void ObjectManager::QueueZoneEntered(GameObject* object)
{
    m_zoneEnteredQueue.push_back(object);
}
