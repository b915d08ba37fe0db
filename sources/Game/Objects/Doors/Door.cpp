#include "Game/Objects/Doors/Door.h"

#include "Core/Application/Application.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/ObjectsSub/Animations/AnimController.h"
#include "Game/ObjectsSub/Physical/PODecor.h"
#include "Game/Scripts/LuaScript.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"
#include "Utils/StreamReader.h"

#include "ferrix/collada/IEventsManager.h"
#include "ferrix/os/Printer.h"

#include <cstring>
#include <memory>

Door::NetStructDoor::NetStructDoor()
{
    DeclareMember(&m_open);
    DeclareMember(&m_unused1);
    DeclareMember(&m_unused2);
}

Door::Door() : Zone(GO_DOOR, false, true)
{
    m_levelSave = true;
    m_outgoingNetStruct = &m_outgoing;
    m_incomingNetStruct = &m_incoming;
    m_netKind = NET_KIND;
}

void Door::DeclareProperties()
{
    Zone::DeclareProperties();
    AddProperty("data", m_dataName, std::string());
    AddProperty("opened", m_opened, true);
    AddProperty("door_collision", m_doorCollision, true);
}

// ---- Lifecycle ----

void Door::InitPost()
{
    if (CheckSpawnProbability() != SPAWN_KEPT)
    {
        return;
    }
    m_dataRow = Arrays::GetMemberIDByString<Arrays::Doors>(m_dataName.c_str());
    if (const Structs::Door* row = Arrays::RowAt<Arrays::Doors>(m_dataRow))
    {
        UseVisualModel(row->Visual);
    }
    Zone::InitPost();
    if (!MeetCondition())
    {
        SetVisible(false);
        return;
    }
    if (m_visualObject)
    {
        m_visualObject->GetAnimController()->SetCallbacks(&__Callback, this, &__EventCallback,
                                                          this);
        m_visualObject->ApplyMeshBox();
    }
    if (m_doorCollision)
    {
        SetPhysicalObject(std::make_unique<PODecor>(Singleton<Application>::s_inst.m_physicalWorld,
                                                    this, CollisionRules::DECOR),
                          false);
    }
    ZellSoundManager* sounds = ZellSoundManager::GetInstance();
    if (const Structs::Door* row = Arrays::RowAt<Arrays::Doors>(m_dataRow); row && sounds)
    {
        sounds->LoadSound(row->SoundOpen);
        sounds->LoadSound(row->SoundClose);
    }
}

void Door::InitFinal()
{
    if (GetSpawnRoll() != SPAWN_KEPT)
    {
        return;
    }
    GameObject::InitFinal();
    if (MeetCondition())
    {
        Settle(m_opened);
    }
}

void Door::Update()
{
    if (m_idleSound >= 0)
    {
        UpdateIdleSound();
    }
    if (m_visualObject)
    {
        m_visualObject->SyncPosition();
        m_visualObject->SyncRotation();
        m_visualObject->SyncScaling();
    }
    RequireOnlineUpdate();
}

void Door::Enabled()
{
    GameObject::Enabled();
    if (m_state != DOOR_OPEN)
    {
        Singleton<PFWorld>::s_inst.FlagFloorAsDeadEnd(m_pfObject, true);
    }
}

void Door::Disabled()
{
    GameObject::Disabled();
    if (m_state != DOOR_OPEN)
    {
        Singleton<PFWorld>::s_inst.FlagFloorAsDeadEnd(m_pfObject, false);
    }
}

// ---- Opening and closing ----

void Door::SetOpenState(bool open)
{
    m_state = open ? DOOR_OPEN : DOOR_CLOSED;
    if (m_physicalObject)
    {
        if (open)
        {
            m_physicalObject->disableFilter();
        }
        else
        {
            m_physicalObject->enableFilter();
        }
    }
    Singleton<PFWorld>::s_inst.FlagFloorAsDeadEnd(m_pfObject, !open);
    m_idleSoundMuted = open;
}

void Door::Settle(bool open)
{
    SetOpenState(open);
    if (m_visualObject)
    {
        (void)m_visualObject->GetAnimController()->PlayClip(open ? "IdleOpened" : "IdleClosed",
                                                            true, 0, 0);
    }
}

bool Door::Animate(int state, const char* clip, bool immediate)
{
    const bool hidden = IsZonable() && IsZoningEnabled() && !IsInVisibleZone();
    if (!m_visualObject || immediate || hidden)
    {
        return false;
    }
    m_state = state;
    m_animating = true;
    setUpdating(false);
    (void)m_visualObject->GetAnimController()->PlayClip(clip, false, 0, 0);
    return true;
}

void Door::PlaySound(bool open)
{
    const Structs::Door* row = Arrays::RowAt<Arrays::Doors>(m_dataRow);
    ZellSoundManager* sounds = ZellSoundManager::GetInstance();
    if (row != nullptr && sounds != nullptr)
    {
        (void)sounds->Play3D(open ? row->SoundOpen : row->SoundClose, m_position.toVector(), false,
                             1, -1.0f, -1.0f);
    }
}

void Door::Open(bool immediate)
{
    if (m_animating || m_state != DOOR_CLOSED)
    {
        return;
    }
    if (!Animate(DOOR_OPENING, "Open", immediate))
    {
        Settle(true);
    }
    PlaySound(true);
}

void Door::Close(bool immediate)
{
    if (m_animating || m_state != DOOR_OPEN)
    {
        return;
    }
    if (!Animate(DOOR_CLOSING, "Close", immediate))
    {
        Settle(false);
    }
    PlaySound(false);
}

void Door::createBindings(sfc::script::lua::Binder& binder)
{
    GameObject::createBindings(binder);
    void* self = static_cast<sfc::script::lua::UserData*>(this);
    for (const auto& [name, callback] : {std::pair{"Open", &_Open}, std::pair{"Close", &_Close}})
    {
        binder.bindFunction(name, callback, self);
        binder.bindMethod(name, callback);
    }
}

void Door::_Open(const LuaArgs& arguments, LuaResults& results, void* object)
{
    (void)arguments;
    (void)results;
    if (auto* door = dynamic_cast<Door*>(FromUser(object)))
    {
        door->Open(false);
    }
}

void Door::_Close(const LuaArgs& arguments, LuaResults& results, void* object)
{
    (void)arguments;
    (void)results;
    if (auto* door = dynamic_cast<Door*>(FromUser(object)))
    {
        door->Close(false);
    }
}

void Door::__Callback(ferrix::scene::ITimelineController* timeline, void* userData)
{
    (void)timeline;
    auto* door = static_cast<Door*>(userData);
    door->m_animating = false;
    door->setUpdating(true);
    if (door->m_state == DOOR_CLOSING)
    {
        door->Settle(false);
    }
    else if (door->m_state == DOOR_OPENING)
    {
        door->Settle(true);
    }
}

void Door::__EventCallback(const ferrix::collada::STriggeredEvent& event, void* userData)
{
    auto* door = static_cast<Door*>(userData);
    if (event.Name == nullptr)
    {
        return;
    }
    if (std::strcmp(event.Name, "opened") == 0)
    {
        door->SetOpenState(true);
    }
    else if (std::strcmp(event.Name, "closed") == 0)
    {
        door->SetOpenState(false);
    }
}

// ---- Saved and replicated state ----

void Door::Serialize(IStreamBase* stream)
{
    GameObject::Serialize(stream);
    if (!StreamReader::write(stream, static_cast<std::int32_t>(m_state)))
    {
        ReportAssertFailure("bytesWritten == sizeof(T)", __FILE__, __LINE__);
    }
}

void Door::Deserialize(IStreamBase* stream)
{
    GameObject::Deserialize(stream);
    std::int32_t state = 0;
    if (!StreamReader::read(stream, state))
    {
        return;
    }
    switch (state)
    {
        case DOOR_CLOSED:
        case DOOR_CLOSING:
            Settle(false);
            break;
        case DOOR_OPEN:
        case DOOR_OPENING:
            Settle(true);
            break;
        default:
            // A state no door has would leave it deaf to Open and Close.
            ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                      "Door %s: saved state %d is unknown; kept %d", m_name.c_str(),
                                      static_cast<int>(state), m_state);
            break;
    }
}

void Door::PopulateOutgoingNetStruct(bool fullUpdate)
{
    if (!fullUpdate)
    {
        return;
    }
    (void)m_outgoing.m_open.SetValue(m_state == DOOR_OPEN || m_state == DOOR_OPENING);
    m_outgoing.Resend();
}

void Door::InterpretIncomingNetStruct(bool fullUpdate)
{
    if (!fullUpdate)
    {
        return;
    }
    const bool open = m_state == DOOR_OPEN || m_state == DOOR_OPENING;
    if (m_incoming.m_open.GetValue() != open)
    {
        Settle(!open);
    }
}
