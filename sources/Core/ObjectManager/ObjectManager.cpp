#include "Core/ObjectManager/ObjectManager.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectBase.h"
#include "Core/ObjectManager/ObjectCreationMap.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Objects/Character.h"
#include "Game/Objects/GameObject.h"
#include "Game/Objects/Module.h"
#include "Utils/Assert.h"
#include "Utils/ProfilingContext.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace
{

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
    ObjectBase* object = creator->create();
    if (object == nullptr)
    {
        ReportAssertFailure("obj", __FILE__, __LINE__);
        return ObjectHandle();
    }
    object->SetThisClassName(creator->typeName);
    return Add(object, name, creator->typeName, moduleIndex, assignNetworkId);
}

ObjectHandle ObjectManager::Add(ObjectBase* object, const char* name, const char* gameType,
                                int moduleIndex, bool assignNetworkId)
{
    (void)assignNetworkId;
    if (object == nullptr || name == nullptr)
    {
        ReportAssertFailure(object == nullptr ? "obj" : "name", __FILE__, __LINE__);
        delete object;
        return ObjectHandle();
    }
    const ObjectHandle handle = GetObjectByName(name, moduleIndex, true);
    if (ObjectBase* existing = handle.GetObject(false))
    {
        delete object;
        return existing->GetHandle();
    }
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
    return object->GetHandle();
}

ObjectHandle ObjectManager::Spawn(const char* gameType, const char* name, bool deferInit,
                                  bool assignNetworkId)
{
    const std::string uniqueName = UniqueName(name);
    const ObjectHandle handle = GetNewObject(gameType, uniqueName.c_str(), -1, assignNetworkId);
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

ObjectHandle ObjectManager::GetObjectByName(const char* name, int moduleIndex, bool create)
{
    const std::string_view wanted = name != nullptr ? name : "";
    for (std::string_view prefix : ANY_MODULE_PREFIXES)
    {
        if (StartsWith(wanted, prefix))
        {
            moduleIndex = -1;
        }
    }
    const Character* localCharacter =
        NamesLocalPlayer(wanted)
            ? LocalPlayerCharacter(Singleton<Application>::s_inst.m_playerManager, true)
            : nullptr;
    for (const auto& [id, entry] : m_objects)
    {
        const ObjectBase* object = entry.object;
        if (object == nullptr ||
            (moduleIndex != -1 && object->GetModuleIndex() != moduleIndex && !object->IsGlobal()))
        {
            continue;
        }
        if (entry.name == wanted || (localCharacter != nullptr && object == localCharacter))
        {
            return ObjectHandle(id, nullptr, -1, m_generation);
        }
    }
    if (!create)
    {
        return ObjectHandle();
    }
    const int id = m_nextId++;
    m_objects[id] = ObjectListItem{std::string(wanted), nullptr};
    return ObjectHandle(id, nullptr, -1, m_generation);
}

const ObjectManager::ObjectListItem* ObjectManager::GetEntry(int id) const
{
    const auto entry = m_objects.find(id);
    return entry != m_objects.end() ? &entry->second : nullptr;
}

int ObjectManager::GetNetworkIdByObjectBase(const ObjectBase* object) const
{
    return object != nullptr ? object->GetId() : -1;
}

ObjectHandle ObjectManager::GetObjectHandleByNetworkId(int networkId) const
{
    const ObjectListItem* entry = GetEntry(networkId);
    return entry != nullptr && entry->object != nullptr ? entry->object->GetHandle()
                                                        : ObjectHandle();
}

void ObjectManager::RenameEntry(int id, const std::string& name)
{
    const auto entry = m_objects.find(id);
    if (id != 0 && entry != m_objects.end())
    {
        entry->second.name = name;
    }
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
    for (auto& [id, entry] : m_objects)
    {
        delete entry.object;
    }
    m_zoneEnteredQueue.clear();
    m_objects.clear();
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
    for (ObjectBase* object : m_keptObjects)
    {
        delete object;
    }
    m_keptObjects.clear();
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
                AddNoRoomObject(object);
            }
        }
    }
}

void ObjectManager::QueueZoneEntered(GameObject* object)
{
    m_zoneEnteredQueue.push_back(object);
}
