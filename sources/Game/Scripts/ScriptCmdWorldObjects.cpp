#include "Game/Scripts/ScriptCmdWorldObjects.h"

#include "Game/Objects/Containers/Container.h"
#include "Game/Objects/Doors/Door.h"
#include "Game/Objects/Traps/ProjectileTrap.h"
#include "Game/Objects/Triggers/TriggerPlate.h"
#include "Game/Scripts/ScriptCmdTargets.h"

namespace
{

/// The object the record's Target names in module, when it is of one of types; else null.
template <class Record>
ObjectBase* FindTarget(const Record* record, int module,
                       std::initializer_list<ObjectBase::GO_IDS> types)
{
    ObjectBase* object = record != nullptr ? ScriptTargets::Find(record->Target, module) : nullptr;
    if (object == nullptr)
    {
        return nullptr;
    }
    for (const ObjectBase::GO_IDS type : types)
    {
        if (object->GetType() == type)
        {
            return object;
        }
    }
    return nullptr;
}

/// Sets the active flag of object, a projectile trap or a trigger plate.
void SetActive(ObjectBase* object, bool active)
{
    if (auto* trap = dynamic_cast<ProjectileTrap*>(object))
    {
        trap->SetActive(active);
    }
    else if (auto* plate = dynamic_cast<TriggerPlate*>(object))
    {
        plate->SetActive(active);
    }
}

}  // namespace

// ---- Doors ----

void Script_DoorCmd::Execute(bool skip, int module)
{
    ObjectBase* found = m_open
                            ? FindTarget(Data<Structs::OpenDoor>(), module, {ObjectBase::GO_DOOR})
                            : FindTarget(Data<Structs::CloseDoor>(), module, {ObjectBase::GO_DOOR});
    auto* door = dynamic_cast<Door*>(found);
    m_door = ObjectHandle(door);
    if (door == nullptr)
    {
        return;
    }
    m_wait = m_open ? Data<Structs::OpenDoor>()->Wait : Data<Structs::CloseDoor>()->Wait;
    if (m_open)
    {
        door->Open(skip);
    }
    else
    {
        door->Close(skip);
    }
}

bool Script_DoorCmd::IsBlocking() const
{
    const auto* door = dynamic_cast<const Door*>(m_door.GetObject());
    if (door == nullptr || !m_wait)
    {
        return false;
    }
    const bool opening =
        door->GetState() == Door::DOOR_OPENING || door->GetState() == Door::DOOR_OPEN;
    return m_open ? !opening : opening;
}

// ---- Projectile traps and trigger plates ----

template <class Record, ObjectBase::GO_IDS TYPE, bool ACTIVE>
void Script_ActivateCmd<Record, TYPE, ACTIVE>::Execute(bool skip, int module)
{
    (void)skip;
    SetActive(FindTarget(Data<Record>(), module, {TYPE}), ACTIVE);
}

template class Script_ActivateCmd<Structs::ActivateProjectileTrap, ObjectBase::GO_PROJECTILE_TRAP,
                                  true>;
template class Script_ActivateCmd<Structs::DeactivateProjectileTrap, ObjectBase::GO_PROJECTILE_TRAP,
                                  false>;
template class Script_ActivateCmd<Structs::ActivateTriggerPlate, ObjectBase::GO_TRIGGER_PLATE,
                                  true>;
template class Script_ActivateCmd<Structs::DeactivateTriggerPlate, ObjectBase::GO_TRIGGER_PLATE,
                                  false>;

// ---- Containers ----

void Script_SpawnContainer::Execute(bool skip, int module)
{
    (void)skip;
    ObjectBase* found =
        FindTarget(Data<Structs::SpawnContainer>(), module,
                   {ObjectBase::GO_DESTRUCTIBLE_CONTAINER, ObjectBase::GO_OPENABLE_CONTAINER,
                    ObjectBase::GO_SLOT_CONTAINER});
    if (auto* container = dynamic_cast<Container*>(found))
    {
        container->Spawn();
    }
}
