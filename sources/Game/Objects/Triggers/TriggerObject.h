#pragma once

#include "Core/ObjectManager/ConditionData.h"
#include "Game/Objects/Triggers/Trigger.h"

#include <string>

namespace Structs
{
struct TriggerObject;
}

/// A lever, switch or shrine the player uses: it may start locked behind a condition list and
/// unlocks itself once the conditions hold. Using it fires the trigger, plays its row's sound,
/// starts "script" (or "scriptOff" on odd uses) and tells the quest objectives. Its design comes
/// from a row of Arrays::TriggerObjects named by "data". Main thread only.
class TriggerObject : public Trigger
{
public:
    /// Saved with the level, not static, updating.
    TriggerObject();

    /// The row, the scripts, the lock, the solid body and the sound (see the .cpp).
    void InitPost() override;
    /// Lock evaluation while locked, the end of a cool-down, the visual and a pending use.
    void Update() override;
    /// Fires: the sound, the script or script-off and the quest event. Callers ask
    /// IsInteractive first.
    void Interact(GameObject* user) override;
    bool IsInteractive(GameObject* partner) const override;
    /// The row's interaction type, -1 without a row.
    int GetInteractionType(GameObject* partner) const override;
    /// The trigger's state, then the lock derived again.
    void Deserialize(IStreamBase* stream) override;
    /// An initial update (fullUpdate) locks the object until the next update evaluates it.
    void InterpretIncomingNetStruct(bool fullUpdate) override;
    bool IsUpdatable() const override { return true; }
    bool IsZonable() const override { return true; }
    bool IsAnimated() const override { return true; }
    bool IsUnlocked() const { return m_unlocked; }

protected:
    void DeclareProperties() override;

private:
    const Structs::TriggerObject* Row() const;
    /// Unlocks when the quest state allows it and the conditions hold.
    void EvaluateLock();
    /// Whether the local player's save has not synchronised its quest state yet.
    static bool QuestStateWaiting();

    std::string m_dataName;
    int m_recordIndex = -1;
    std::string m_scriptName;
    int m_script = -1;
    std::string m_scriptOffName;
    int m_scriptOff = -1;
    ConditionData m_unlockCondition;
    bool m_unlocked = false;
};
