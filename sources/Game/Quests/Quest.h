#pragma once

#include "Game/Quests/ConditionList.h"
#include "Game/Quests/ObjectiveList.h"
#include "Game/Quests/RewardList.h"

#include <cstdint>
#include <memory>
#include <string>

class Character;
class IStreamBase;

namespace Structs
{
class v2Quest;
}  // namespace Structs

/// The level-script id of a reference "file.script" (the part after the first '.'), looked up
/// among the level's own scripts; -1 for null, "", a reference without '.' or an unknown name.
int TempHackScriptIDAreStrings(const char* reference);

/// One row of the quest table brought to life for one player and one difficulty: a machine of
/// fourteen states around its acceptance objective, its objectives and its end objective, each
/// transitional state starting one level script of the row and waiting for it. Owned by the
/// player's QuestSavegame; main thread only.
class Quest
{
public:
    enum State
    {
        Locked = 0,
        PostLocked,
        PreAvailable,
        Available,
        PostAvailable,
        PreActive,
        Active,
        PostActive,
        PreCompleted,
        Completed,
        PostCompleted,
        PreClosed,
        Closed,
        PostClosed
    };
    static constexpr int STATE_COUNT = 14;
    /// Script slots, the members of the row's Scripts in order.
    enum Slot
    {
        OnActive = 0,
        OnAvailable,
        OnClosed,
        OnComplete,
        OnFailed,
        OnPostActive,
        OnPostAvailable,
        OnPostClosed,
        OnPostComplete,
        OnPostLocked,
        OnPreActive,
        OnPreAvailable,
        OnPreClosed,
        OnPreComplete
    };
    static constexpr int SLOT_COUNT = 14;
    /// Texts of the messages: the activation title and the no-text marker.
    static constexpr int ACTIVATION_TITLE_ID = (20 << 16) | 51;
    static constexpr int NO_TEXT_ID = (28 << 16) | 8;

    explicit Quest(int difficulty);
    Quest(const Quest&) = delete;
    Quest& operator=(const Quest&) = delete;

    /// Keeps the row (not owned) and builds the prerequisites, objectives, rewards of the
    /// difficulty and the two single objectives. False when a record of the row is refused
    /// (logged with the quest's name): the quest then stays Locked for good.
    [[nodiscard]] bool AssignPyData(const Structs::v2Quest* record);
    void SetIdentity(int id, const char* name)
    {
        m_id = id;
        m_name = name;
    }
    /// Sets the owner (not owned) and hands it to every child.
    void SetOwner(Character* owner);
    void SetOwnerToChildren();
    /// Undoes what the current state registered, then takes the row's starting state.
    void ReInit();
    /// Binds the quest to the running level: recounts the objectives, compiles pending rewards,
    /// and registers what the current state listens to.
    void Compile();
    /// One step of the state machine; several states may pass in one call.
    void Update();
    /// Leaves the current state and enters state (exit work, save, entry work); above 13 ignored.
    void SetState(int state);
    /// The level-script id of a slot; -1 when it names none or lies outside 0 to 13.
    int GetScriptIDFromID(int slot) const;
    /// Starts the slot's script when it names one.
    void ExecScript(int slot);
    /// Saves the game on entering a volatile state when one of its scripts exists.
    void HandleSaveInStateTransitonIfNeeded(int state);
    /// State (u32) and the objectives' data: acceptance, end, then the list.
    void _saveQuestData(IStreamBase* stream) const;
    void _loadQuestData(IStreamBase* stream, bool flag);
    /// Bytes _saveQuestData writes.
    std::uint32_t GetSavedSize() const;
    /// Copies another quest's progress; see QuestSavegame::Synchronize.
    void Synchronize(const Quest& other, bool closedPrimaryOnly);

    bool IsPrimary() const;
    bool IsSecondary() const;
    bool IsDebug() const;
    int GetState() const { return m_state; }
    int GetId() const { return m_id; }
    int GetAct() const { return m_act; }
    const char* GetName() const { return m_name; }
    std::uint32_t GetStateTime() const { return m_stateTime; }
    bool IsReEnter() const { return m_reEnter; }
    bool IsClosedSinceLaunch() const { return m_closedSinceLaunch; }
    bool AreRewardsPending() const { return m_rewardsPending; }
    const Structs::v2Quest* GetRecord() const { return m_record; }
    const ObjectiveList& GetObjectives() const { return m_objectives; }
    Objective* GetAcceptance() const { return m_acceptance.get(); }
    Objective* GetEnd() const { return m_end.get(); }
    const RewardList& GetRewards() const { return m_rewards; }
    /// The title and the text before and during the quest; "not specified" for the no-text id
    /// or a negative id.
    std::string GetTitle() const;
    std::string GetPreDescription() const;
    /// "not specified" when the row has no text after the quest, otherwise empty.
    std::string GetPostDescription() const;
    /// The objective text: the row's, or the objectives' descriptions when it has none.
    std::string GetObjectiveDescription() const;
    /// The objective text with how far each objective is: the objectives' descriptions with
    /// their counts when the row has no text, else the row's text and the counted lines below.
    std::string GetObjectiveProgress() const;
    /// The state's name, "unknown" outside 0 to 13.
    const char* DBG_GetCurrentStateName() const;
    /// The next state, PostClosed wrapping to Locked (developer console).
    void DBG_IncState() { SetState((m_state + 1) % STATE_COUNT); }

    /// Whether a quest saves on entering state and enters it again after a load.
    static bool IsVolatileState(int state);

private:
    /// Whether the slot's script is done: none, or not running.
    bool IsSlotDone(int slot) const;
    void UpdatePreActive();
    void UpdateCompleted();
    void ExitState(int state);
    void EnterState(int state, int oldState);

    int m_state = -1;
    std::uint32_t m_stateTime = 0;
    int m_id = -1;
    int m_act = 1;
    int m_difficulty;
    const char* m_name = nullptr;
    std::unique_ptr<Objective> m_acceptance;
    std::unique_ptr<Objective> m_end;
    ConditionList m_prerequisites;
    ObjectiveList m_objectives;
    RewardList m_rewards;
    bool m_rewardsPending = true;
    bool m_closedSinceLaunch = false;
    Character* m_owner = nullptr;
    bool m_reEnter = false;
    const Structs::v2Quest* m_record = nullptr;
};
