// A container's states follow its clips: the end of "spawn" closes it, the end of "activate"
// opens it, and the loot drops on the "opened" event of "activate" so that it appears when the
// lid is up. A container without a visual (or whose visual lacks a clip) skips those steps.
#include "Game/Objects/Containers/Container.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/WorldObjectRows.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Items/ItemObject.h"
#include "Game/Level/Level.h"
#include "Game/ObjectsSub/Animations/AnimController.h"
#include "Game/ObjectsSub/Physical/PODecor.h"
#include "Utils/Assert.h"
#include "Utils/StreamReader.h"

#include "ferrix/collada/IEventsManager.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/ISceneNode.h"
#include "ferrix/scene/ITimelineController.h"

#include <cstring>
#include <memory>

Container::NetStructContainer::NetStructContainer()
{
    DeclareMember(&m_opened);
    DeclareMember(&m_openerNetworkId);
    DeclareMember(&m_syncedSeed);
}

Container::Container(GO_IDS type) : GameObject(type)
{
    m_levelSave = true;
    m_static = false;
    m_outgoingNetStruct = &m_outgoing;
    m_incomingNetStruct = &m_incoming;
    m_netKind = NET_KIND;
}

void Container::DeclareProperties()
{
    GameObject::DeclareProperties();
    AddProperty("data", m_dataId, -1);
    AddProperty("data_desc", m_dataName, std::string());
    AddProperty("death_reset", m_deathReset, false);
}

// ---- Clips ----

bool Container::PlayClip(const char* name)
{
    return PlayVisualClip(name, false);
}

void Container::MarkNode(bool marked)
{
    if (ferrix::scene::ISceneNode* node = m_visualObject ? m_visualObject->GetSceneNode() : nullptr)
    {
        node->setAnimateOnlyWhenVisible(marked);
    }
}

void Container::Settle(int state, const char* clip)
{
    MarkNode(true);
    m_state = state;
    (void)PlayClip(clip);
}

void Container::__Callback(ferrix::scene::ITimelineController* timeline, void* userData)
{
    auto* container = static_cast<Container*>(userData);
    switch (container->m_state)
    {
        case CONTAINER_SPAWNING:
            container->Settle(CONTAINER_CLOSED, "idle");
            break;
        case CONTAINER_OPENING:
            container->Settle(CONTAINER_OPEN, "idleactive");
            break;
        default:
            if (timeline != nullptr && !timeline->getLoop() && container->m_visualObject)
            {
                if (ferrix::scene::ISceneNode* node = container->m_visualObject->GetSceneNode())
                {
                    node->setAnimated(false);
                }
            }
            break;
    }
}

void Container::__EventCallback(const ferrix::collada::STriggeredEvent& event, void* userData)
{
    auto* container = static_cast<Container*>(userData);
    if (event.Name != nullptr && std::strcmp(event.Name, "opened") == 0)
    {
        container->DoOpen();
    }
    else if (event.Name != nullptr)
    {
        container->CallExternalScriptText("OnAnimEvent", event.Name);
    }
}

// ---- Lifecycle ----

void Container::InitPost()
{
    if (CheckSpawnProbability() != SPAWN_KEPT)
    {
        return;
    }
    m_dataId = GetDataId();
    if (m_dataId != -1)
    {
        UseVisualModel(GetVisual());
    }
    GameObject::InitPost();
    if (!MeetCondition())
    {
        SetVisible(false);
        MarkNode(true);
        m_state = CONTAINER_OPEN;
        return;
    }
    if (m_visualObject)
    {
        m_visualObject->GetAnimController()->SetCallbacks(&__Callback, this, &__EventCallback,
                                                          this);
        const struct
        {
            const char* clip;
            int state;
        } starts[] = {{"prespawn", CONTAINER_PRESPAWN},
                      {"spawn", CONTAINER_SPAWNING},
                      {"idle", CONTAINER_CLOSED}};
        for (const auto& start : starts)
        {
            if (PlayClip(start.clip))
            {
                MarkNode(true);
                m_state = start.state;
                break;
            }
        }
        m_visualObject->ApplyMeshBox();
    }
    if (ZellSoundManager* sounds = ZellSoundManager::GetInstance())
    {
        sounds->LoadSound(GetSound());
    }
    LoadExternalScript(GetScript(), WorldObjectRows::OBJECT_SCRIPT_FOLDER);
}

void Container::InitFinal()
{
    if (GetSpawnRoll() != SPAWN_KEPT)
    {
        return;
    }
    GameObject::InitFinal();
    if (!IsDead())
    {
        Update();
    }
    if (MeetCondition())
    {
        CreateBody();
    }
}

void Container::CreateBody()
{
    SetPhysicalObject(std::make_unique<PODecor>(Singleton<Application>::s_inst.m_physicalWorld,
                                                this, CollisionRules::DECOR),
                      false);
}

void Container::DropBodyUnlessKept()
{
    if (!KeepPhysics())
    {
        SetPhysicalObject(nullptr, false);
    }
}

void Container::Update()
{
    if (m_visualObject)
    {
        m_visualObject->SyncPosition();
        m_visualObject->SyncRotation();
        m_visualObject->SyncScaling();
    }
}

bool Container::IsInteractive(GameObject* partner) const
{
    (void)partner;
    return !m_markedForDeletion && m_state == CONTAINER_CLOSED;
}

// ---- Opening ----

void Container::Interact(GameObject* opener)
{
    if (IsDead())
    {
        return;
    }
    m_opener = opener != nullptr ? opener->GetHandle() : ObjectHandle();
    MarkNode(true);
    m_state = CONTAINER_OPEN;
    DropBodyUnlessKept();
    if (m_visualObject)
    {
        MarkNode(false);
        m_state = CONTAINER_OPENING;
        (void)PlayClip("activate");
    }
    else
    {
        DoOpen();
    }
    if (ZellSoundManager* sounds = ZellSoundManager::GetInstance())
    {
        (void)sounds->Play3D(GetSound(), m_position.toVector(), false, 1, -1.0f, -1.0f);
    }
    Update();
}

void Container::DoOpen()
{
    ItemObject::DropLootTable(GetLoot(), this, m_opener, GetLootFixedNumPowers(), false);
    (void)CallExternalScript("OnOpen", m_opener);
}

void Container::Spawn()
{
    if (m_visualObject && m_state == CONTAINER_PRESPAWN)
    {
        Settle(CONTAINER_SPAWNING, "spawn");
    }
}

// ---- Saved and replicated state ----

void Container::Serialize(IStreamBase* stream)
{
    GameObject::Serialize(stream);
    if (!StreamReader::write(stream, static_cast<std::uint8_t>(m_state)))
    {
        ReportAssertFailure("bytesWritten == sizeof(T)", __FILE__, __LINE__);
    }
}

void Container::Deserialize(IStreamBase* stream)
{
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    if (!m_deathReset && level != nullptr && (level->m_hubChanged || level->m_loadingCheckpoint))
    {
        return;
    }
    GameObject::Deserialize(stream);
    std::uint8_t state = 0;
    if (!StreamReader::read(stream, state))
    {
        return;
    }
    // A looted container stays looted, with or without a model.
    switch (state)
    {
        case CONTAINER_OPENING:
        case CONTAINER_OPEN:
            // A save taken while the lid was opening restores as open: its "activate" clip
            // would never be started again, and the loot has dropped already.
            Settle(CONTAINER_OPEN, "idleactive");
            DropBodyUnlessKept();
            break;
        case CONTAINER_CLOSED:
            Settle(CONTAINER_CLOSED, "idle");
            break;
        case CONTAINER_PRESPAWN:
        case CONTAINER_SPAWNING:
            // Only a model can play the clips that end these states.
            if (m_visualObject)
            {
                MarkNode(true);
                m_state = state;
            }
            break;
        default:
            ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                      "Container %s: saved state %u is unknown; kept %d",
                                      m_name.c_str(), static_cast<unsigned>(state), m_state);
            break;
    }
}

void Container::PopulateOutgoingNetStruct(bool fullUpdate)
{
    (void)m_outgoing.m_opened.SetValue(IsDead() ? 1u : 0u);
    const ObjectManager* manager = ObjectManager::GetInstance();
    const int openerId = manager != nullptr ? manager->GetNetworkIdByObjectBase(GetOpener()) : -1;
    (void)m_outgoing.m_openerNetworkId.SetValue(openerId);
    if (fullUpdate)
    {
        (void)m_outgoing.m_syncedSeed.SetValue(m_syncedSeed);
    }
}

void Container::InterpretIncomingNetStruct(bool fullUpdate)
{
    const bool opened = m_incoming.m_opened.GetValue() != 0;
    if (opened && !IsDead())
    {
        const ObjectManager* manager = ObjectManager::GetInstance();
        GameObject* opener = manager != nullptr
                                 ? static_cast<GameObject*>(manager->GetObjectHandleByNetworkId(
                                       m_incoming.m_openerNetworkId.GetValue()))
                                 : nullptr;
        if (opener != nullptr && !fullUpdate)
        {
            Interact(opener);
            return;
        }
        m_opener = opener != nullptr ? opener->GetHandle() : ObjectHandle();
        MarkNode(true);
        m_state = CONTAINER_OPEN;
        DropBodyUnlessKept();
        if (m_visualObject && !fullUpdate)
        {
            MarkNode(false);
            m_state = CONTAINER_OPENING;
            (void)PlayClip("activate");
            return;
        }
        if (m_visualObject)
        {
            (void)PlayClip("idleactive");
        }
    }
    else if (!opened)
    {
        if (!fullUpdate)
        {
            return;
        }
        if (IsDead())
        {
            Settle(CONTAINER_CLOSED, "idle");
            CreateBody();
        }
    }
    if (fullUpdate)
    {
        m_syncedSeed = m_incoming.m_syncedSeed.GetValue();
    }
}
