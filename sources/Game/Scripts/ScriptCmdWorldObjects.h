#pragma once

#include "Core/ObjectManager/ObjectBase.h"
#include "Core/ObjectManager/ObjectHandle.h"
#include "Game/Scripts/ScriptCmdImpl.h"

/// OpenDoor (open) and CloseDoor (close): orders the door named Target to open or close, at once
/// in skip mode; with Wait the script waits until the door has taken the order (opening or open
/// for OpenDoor, neither for CloseDoor). A name that is no door does nothing and never waits.
class Script_DoorCmd : public ScriptCmdImpl
{
public:
    explicit Script_DoorCmd(bool open) : m_open(open) {}
    void Execute(bool skip, int module) override;
    bool IsBlocking() const override;

private:
    bool m_open;
    bool m_wait = false;
    ObjectHandle m_door;
};

/// ActivateProjectileTrap and DeactivateProjectileTrap, ActivateTriggerPlate and
/// DeactivateTriggerPlate (Record): sets the active flag of the object named Target to ACTIVE when
/// it is of type TYPE (a projectile trap or a trigger plate); any other object is left alone.
template <class Record, ObjectBase::GO_IDS TYPE, bool ACTIVE>
class Script_ActivateCmd : public ScriptCmdImpl
{
public:
    void Execute(bool skip, int module) override;
    bool IsBlocking() const override { return false; }
};

/// SpawnContainer: makes the container named Target appear (a breakable, openable or slot
/// container waiting for its spawn); anything else is left alone.
class Script_SpawnContainer : public ScriptCmdImpl
{
public:
    void Execute(bool skip, int module) override;
    bool IsBlocking() const override { return false; }
};

extern template class Script_ActivateCmd<Structs::ActivateProjectileTrap,
                                         ObjectBase::GO_PROJECTILE_TRAP, true>;
extern template class Script_ActivateCmd<Structs::DeactivateProjectileTrap,
                                         ObjectBase::GO_PROJECTILE_TRAP, false>;
extern template class Script_ActivateCmd<Structs::ActivateTriggerPlate,
                                         ObjectBase::GO_TRIGGER_PLATE, true>;
extern template class Script_ActivateCmd<Structs::DeactivateTriggerPlate,
                                         ObjectBase::GO_TRIGGER_PLATE, false>;
