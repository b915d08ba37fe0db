#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectBase.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Game/Level/Level.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/GameObject.h"
#include "Game/Objects/Module.h"
#include "Game/Objects/Zones/RoomZone.h"
#include "Utils/ProfilingContext.h"

#include "Netlink/COnline.h"

#include <algorithm>
#include <strings.h>
#include <utility>

// The manager's per-level work: the staged initialisation of a loaded level, the update pass
// and the deferred deletion. Objects are only ever deleted here, in the deletion pass, so an
// object never disappears while another may still use it within the same update.

namespace
{

/// Steps of the staged initialisation.
constexpr int INIT_START = 0;
constexpr int INIT_MODULES = 1;
constexpr int INIT_OBJECTS = 3;
constexpr int INIT_LISTS = 4;
constexpr int INIT_DONE = 5;

template <class T>
void EraseFirst(std::list<T*>& list, const void* object)
{
    const auto entry = std::find(list.begin(), list.end(), object);
    if (entry != list.end())
    {
        list.erase(entry);
    }
}

}  // namespace

// ---- Staged initialisation ----

bool ObjectManager::InitPost()
{
    if (m_initStep == INIT_START)
    {
        m_initModule = m_modules.begin();
        m_initEntry = m_objects.begin();
        m_initStep = INIT_MODULES;
    }
    if (m_initStep == INIT_MODULES)
    {
        if (m_initModule != m_modules.end())
        {
            (*m_initModule++)->LoadModule();
            return false;
        }
        m_initEntry = m_objects.begin();
        m_initStep = INIT_OBJECTS;
    }
    if (m_initStep == INIT_OBJECTS)
    {
        if (m_initEntry != m_objects.end())
        {
            ObjectBase* object = (m_initEntry++)->second.object;
            if (object != nullptr)
            {
                object->InitPost();
                object->TestEnableCondition(false);
            }
            return false;
        }
        m_updateList.clear();
        m_conditionList.clear();
        m_pendingList.clear();
        m_initStep = INIT_LISTS;
        m_initEntry = m_objects.begin();
        return false;
    }
    if (m_initStep == INIT_LISTS)
    {
        if (m_initEntry != m_objects.end())
        {
            ObjectBase* object = (m_initEntry++)->second.object;
            if (object == nullptr)
            {
                return false;
            }
            if (strcasecmp(object->GetGameType().c_str(), "RoomZone") == 0)
            {
                m_roomZones.push_back(object);
                if (object->GetType() == ObjectBase::GO_ROOM_ZONE)
                {
                    static_cast<RoomZone*>(object)->InitObjectList();
                }
            }
            else if (object->IsUpdatable())
            {
                m_updateList.push_back(object);
            }
            if (object->HasPendingCondition())
            {
                m_conditionList.push_back(object);
            }
            return false;
        }
        m_initStep = INIT_DONE;
    }
    return true;
}

// ---- Update pass ----

void ObjectManager::Update(float /*step*/)
{
    const ProfilingScope scope("ObjectManager::Update");
    const bool online = GetOnline()->m_isOnlineGame;
    if (online)
    {
        m_clearSending = true;
    }
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    if (level != nullptr && level->m_objectFreeze && !level->m_objectFreezeOverride && !online)
    {
        return;
    }
    UpdateRooms();
    ForgetDepartedSenders();
    if (!m_zoneEnteredQueue.empty())
    {
        GameObject* object = m_zoneEnteredQueue.front();
        m_zoneEnteredQueue.pop_front();
        object->ZoneEntered();
    }
    m_updateList.splice(m_updateList.end(), m_pendingList);
    RunDeletionPass();
    for (ObjectBase* object : m_conditionList)
    {
        if (object->HasPendingCondition())
        {
            object->TestEnableCondition(true);
            object->TestDisableCondition(true);
        }
    }
    m_gameObjectsUpdated = 0;
    m_charactersUpdated = 0;
    m_secondUpdateCounter = 0;
    for (Character* character : m_characters)
    {
        character->UpdateAIPointers();
    }
    UpdateObjects();
}

void ObjectManager::UpdateObjects()
{
    for (auto it = m_updateList.begin(); it != m_updateList.end();)
    {
        ObjectBase* object = *it;
        if (object == nullptr || !object->IsUpdating() || !object->IsEnabled())
        {
            if (object != nullptr)
            {
                object->ResetCulling();
            }
            ++it;
            continue;
        }
        if (object->IsMarkedForDeletion())
        {
            MarkForDeletion(object);
            it = m_updateList.erase(it);
            continue;
        }
        ++it;
        object->m_updateFlag = false;
        const ObjectHandle handle = object->GetHandle();
        object->Update();
        if (handle.GetObject(false) == object &&
            object->m_updateFlag != object->m_previousUpdateFlag)
        {
            object->m_previousUpdateFlag = object->m_updateFlag;
            if (object->IsCharacter())
            {
                auto* character = static_cast<Character*>(object);
                m_activeAICharacters.remove(character);
                if (object->m_updateFlag)
                {
                    m_activeAICharacters.push_back(character);
                }
            }
        }
    }
}

void ObjectManager::ObjectReInit()
{
    for (ObjectBase* object : m_updateList)
    {
        object->m_activateCondition.SetAsTested(false);
        object->m_deactivateCondition.SetAsTested(false);
    }
}

// ---- Deletion ----

void ObjectManager::MarkForDeletion(ObjectBase* object)
{
    if (std::find(m_deletionList.begin(), m_deletionList.end(), object) == m_deletionList.end())
    {
        m_deletionList.push_back(object);
    }
}

void ObjectManager::RunDeletionPass()
{
    for (auto it = m_deletionList.begin(); it != m_deletionList.end();)
    {
        ObjectBase* object = *it;
        const std::uint8_t countdown = object->GetDeletionCountdown();
        if (countdown != 0)
        {
            object->SetDeletionCountdown(countdown - 1);
            ++it;
            continue;
        }
        if (object->IsLocked() || IsOnlineDeferred(object))
        {
            ++it;
            continue;
        }
        it = m_deletionList.erase(it);
        if (object->IsCharacter() && object->IsPlayer())
        {
            FakeRemove(object->GetHandle());
        }
        else
        {
            Remove(object->GetHandle());
        }
    }
}

void ObjectManager::Unlink(ObjectBase* object)
{
    if (object->IsGameObject())
    {
        auto* gameObject = static_cast<GameObject*>(object);
        if (RoomZone* zone = gameObject->GetRoomZone())
        {
            zone->RemoveObject(gameObject);
        }
        RemoveNoRoomObject(gameObject);
        EraseFirst(m_zoneEnteredQueue, gameObject);
    }
    m_updateList.remove(object);
    m_pendingList.remove(object);
    m_conditionList.remove(object);
    m_deletionList.remove(object);
    m_roomZones.remove(object);
    if (object->IsCharacter())
    {
        auto* character = static_cast<Character*>(object);
        m_activeAICharacters.remove(character);
        m_characters.remove(character);
        character->GetAI().RemoveFromGroup();
    }
    if (object->GetType() == ObjectBase::GO_MODULE)
    {
        m_modules.remove(static_cast<Module*>(object));
    }
    ForgetReplicated(object);
    EraseEntry(object->GetId());
}

void ObjectManager::Remove(const ObjectHandle& handle)
{
    ObjectBase* object = handle.GetObject(false);
    if (object == nullptr)
    {
        return;
    }
    std::unique_ptr<ObjectBase> owned = TakeOwned(object->GetId());
    Unlink(object);
    --m_objectCount;
    if (object->IsGameObject() && static_cast<GameObject*>(object)->m_batched)
    {
        m_keptObjects.push_back(std::move(owned));
    }
    else
    {
        owned.reset();
    }
    ++m_changeCounter;
}

void ObjectManager::FakeRemove(const ObjectHandle& handle)
{
    ObjectBase* object = handle.GetObject(false);
    if (object == nullptr)
    {
        return;
    }
    object->Delete();
    // The character's owner keeps it: the manager lets it go without deleting it.
    static_cast<void>(TakeOwned(object->GetId()).release());
    Unlink(object);
    if (object->IsCharacter())
    {
        static_cast<Character*>(object)->Clean();
    }
}
