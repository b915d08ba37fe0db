#include "Game/Objects/Triggers/TriggerObject.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Data/PyData/WorldObjectRows.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Level/Level.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/ObjectsSub/Physical/PODecor.h"
#include "Game/Quests/ConditionList.h"
#include "Game/Quests/QuestEvents.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/Scripts/ScriptManager.h"
#include "Utils/Assert.h"

#include <memory>

TriggerObject::TriggerObject() : Trigger(GO_OTHER, false, true)
{
    m_levelSave = true;
    m_static = false;
    m_updating = true;
}

void TriggerObject::DeclareProperties()
{
    Trigger::DeclareProperties();
    AddProperty("data", m_dataName, std::string());
    AddProperty("script", m_scriptName, std::string());
    AddProperty("scriptOff", m_scriptOffName, std::string());
    AddProperty("unlock_cond", m_unlockCondition.m_name, std::string());
}

const Structs::TriggerObject* TriggerObject::Row() const
{
    return Arrays::RowAt<Arrays::TriggerObjects>(m_recordIndex);
}

void TriggerObject::InitPost()
{
    if (CheckSpawnProbability() != SPAWN_KEPT)
    {
        return;
    }
    m_recordIndex = Arrays::GetMemberIDByString<Arrays::TriggerObjects>(m_dataName.c_str());
    if (const Structs::TriggerObject* row = Row())
    {
        UseVisualModel(row->Visual);
    }
    m_script = ScriptManager::s_inst.GetIDFromName(m_scriptName.c_str(), false);
    m_scriptOff = ScriptManager::s_inst.GetIDFromName(m_scriptOffName.c_str(), false);
    Trigger::InitPost();
    const std::string& lock = m_unlockCondition.m_name;
    m_unlocked = lock.empty() || lock == "Invalid";
    m_unlockCondition.Init();
    if (m_recordIndex == -1 || !MeetCondition())
    {
        SetVisible(false);
        return;
    }
    (void)PlayVisualClip(m_unlocked ? "idle" : "idlelocked", true);
    SetPhysicalObject(std::make_unique<PODecor>(Singleton<Application>::s_inst.m_physicalWorld,
                                                this, CollisionRules::DECOR),
                      false);
    if (ZellSoundManager* sounds = ZellSoundManager::GetInstance())
    {
        sounds->LoadSound(Row()->Sound);
    }
    LoadExternalScript(Row()->Script, WorldObjectRows::OBJECT_SCRIPT_FOLDER);
}

// ---- Lock ----

bool TriggerObject::QuestStateWaiting()
{
    const Character* local =
        LocalPlayerCharacter(Singleton<Application>::s_inst.m_playerManager, true);
    return local != nullptr &&
           (local->m_playerSavegame == nullptr || !local->m_playerSavegame->m_questSyncDone);
}

void TriggerObject::EvaluateLock()
{
    if (QuestStateWaiting())
    {
        return;
    }
    const ConditionList* conditions = m_unlockCondition.GetList();
    if (conditions != nullptr && !conditions->Eval())
    {
        return;
    }
    m_unlocked = true;
    (void)PlayVisualClip("unlock", false);
    m_idleSoundMuted = false;
}

// ---- Use ----

bool TriggerObject::IsInteractive(GameObject* partner) const
{
    (void)partner;
    return CanActivate() && m_unlocked;
}

int TriggerObject::GetInteractionType(GameObject* partner) const
{
    (void)partner;
    return Row() != nullptr ? Row()->InteractionType : -1;
}

void TriggerObject::Update()
{
    const int timerBefore = m_delayTimer;
    Trigger::Update();
    if (m_unlocked)
    {
        if (timerBefore > 0 && CanActivate())
        {
            (void)PlayVisualClip("idle", true);
            m_idleSoundMuted = false;
        }
    }
    else
    {
        EvaluateLock();
    }
    if (m_visualObject)
    {
        m_visualObject->SyncPosition();
        m_visualObject->SyncRotation();
        m_visualObject->SyncScaling();
    }
    if (GameObject* user = m_pendingInteractor)
    {
        m_pendingInteractor = ObjectHandle();
        Interact(user);
    }
}

void TriggerObject::Interact(GameObject* user)
{
    if (CanActivate())
    {
        // The answer matters to traps only: a lever's script cannot refuse its user.
        (void)CallExternalScript("OnTrigger", user);
    }
    Activate();
    (void)PlayVisualClip("activate", false);
    ZellSoundManager* sounds = ZellSoundManager::GetInstance();
    if (Row() != nullptr && sounds != nullptr)
    {
        (void)sounds->Play3D(Row()->Sound, m_position.toVector(), false, 1, -1.0f, -1.0f);
    }
    if (m_scriptOff != -1 && m_activationCount % 2 == 1)
    {
        ScriptManager::s_inst.StartScript(m_scriptOff, GetId(), false);
        return;
    }
    if (m_script != -1)
    {
        ScriptManager::s_inst.StartScript(m_script, GetId(), false);
    }
    if (Level* level = Singleton<Application>::s_inst.GetCurrentLevel())
    {
        level->RaiseAsync(QE_InteractWith(QuestEvent::QE_TRIGGER_ON, nullptr, GetId(), false, false,
                                          -1, m_recordIndex));
    }
    else
    {
        ReportAssertFailure("level", __FILE__, __LINE__);
    }
    m_idleSoundMuted = true;
}

// ---- Saved and replicated state ----

void TriggerObject::Deserialize(IStreamBase* stream)
{
    Trigger::Deserialize(stream);
    if (QuestStateWaiting())
    {
        m_unlocked = false;
    }
    else
    {
        EvaluateLock();
    }
    if (!m_visualObject)
    {
        return;
    }
    if (CanActivate())
    {
        (void)PlayVisualClip(m_unlocked ? "idle" : "idlelocked", true);
    }
    else if (!PlayVisualClip("idleactive", true))
    {
        // A spent object whose model has no resting clip shows its use once.
        (void)PlayVisualClip("activate", false);
    }
}

void TriggerObject::InterpretIncomingNetStruct(bool fullUpdate)
{
    Trigger::InterpretIncomingNetStruct(fullUpdate);
    if (fullUpdate)
    {
        m_unlocked = false;
    }
}
