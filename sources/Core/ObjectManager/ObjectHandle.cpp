#include "Core/ObjectManager/ObjectHandle.h"

#include "Core/ObjectManager/ObjectBase.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Utils/Assert.h"

ObjectHandle::ObjectHandle(const ObjectBase* object)
{
    if (object != nullptr)
    {
        *this = object->GetHandle();
    }
}

ObjectBase* ObjectHandle::GetObject(bool assertIfNull) const
{
    ObjectBase* object = nullptr;
    const ObjectManager* manager = ObjectManager::GetInstance();
    if (m_id != 0 && manager != nullptr && m_generation == manager->GetGeneration())
    {
        if (m_object == nullptr || m_stamp != manager->GetChangeCounter())
        {
            const ObjectManager::ObjectListItem* entry = manager->GetEntry(m_id);
            m_object = entry != nullptr ? entry->object : nullptr;
            m_stamp = manager->GetChangeCounter();
        }
        object = m_object;
    }
    if (assertIfNull && object == nullptr)
    {
        ReportAssertFailure("obj", __FILE__, __LINE__);
    }
    return object;
}

ObjectHandle::operator GameObject*() const
{
    ObjectBase* object = GetObject(false);
    return object != nullptr && object->IsGameObject() ? static_cast<GameObject*>(object) : nullptr;
}

ObjectHandle::operator Character*() const
{
    ObjectBase* object = GetObject(false);
    return object != nullptr && object->IsCharacter() ? static_cast<Character*>(object) : nullptr;
}
