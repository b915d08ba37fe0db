// Trigger zones decide who is inside by comparing bounding boxes each update. The enter and exit
// steps run in the same update when a zone is entered and left at once; the partial step of a
// game of several players runs after them, so players arriving together get the all-players
// script first and then the partial one.
#include "Game/Objects/Triggers/TriggerZone.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Data/Text/StringManager.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Doors/Door.h"
#include "Game/Scripts/ScriptManager.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"

#include "Netlink/COnline.h"
#include "quire/as_value.h"

namespace
{

int ScriptId(const std::string& name)
{
    return name.empty() ? -1 : ScriptManager::s_inst.GetIDFromName(name.c_str(), false);
}

/// Starts script unless it is absent or already running.
void StartUnlessRunning(int script, int objectId)
{
    if (script != -1 && !ScriptManager::s_inst.IsScriptRunning(script))
    {
        ScriptManager::s_inst.StartScript(script, objectId, false);
    }
}

Character* LocalCharacter()
{
    return LocalPlayerCharacter(Singleton<Application>::s_inst.m_playerManager, true);
}

}  // namespace

// ---- TriggerZone ----

TriggerZone::~TriggerZone()
{
    HideMarker();
}

void TriggerZone::DeclareProperties()
{
    Trigger::DeclareProperties();
    AddProperty("scope", m_scope, -1);
    AddProperty("triggertype", m_triggerType, -1);
    AddProperty("cineID", m_cineId, -1);
    AddProperty("script", m_enterScriptName, std::string());
    AddProperty("script_move_out", m_exitScriptName, std::string());
    AddProperty("script_all_player", m_allPlayersScriptName, std::string());
    AddProperty("script_all_player_move_out", m_allPlayersExitScriptName, std::string());
    AddProperty("effect_one_player", m_markerName, std::string());
    AddProperty("is_door_closed", m_doorName, std::string());
}

void TriggerZone::InitPost()
{
    Trigger::InitPost();
    m_enterScript = ScriptId(m_enterScriptName);
    m_exitScript = ScriptId(m_exitScriptName);
    m_allPlayersScript = ScriptId(m_allPlayersScriptName);
    m_allPlayersExitScript = ScriptId(m_allPlayersExitScriptName);
    m_markerEffect =
        m_markerName.empty()
            ? -1
            : Arrays::GetMemberIDByString<Arrays::AnimatedEffectTable>(m_markerName.c_str());
    m_delayTimer = m_triggerDelay;
    m_door = ObjectHandle();
    if (ObjectManager* manager = ObjectManager::GetInstance(); manager && !m_doorName.empty())
    {
        const ObjectHandle door =
            manager->GetObjectByName(m_doorName.c_str(), m_moduleIndex, false);
        const ObjectBase* object = door.GetObject();
        if (object != nullptr && object->GetType() == GO_DOOR)
        {
            m_door = door;
        }
    }
    m_localScript = m_allPlayersScript == -1 && m_allPlayersExitScript == -1 &&
                    m_enterScript >= 0 && ScriptManager::s_inst.IsScriptLocal(m_enterScript);
}

void TriggerZone::setUpdating(bool updating)
{
    Trigger::setUpdating(updating);
    if (!updating)
    {
        m_inside = false;
    }
}

void TriggerZone::Update()
{
    const Character* local = LocalCharacter();
    if (local != nullptr && local->m_isScripted)
    {
        return;
    }
    if (const ObjectBase* door = m_door.GetObject(); door != nullptr)
    {
        const int state = static_cast<const Door*>(door)->GetState();
        if (state == Door::DOOR_OPEN || state == Door::DOOR_OPENING)
        {
            return;
        }
    }
    if (!CanActivate() || !MeetCondition())
    {
        // The cool-down must run out while it is what keeps the zone from firing; the trigger's
        // update below, which runs it otherwise, is not reached from here.
        UpdateTimer();
        return;
    }
    if (GetOnline()->m_isOnlineGame && IsRemotelyUpdated())
    {
        return;
    }
    Trigger::Update();
    const PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    const int n = GetNumPlayerActivating();
    const int everyone = players != nullptr ? players->GetNumPlayers() : 0;
    m_playersActivating = n;
    const bool allPlayers = m_allPlayersScript != -1;
    bool enter = allPlayers ? n == everyone : n > 0;
    bool empty = n == 0;
    const int enterScript = allPlayers ? m_allPlayersScript : m_enterScript;
    const int exitScript = m_allPlayersExitScript != -1 ? m_allPlayersExitScript : m_exitScript;
    if (m_localScript)
    {
        enter = enter && local != nullptr && IsTouching(local);
        empty = local != nullptr && !IsTouching(local);
    }
    if (enter && !m_inside)
    {
        m_inside = true;
        StartUnlessRunning(enterScript, GetId());
        m_delayTimer = m_triggerDelay;
        HideMarker();
        if (exitScript == -1)
        {
            Activate();
        }
    }
    if (m_inside && empty)
    {
        m_inside = false;
        if (exitScript != -1)
        {
            StartUnlessRunning(exitScript, GetId());
            Activate();
        }
    }
    if (everyone > 1 && !m_localScript && allPlayers && m_enterScript != -1)
    {
        if (!m_partial && n > 0)
        {
            StartUnlessRunning(m_enterScript, GetId());
            m_partial = true;
            ShowMarker();
        }
        else if (m_partial && n == 0)
        {
            m_partial = false;
            StartUnlessRunning(m_exitScript, GetId());
            HideMarker();
        }
    }
}

void TriggerZone::ShowMarker()
{
    if (m_markerEffect == -1)
    {
        return;
    }
    if (m_marker != nullptr)
    {
        ReportAssertFailure("m_effectOnePlayerFX == 0", __FILE__, __LINE__);
        return;
    }
    // The marker loops on the zone, shown, until it is dropped.
    m_marker = Singleton<VisualFXManager>::s_inst.GrabAnimFX(m_markerEffect, this);
}

void TriggerZone::HideMarker()
{
    // Dropping detaches and hides it.
    Singleton<VisualFXManager>::s_inst.DropAnimatedFX(m_marker);
}

// ---- TriggerZoneExitLevel ----

void TriggerZoneExitLevel::DeclareProperties()
{
    TriggerZone::DeclareProperties();
    AddProperty("levelID", m_levelId, -1);
    AddProperty("levelName", m_levelName, std::string());
    AddProperty("entrypointID", m_entryPoint, -1);
    AddProperty("maploc", m_mapLocation, -1);
    AddProperty("question", m_question, -1);
    AddProperty("fasttravel", m_fastTravelId, std::string());
}

void TriggerZoneExitLevel::InitPost()
{
    TriggerZone::InitPost();
    if (!m_levelName.empty())
    {
        m_targetLevel = Arrays::GetMemberIDByString<Arrays::LevelList>(m_levelName.c_str());
    }
}

void TriggerZoneExitLevel::Update()
{
    if (GetIdleSound() >= 0)
    {
        UpdateIdleSound();
    }
    if (!GetOnline()->m_isOnlineGame || !IsRemotelyUpdated())
    {
        m_playersActivating = GetNumPlayerActivating();
    }
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    if (level != nullptr && !level->m_isLoaded)
    {
        return;
    }
    Character* local = LocalCharacter();
    const PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    if (local != nullptr)
    {
        if (m_playersActivating != 0 && !m_destinationUnlocked)
        {
            local->SG_SetFastTravelIdUnlocked(m_fastTravelId, true, -1);
            m_destinationUnlocked = true;
        }
        if (IsTouching(local) && players != nullptr && players->IsLocalPlayerHosting() &&
            MeetCondition())
        {
            RequireOnlineUpdate();
            if (m_targetLevel != -1 && !m_promptShown)
            {
                DisplayFastTravel(true);
                m_promptShown = true;
            }
            return;
        }
    }
    if (m_promptShown)
    {
        DisplayFastTravel(false);
        m_promptShown = false;
    }
}

void TriggerZoneExitLevel::DisplayFastTravel(bool show)
{
    const Structs::LevelDeclaration* row = Arrays::RowAt<Arrays::LevelList>(m_targetLevel);
    StringManager* strings = Singleton<Application>::s_inst.m_stringManager;
    const char* localName =
        row != nullptr && strings != nullptr ? strings->getString(row->LevelName) : nullptr;
    MenuManager* menus = MenuManager::GetInstance();
    if (menus == nullptr)
    {
        return;
    }
    const quire::as_value args[] = {
        quire::as_value(show), quire::as_value(localName != nullptr ? localName : ""),
        quire::as_value(m_levelName.c_str()), quire::as_value(m_entryPoint)};
    menus->InvokeHUDCallback("DisplayFastTravel", args, 4);
}
