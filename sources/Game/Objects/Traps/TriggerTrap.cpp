// A trap springs (its "activate" clip) and hits each victim once per springing; the end of the
// clip makes it ready again and forgets who was hit. Without a visual a trap is never counted as
// sprung: each new victim is hit at once and the hit set is emptied at every springing.
#include "Game/Objects/Traps/TriggerTrap.h"

#include "Core/ObjectManager/ObjectManager.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/WorldObjectRows.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Traps/TrapRows.h"
#include "Game/Objects/Zones/RoomZone.h"
#include "Game/ObjectsSub/Animations/AnimController.h"
#include "Game/Scripts/LuaScript.h"
#include "Utils/Assert.h"

#include "ferrix/collada/IEventsManager.h"

#include <cstdio>
#include <utility>

namespace
{

/// Trigger traps created so far in this run of the program.
unsigned s_created = 0;

/// The trap behind a Lua callback's user pointer, or null.
TriggerTrap* TrapOf(void* user)
{
    return dynamic_cast<TriggerTrap*>(GameObject::FromUser(user));
}

}  // namespace

TriggerTrap::TriggerTrap(GO_IDS type) : ZoneEx(type, true, false)
{
    m_static = true;
    m_updating = true;
}

void TriggerTrap::DeclareProperties()
{
    ZoneEx::DeclareProperties();
    AddProperty("data", m_dataName, std::string());
}

// ---- Row ----

int TriggerTrap::FindRow(const char* name) const
{
    return TrapRows::Find<Arrays::TriggerTraps>(name);
}

const char* TriggerTrap::RowName(int row) const
{
    return TrapRows::Name<Arrays::TriggerTraps>(row);
}

bool TriggerTrap::ReadRow(int row, RowValues& values) const
{
    return TrapRows::Read<Arrays::TriggerTraps>(row, values);
}

TriggerTrap::RowValues TriggerTrap::Values() const
{
    RowValues values;
    if (!ReadRow(m_recordIndex, values))
    {
        values = RowValues();
    }
    return values;
}

int TriggerTrap::GetDataId() const
{
    return FindRow(m_dataName.c_str());
}

int TriggerTrap::GetDamagerId() const
{
    return m_damagerOverride != -1 ? m_damagerOverride : Values().damager;
}

// ---- Creation ----

GameObject* TriggerTrap::CreateKind(const char* gameType, const char* nameFormat, GO_IDS type,
                                    unsigned& counter, GameObject* owner, int row, int damager)
{
    ASSERT(owner != nullptr && "owner");
    ObjectManager* manager = ObjectManager::GetInstance();
    if (owner == nullptr || manager == nullptr)
    {
        return nullptr;
    }
    ++counter;
    char name[32];
    std::snprintf(name, sizeof(name), nameFormat, counter);
    ObjectBase* object = manager->Spawn(gameType, name, true, true).GetObject();
    if (object == nullptr || object->GetType() != type)
    {
        return nullptr;
    }
    auto* trap = static_cast<TriggerTrap*>(object);
    trap->m_owner = ObjectHandle(owner);
    trap->m_recordIndex = row;
    const char* rowName = trap->RowName(row);
    trap->m_dataName = rowName != nullptr ? rowName : "";
    trap->m_damagerOverride = damager;
    trap->m_position = owner->GetPosition();
    trap->InitPost();
    trap->InitFinal();
    if (RoomZone* room = owner->GetRoomZone())
    {
        (void)room->AddInitialObject(trap);
    }
    return trap;
}

GameObject* TriggerTrap::Create(GameObject* owner, int row, int damager)
{
    return CreateKind("TriggerTrap", "TriggerTrap_%04u", GO_TRIGGER_TRAP, s_created, owner, row,
                      damager);
}

// ---- Life ----

void TriggerTrap::InitPost()
{
    if (CheckSpawnProbability() != SPAWN_KEPT)
    {
        return;
    }
    m_recordIndex = GetDataId();
    if (m_recordIndex != -1)
    {
        UseVisualModel(GetVisual());
    }
    Zone::InitPost();
    if (!MeetCondition())
    {
        SetVisible(false);
        return;
    }
    if (m_visualObject)
    {
        m_visualObject->GetAnimController()->SetCallbacks(&OnClipEnd, this, &OnAnimEvent, this);
        if (!PlayVisualClip("spawn", false))
        {
            m_spawnDone = true;
            (void)PlayVisualClip("idle", true);
        }
    }
    else
    {
        m_spawnDone = true;
    }
    if (ZellSoundManager* sounds = ZellSoundManager::GetInstance())
    {
        sounds->LoadSound(GetSound());
    }
    LoadExternalScript(GetScript(), WorldObjectRows::OBJECT_SCRIPT_FOLDER);
}

void TriggerTrap::PlaySound() const
{
    if (ZellSoundManager* sounds = ZellSoundManager::GetInstance())
    {
        (void)sounds->Play3D(GetSound(), m_position.toVector(), false, 1, -1.0f, -1.0f);
    }
}

void TriggerTrap::Update()
{
    ZoneEx::Update();
    if (m_visualObject)
    {
        m_visualObject->SyncPosition();
        m_visualObject->SyncRotation();
        m_visualObject->SyncScaling();
    }
    SpecificUpdate();
    if (m_recordIndex >= 0)
    {
        for (const auto& [object, handle] : m_victims)
        {
            Character* victim = handle;
            if (victim == nullptr)
            {
                continue;
            }
            if (GetExternalScript() != nullptr)
            {
                (void)CallExternalScript("OnDamageRoll", victim);
                continue;
            }
            Character::AttackResult result;
            Character::F_GOAttack(result, this, victim, GetDamagerId(), GetHurtChance());
            Character::F_ApplyResult(result, this, victim, false);
        }
    }
    for (const auto& [object, handle] : m_victims)
    {
        m_hitSet.insert(object);
    }
    m_victims.clear();
}

void TriggerTrap::TransferVictims()
{
    for (const auto& [object, occupant] : m_occupants)
    {
        if (m_hitSet.count(object) != 0 || m_victims.count(object) != 0)
        {
            continue;
        }
        GameObject* go = occupant.handle;
        if (go == nullptr || !CanTrigger(go))
        {
            continue;
        }
        m_victims.emplace(object, occupant.handle);
    }
}

bool TriggerTrap::CanTrigger(GameObject* go)
{
    return CallExternalScript("OnTrigger", go);
}

void TriggerTrap::SpecificUpdate()
{
    TransferVictims();
    if (!m_victims.empty() && !m_activated)
    {
        Activate();
    }
}

void TriggerTrap::Activate()
{
    if (m_visualObject)
    {
        m_activated = true;
        (void)PlayVisualClip("activate", false);
    }
    else
    {
        m_hitSet.clear();
    }
    if (m_recordIndex >= 0)
    {
        PlaySound();
    }
}

void TriggerTrap::Remove()
{
    m_removePending = true;
    if (!PlayVisualClip("remove", false))
    {
        SetVisible(false);
        Delete();
    }
}

// ---- Lua ----

void TriggerTrap::createBindings(sfc::script::lua::Binder& binder)
{
    GameObject::createBindings(binder);
    void* self = static_cast<sfc::script::lua::UserData*>(this);
    const std::pair<const char*, sfc::script::lua::Callback> functions[] = {
        {"GetOwner", &_GetOwner}, {"GetDamager", &_GetDamager}, {"Remove", &_Remove}};
    for (const auto& [name, callback] : functions)
    {
        binder.bindFunction(name, callback, self);
        binder.bindMethod(name, callback);
    }
}

void TriggerTrap::_GetOwner(const LuaArgs&, LuaResults& results, void* object)
{
    if (const TriggerTrap* trap = TrapOf(object))
    {
        // A removed owner reaches the script as nil.
        results.add().setUserData(trap->GetOwner());
    }
}

void TriggerTrap::_GetDamager(const LuaArgs&, LuaResults& results, void* object)
{
    if (const TriggerTrap* trap = TrapOf(object))
    {
        results.pushInteger(trap->GetDamagerId());
    }
}

void TriggerTrap::_Remove(const LuaArgs&, LuaResults&, void* object)
{
    if (TriggerTrap* trap = TrapOf(object))
    {
        trap->Remove();
    }
}

// ---- Clip callbacks ----

void TriggerTrap::OnClipEnd(ferrix::scene::ITimelineController* timeline, void* data)
{
    (void)timeline;
    auto* trap = static_cast<TriggerTrap*>(data);
    if (trap->m_removePending)
    {
        trap->SetVisible(false);
        trap->Delete();
    }
    else if (trap->m_activated)
    {
        trap->m_activated = false;
        trap->m_hitSet.clear();
        (void)trap->PlayVisualClip("idle", true);
    }
    else if (!trap->m_spawnDone)
    {
        trap->m_spawnDone = true;
        (void)trap->PlayVisualClip("idle", true);
    }
}

void TriggerTrap::OnAnimEvent(const ferrix::collada::STriggeredEvent& event, void* data)
{
    auto* trap = static_cast<TriggerTrap*>(data);
    if (event.Name != nullptr)
    {
        trap->CallExternalScriptText("OnAnimEvent", event.Name);
    }
}
