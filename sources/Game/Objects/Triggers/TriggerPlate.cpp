// A plate counts its zone's occupants each update. A release waits until the plate has been
// under-pressed for the trigger delay: the cool-down only runs while too few objects stand on it,
// so stepping off and back on within the delay never releases it.
#include "Game/Objects/Triggers/TriggerPlate.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Data/PyData/WorldObjectRows.h"
#include "Game/Level/Level.h"
#include "Game/Quests/QuestEvents.h"
#include "Game/Scripts/ScriptManager.h"
#include "Utils/Assert.h"

#include "Netlink/COnline.h"

#include <vector>

namespace
{

/// The trigger type that needs every player of the game, and the one of a single player.
constexpr int ALL_PLAYERS = 2;
constexpr int ONE_PLAYER = 1;

}  // namespace

void TriggerPlate::DeclareProperties()
{
    Trigger::DeclareProperties();
    AddProperty("data", m_dataName, std::string());
    AddProperty("number_of_objects", m_requiredCount, 1);
    AddProperty("script_on", m_onScriptName, std::string());
    AddProperty("script_off", m_offScriptName, std::string());
    AddProperty("trigger_type", m_triggerTypeProperty, 0);
}

const Structs::TriggerPlate* TriggerPlate::Row() const
{
    return Arrays::RowAt<Arrays::TriggerPlates>(m_recordIndex);
}

int TriggerPlate::GetDataId() const
{
    return Arrays::GetMemberIDByString<Arrays::TriggerPlates>(m_dataName.c_str());
}

int TriggerPlate::GetVisual() const
{
    return Row() != nullptr ? Row()->Visual : -1;
}

int TriggerPlate::GetSoundOn() const
{
    return Row() != nullptr ? Row()->SoundOn : -1;
}

int TriggerPlate::GetSoundOff() const
{
    return Row() != nullptr ? Row()->SoundOff : -1;
}

int TriggerPlate::GetTriggerType() const
{
    return Row() != nullptr ? Row()->TriggerType : -1;
}

int TriggerPlate::GetBehavior() const
{
    return Row() != nullptr ? Row()->Behavior : -1;
}

int TriggerPlate::GetSpecificObject() const
{
    return Row() != nullptr ? Row()->SpecificObject : -1;
}

void TriggerPlate::InitPost()
{
    if (CheckSpawnProbability() != SPAWN_KEPT)
    {
        return;
    }
    m_triggerCount = -1;
    m_playersOnly = false;
    m_recordIndex = Arrays::GetMemberIDByString<Arrays::TriggerPlates>(m_dataName.c_str());
    UseVisualModel(GetVisual());
    Trigger::InitPost();
    ScriptManager& scripts = ScriptManager::s_inst;
    m_onScript = scripts.GetIDFromName(m_onScriptName.c_str(), false);
    m_offScript = scripts.GetIDFromName(m_offScriptName.c_str(), false);
    (void)PlayVisualClip("idle", true);
    if (const Structs::TriggerPlate* row = Row())
    {
        m_active = row->IsActive;
    }
    if (GetTriggerType() == ONE_PLAYER)
    {
        m_requiredCount = 1;
    }
}

// ---- Contacts ----

bool TriggerPlate::IsObjectActivating(int objectId) const
{
    if (objectId == -1)
    {
        return false;
    }
    for (const auto& [object, occupant] : m_occupants)
    {
        const GameObject* go = occupant.handle;
        if (go != nullptr && go->GetType() == GO_LIFTABLE_OBJECT && go->GetDataId() == objectId)
        {
            return true;
        }
    }
    return false;
}

int TriggerPlate::GetNumValidContactsActivating() const
{
    const Structs::TriggerPlate* row = Row();
    if (row == nullptr)
    {
        return 0;
    }
    std::vector<std::int32_t> liftables;
    for (const auto& [object, occupant] : m_occupants)
    {
        const GameObject* go = occupant.handle;
        if (go != nullptr && go->GetType() == GO_LIFTABLE_OBJECT)
        {
            liftables.push_back(go->GetDataId());
        }
    }
    WorldObjectRows::PlateZoneContents contents;
    contents.objects = static_cast<std::uint32_t>(m_occupants.size());
    contents.players = static_cast<std::uint32_t>(GetNumPlayers());
    contents.nonCharacters = static_cast<std::uint32_t>(GetNumObjects());
    contents.liftableRows = liftables;
    return static_cast<int>(WorldObjectRows::PlateContacts(*row, contents));
}

// ---- Update ----

void TriggerPlate::Update()
{
    if (!m_active ||
        (m_pressed && GetBehavior() == WorldObjectRows::PLATE_BEHAVIOR_STAYS_ACTIVATED))
    {
        return;
    }
    ZoneEx::Update();
    if (GetTriggerType() == ALL_PLAYERS)
    {
        const PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
        m_requiredCount = players != nullptr ? players->GetNumPlayers() : 0;
    }
    int contacts = 0;
    if (GetOnline()->m_isOnlineGame && IsRemotelyUpdated())
    {
        contacts = m_playersActivating;
    }
    else
    {
        contacts = GetNumValidContactsActivating();
        m_playersActivating = contacts;
    }
    if (contacts < m_requiredCount)
    {
        UpdateTimer();
        if (m_delayTimer > 0)
        {
            return;
        }
    }
    if (CanActivate() && contacts != m_previousContacts)
    {
        if (contacts < m_requiredCount && m_previousContacts >= m_requiredCount)
        {
            Release();
        }
        else if (contacts >= m_requiredCount && m_previousContacts < m_requiredCount && !m_pressed)
        {
            Press();
        }
        m_previousContacts = contacts;
    }
    RequireOnlineUpdate();
}

void TriggerPlate::Press()
{
    Activate();
    if (Level* level = Singleton<Application>::s_inst.GetCurrentLevel())
    {
        level->RaiseAsync(QE_InteractWith(QuestEvent::QE_TRIGGER_PLATE, nullptr, GetId(), false,
                                          false, -1, GetDataId()));
    }
    else
    {
        ReportAssertFailure("level", __FILE__, __LINE__);
    }
    ZellSoundManager* sounds = ZellSoundManager::GetInstance();
    if (Row() != nullptr && sounds != nullptr)
    {
        (void)sounds->Play3D(GetSoundOn(), m_position.toVector(), false, 1, -1.0f, -1.0f);
    }
    (void)PlayVisualClip("activate", false);
    if (m_onScript != -1)
    {
        ScriptManager::s_inst.StartScript(m_onScript, GetId(), false);
    }
    m_pressed = true;
}

void TriggerPlate::Release()
{
    ZellSoundManager* sounds = ZellSoundManager::GetInstance();
    if (Row() != nullptr && sounds != nullptr)
    {
        (void)sounds->Play3D(GetSoundOff(), m_position.toVector(), false, 1, -1.0f, -1.0f);
    }
    (void)PlayVisualClip("deactivate", false);
    if (m_offScript != -1)
    {
        ScriptManager::s_inst.StartScript(m_offScript, GetId(), false);
    }
    m_pressed = false;
}
