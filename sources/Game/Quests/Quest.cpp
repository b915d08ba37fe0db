// The quest state machine. Around the three states in which the player acts (Available,
// Active, Completed) lie transitional states, each starting one level script of the row and
// waiting for it; a missing script never blocks. Entering a volatile state saves the game, so
// that a quest loaded in one enters it again (its scripts and markers) at its next update.
#include "Game/Quests/Quest.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataStructs_quests.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuMessageManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Quests/QuestSupport.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/Scripts/ScriptManager.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"
#include "Utils/StreamReader.h"

#include <cstring>
#include <utility>

namespace
{

constexpr const char* STATE_NAMES[Quest::STATE_COUNT] = {
    "Locked",        "PostLocked", "PreAvailable", "Available",    "PostAvailable",
    "PreActive",     "Active",     "PostActive",   "PreCompleted", "Completed",
    "PostCompleted", "PreClosed",  "Closed",       "PostClosed"};

/// The volatile states 2, 4, 5, 7, 8, 10 and 11 as bits over states 0 to 11.
constexpr unsigned VOLATILE_STATES = 0xDB4;

/// Message styles and actors of the two dialog messages.
constexpr int ACTIVATION_STYLE = 5;
constexpr int CLOSING_STYLE = 19;
constexpr int CLOSING_ACTOR = 1;

/// The reference text of script slot of the row's Scripts.
const char* SlotReference(const Structs::v2QuestScripts& scripts, int slot)
{
    const char* const references[Quest::SLOT_COUNT] = {
        scripts.OnActive,        scripts.OnAvailable,  scripts.OnClosed,
        scripts.OnComplete,      scripts.OnFailed,     scripts.OnPostActive,
        scripts.OnPostAvailable, scripts.OnPostClosed, scripts.OnPostComplete,
        scripts.OnPostLocked,    scripts.OnPreActive,  scripts.OnPreAvailable,
        scripts.OnPreClosed,     scripts.OnPreComplete};
    return references[slot];
}

void EnqueueDialog(const DialogMsg& message)
{
    Singleton<MenuMessageManager<DialogMsg, 1>>::s_inst.EnqueueMessage(message, 0, true);
}

}  // namespace

int TempHackScriptIDAreStrings(const char* reference)
{
    const char* dot = reference != nullptr ? std::strchr(reference, '.') : nullptr;
    return dot != nullptr ? ScriptManager::s_inst.GetIDFromName(dot + 1, false) : -1;
}

Quest::Quest(int difficulty) : m_difficulty(difficulty) {}

bool Quest::IsVolatileState(int state)
{
    return state >= 0 && state < 12 && ((VOLATILE_STATES >> state) & 1U) != 0;
}

// ---- Building ----

bool Quest::AssignPyData(const Structs::v2Quest* record)
{
    m_record = record;
    if (record == nullptr)
    {
        return false;
    }
    const char* name = m_name != nullptr ? m_name : "?";
    const Structs::v2QuestRewardStub* rewards[] = {record->Rewards, record->RewardsHard,
                                                   record->RewardsVeryHard};
    const std::uint32_t rewardCounts[] = {record->RewardsSize, record->RewardsHardSize,
                                          record->RewardsVeryHardSize};
    const bool knownDifficulty = m_difficulty >= 0 && m_difficulty < 3;
    bool accepted = m_prerequisites.AssignPyData(record->PreReqs, record->PreReqsSize, name);
    accepted =
        m_objectives.AssignPyData(record->Objectives, record->ObjectivesSize, name) && accepted;
    accepted = m_rewards.AssignPyData(knownDifficulty ? rewards[m_difficulty] : nullptr,
                                      knownDifficulty ? rewardCounts[m_difficulty] : 0, name) &&
               accepted;
    m_acceptance = CreateObjective(record->AcceptType, name);
    m_end = CreateObjective(record->EndType, name);
    accepted = accepted && m_acceptance != nullptr && m_end != nullptr;
    SetOwnerToChildren();
    m_act = record->Act;
    if (!accepted)
    {
        // A quest with a refused record is never stepped: it stays in its first state.
        m_record = nullptr;
    }
    return accepted;
}

void Quest::SetOwner(Character* owner)
{
    m_owner = owner;
    SetOwnerToChildren();
}

void Quest::SetOwnerToChildren()
{
    m_objectives.SetOwner(m_owner);
    m_rewards.SetOwner(m_owner);
    for (Objective* single : {m_acceptance.get(), m_end.get()})
    {
        if (single != nullptr)
        {
            single->SetOwner(m_owner);
        }
    }
}

void Quest::ReInit()
{
    if (m_record == nullptr)
    {
        m_state = Locked;
        return;
    }
    switch (m_state)
    {
        case PreAvailable:
            m_acceptance->RemoveObjectiveMarker();
            break;
        case Available:
            m_acceptance->Unregister();
            break;
        case PreActive:
            m_objectives.RemoveObjectiveMarkers();
            break;
        case Active:
            m_objectives.Unregister();
            break;
        case PreCompleted:
            m_end->RemoveObjectiveMarker();
            break;
        case Completed:
            m_end->Unregister();
            break;
        default:
            break;
    }
    m_state = m_record != nullptr ? m_record->State : Locked;
}

void Quest::Compile()
{
    if (m_record == nullptr)
    {
        return;
    }
    m_acceptance->InvalidateCompile();
    m_objectives.InvalidateCompile();
    m_end->InvalidateCompile();
    m_rewards.InvalidateCompile();
    m_acceptance->Compile();
    m_objectives.Compile();
    m_end->Compile();
    if (m_rewardsPending)
    {
        m_rewards.Compile();
    }
    const int priority = m_record->Priority;
    switch (m_state)
    {
        case Active:
            m_objectives.Register();
            m_objectives.InstallObjectiveMarkers(priority, Active);
            break;
        case Available:
            m_acceptance->Register();
            m_acceptance->InstallObjectiveMarker(priority, Available);
            break;
        case Completed:
            m_end->Register();
            m_end->InstallObjectiveMarker(priority, Completed);
            break;
        default:
            break;
    }
}

// ---- Scripts ----

int Quest::GetScriptIDFromID(int slot) const
{
    if (m_record == nullptr || slot < 0 || slot >= SLOT_COUNT)
    {
        return -1;
    }
    return TempHackScriptIDAreStrings(SlotReference(m_record->Scripts, slot));
}

void Quest::ExecScript(int slot)
{
    if (slot < 0)
    {
        ReportAssertFailure("scriptID >= 0", __FILE__, __LINE__);
        return;
    }
    if (slot >= SLOT_COUNT)
    {
        ReportAssertFailure("scriptID < Structs::v2QuestScripts::kSize", __FILE__, __LINE__);
        return;
    }
    const int script = GetScriptIDFromID(slot);
    if (script >= 0)
    {
        ScriptManager::s_inst.StartScript(script, -1, false);
    }
}

bool Quest::IsSlotDone(int slot) const
{
    const int script = GetScriptIDFromID(slot);
    return script < 0 || !ScriptManager::s_inst.IsScriptRunning(script);
}

// ---- State changes ----

void Quest::SetState(int state)
{
    if (state < 0 || state >= STATE_COUNT)
    {
        return;
    }
    const int oldState = m_state;
    m_state = state;
    if (state == oldState && !m_reEnter)
    {
        return;
    }
    m_stateTime = QuestSupport::FrameClockMs();
    ExitState(oldState);
    if (IsVolatileState(state))
    {
        HandleSaveInStateTransitonIfNeeded(state);
    }
    EnterState(state, oldState);
}

void Quest::ExitState(int state)
{
    if (m_record == nullptr)
    {
        return;
    }
    switch (state)
    {
        case Active:
            m_objectives.Unregister();
            break;
        case Available:
            m_acceptance->Unregister();
            break;
        case Completed:
            m_end->Unregister();
            break;
        default:
            break;
    }
}

void Quest::EnterState(int state, int oldState)
{
    if (m_record == nullptr)
    {
        return;
    }
    const int priority = m_record->Priority;
    Character* local = QuestSupport::LocalCharacter();
    switch (state)
    {
        case PostLocked:
            ExecScript(OnPostLocked);
            break;
        case PreAvailable:
            m_acceptance->InstallObjectiveMarker(priority, PreAvailable);
            ExecScript(OnPreAvailable);
            break;
        case Available:
            m_acceptance->Register();
            ExecScript(oldState == Active ? OnFailed : OnAvailable);
            break;
        case PostAvailable:
            m_acceptance->RemoveObjectiveMarker();
            ExecScript(OnPostAvailable);
            break;
        case PreActive:
            m_objectives.InstallObjectiveMarkers(priority, PreActive);
            ExecScript(OnPreActive);
            break;
        case Active:
            ExecScript(OnActive);
            m_objectives.Register();
            EnqueueDialog(
                DialogMsg(ACTIVATION_TITLE_ID, m_record->Description, ACTIVATION_STYLE, -1));
            if (local != nullptr)
            {
                local->SG_SetCurrentQuest(m_id, -1);
                if (IsPrimary())
                {
                    local->SG_SetCurrentPrimaryQuest(m_id, -1);
                }
            }
            break;
        case PostActive:
            if (local != nullptr)
            {
                local->SG_SetCurrentQuest(-1, -1);
            }
            ExecScript(OnPostActive);
            break;
        case PreCompleted:
            m_end->InstallObjectiveMarker(priority, PreCompleted);
            ExecScript(OnPreComplete);
            break;
        case Completed:
            m_end->Register();
            m_objectives.RemoveObjectiveMarkers();
            ExecScript(OnComplete);
            if (local != nullptr)
            {
                local->SG_SetCurrentAct(m_act, -1);
            }
            break;
        case PostCompleted:
            m_end->RemoveObjectiveMarker();
            ExecScript(OnPostComplete);
            break;
        case PreClosed:
            ExecScript(OnPreClosed);
            break;
        case Closed:
            ExecScript(OnClosed);
            m_rewards.CreateRewardString();
            EnqueueDialog(DialogMsg(QuestSupport::Text(m_record->Description),
                                    m_rewards.GetRewardString(), CLOSING_STYLE, CLOSING_ACTOR));
            break;
        case PostClosed:
            ExecScript(OnPostClosed);
            break;
        default:
            break;
    }
}

void Quest::HandleSaveInStateTransitonIfNeeded(int state)
{
    if (!IsVolatileState(state))
    {
        ReportAssertFailure("IsVolatileState(state)", __FILE__, __LINE__);
        return;
    }
    if (m_reEnter)
    {
        return;
    }
    // The state's own script and, for a state that leads into a waiting state, that one's.
    std::pair<int, int> slots;
    switch (state)
    {
        case PreAvailable:
            slots = {OnPreAvailable, OnAvailable};
            break;
        case PostAvailable:
            slots = {OnPostAvailable, -1};
            break;
        case PreActive:
            slots = {OnPreActive, OnActive};
            break;
        case PostActive:
            slots = {OnPostActive, -1};
            break;
        case PreCompleted:
            slots = {OnPreComplete, OnComplete};
            break;
        case PostCompleted:
            slots = {OnPostComplete, -1};
            break;
        default:
            slots = {OnPreClosed, OnClosed};
            break;
    }
    const bool anyScript = GetScriptIDFromID(slots.first) >= 0 ||
                           (slots.second >= 0 && GetScriptIDFromID(slots.second) >= 0);
    if (!anyScript)
    {
        return;
    }
    if (Level* level = QuestSupport::RunningLevel())
    {
        level->SG_BlockLevel(false);
        level->QuickSave(false);
    }
    if (Character* local = QuestSupport::LocalCharacter())
    {
        local->SG_Save();
    }
}

// ---- Stepping ----

void Quest::Update()
{
    if (m_record == nullptr)
    {
        return;
    }
    if (Character* local = QuestSupport::LocalCharacter())
    {
        const PlayerSavegame* save = local->m_playerSavegame;
        if (save == nullptr || !save->m_questSyncDone)
        {
            return;
        }
    }
    if (m_reEnter)
    {
        SetState(m_state);
        m_reEnter = false;
    }
    if (m_state == Locked && m_prerequisites.Eval())
    {
        SetState(PostLocked);
    }
    if (m_state == PostLocked && IsSlotDone(OnPostLocked))
    {
        SetState(PreAvailable);
    }
    if (m_state == PreAvailable && IsSlotDone(OnPreAvailable))
    {
        SetState(Available);
    }
    if (m_state == Available)
    {
        if (!m_prerequisites.Eval())
        {
            SetState(Locked);
        }
        else if (m_acceptance != nullptr && m_acceptance->IsComplete() && IsSlotDone(OnAvailable))
        {
            SetState(PostAvailable);
        }
    }
    if (m_state == PostAvailable && IsSlotDone(OnPostAvailable))
    {
        SetState(PreActive);
    }
    if (m_state == PreActive)
    {
        UpdatePreActive();
    }
    if (m_state == Active && m_objectives.Eval() && IsSlotDone(OnActive))
    {
        SetState(PostActive);
    }
    if (m_state == PostActive && IsSlotDone(OnPostActive))
    {
        SetState(PreCompleted);
    }
    if (m_state == PreCompleted && IsSlotDone(OnPreComplete))
    {
        SetState(Completed);
    }
    if (m_state == Completed)
    {
        UpdateCompleted();
    }
    if (m_state == PostCompleted && IsSlotDone(OnPostComplete))
    {
        SetState(PreClosed);
    }
    if (m_state == PreClosed && IsSlotDone(OnPreClosed))
    {
        m_closedSinceLaunch = true;
        SetState(Closed);
    }
    if (m_state == Closed && IsSlotDone(OnClosed))
    {
        SetState(PostClosed);
        m_closedSinceLaunch = true;
        const PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
        if (m_owner != nullptr && players != nullptr && players->IsLocalPlayer(m_owner))
        {
            m_owner->CheckForAllQuestsTrophy();
        }
    }
}

void Quest::UpdatePreActive()
{
    if (IsSlotDone(OnPreActive))
    {
        SetState(Active);
    }
}

void Quest::UpdateCompleted()
{
    if (m_end == nullptr || !m_end->IsComplete() || !IsSlotDone(OnComplete))
    {
        return;
    }
    (void)m_rewards.Give();
    m_rewardsPending = false;
    SetState(PostCompleted);
}

// ---- Saved data ----

void Quest::_saveQuestData(IStreamBase* stream) const
{
    (void)StreamReader::write(stream, static_cast<std::uint32_t>(m_state < 0 ? 0 : m_state));
    for (const Objective* single : {m_acceptance.get(), m_end.get()})
    {
        if (single != nullptr)
        {
            single->_saveData(stream);
        }
    }
    m_objectives._saveData(stream);
}

void Quest::_loadQuestData(IStreamBase* stream, bool)
{
    std::uint32_t state = 0;
    (void)StreamReader::read(stream, state);
    m_state = state < STATE_COUNT ? static_cast<int>(state) : Locked;
    for (Objective* single : {m_acceptance.get(), m_end.get()})
    {
        if (single != nullptr)
        {
            single->_loadData(stream);
        }
    }
    m_objectives._loadData(stream);
    m_reEnter = IsVolatileState(m_state);
}

std::uint32_t Quest::GetSavedSize() const
{
    std::uint32_t bytes = 4 + m_objectives.GetSavedSize();
    for (const Objective* single : {m_acceptance.get(), m_end.get()})
    {
        bytes += single != nullptr ? single->GetSavedSize() : 0;
    }
    return bytes;
}

void Quest::Synchronize(const Quest& other, bool closedPrimaryOnly)
{
    if (closedPrimaryOnly)
    {
        if (!IsPrimary() || other.m_state <= PreClosed)
        {
            return;
        }
        ReInit();
    }
    m_state = other.m_state;
    m_reEnter = other.m_reEnter;
    m_stateTime = other.m_stateTime;
    if (closedPrimaryOnly)
    {
        Compile();
    }
}

// ---- Queries ----

bool Quest::IsPrimary() const
{
    return m_record != nullptr && m_record->Priority == 0;
}

bool Quest::IsSecondary() const
{
    return m_record != nullptr && m_record->Priority == 1;
}

bool Quest::IsDebug() const
{
    return m_record != nullptr && m_record->Priority == 2;
}

namespace
{

std::string TextOrUnspecified(std::int32_t id)
{
    return id < 0 || id == Quest::NO_TEXT_ID ? "not specified" : QuestSupport::Text(id);
}

}  // namespace

std::string Quest::GetTitle() const
{
    return m_record != nullptr ? TextOrUnspecified(m_record->Name) : "not specified";
}

std::string Quest::GetPreDescription() const
{
    return m_record != nullptr ? TextOrUnspecified(m_record->Description) : "not specified";
}

std::string Quest::GetPostDescription() const
{
    return m_record == nullptr || m_record->PostDescription == NO_TEXT_ID ? "not specified" : "";
}

std::string Quest::GetObjectiveDescription() const
{
    if (m_record == nullptr || m_record->StaticObjective == NO_TEXT_ID)
    {
        return m_objectives.GetDesc();
    }
    return m_record->StaticObjective < 0 ? "not specified"
                                         : QuestSupport::Text(m_record->StaticObjective);
}

std::string Quest::GetObjectiveProgress() const
{
    if (m_record == nullptr || m_record->StaticObjective == NO_TEXT_ID)
    {
        return m_objectives.GetProgress(false);
    }
    const std::string text = GetObjectiveDescription();
    const std::string counts = m_objectives.GetProgress(true);
    return counts.empty() ? text : text + "\n" + counts;
}

const char* Quest::DBG_GetCurrentStateName() const
{
    return m_state >= 0 && m_state < STATE_COUNT ? STATE_NAMES[m_state] : "unknown";
}
