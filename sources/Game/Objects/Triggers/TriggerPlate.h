#pragma once

#include "Game/Objects/Triggers/Trigger.h"

#include <string>

namespace Structs
{
struct TriggerPlate;
}

/// A pressure plate: pressed while enough of the right objects stand on it (its zone body meets
/// every kind of object), released when they leave. What counts and whether it stays down come
/// from its row of Arrays::TriggerPlates; level scripts switch it on and off. Main thread only.
class TriggerPlate : public Trigger
{
public:
    explicit TriggerPlate(GO_IDS type = GO_TRIGGER_PLATE) : Trigger(type, true, false) {}

    /// No firing limit, a body for every kind of object, the row, the scripts and the active flag.
    void InitPost() override;
    /// Presses and releases the plate as its contacts cross the required count (see the .cpp).
    void Update() override;
    bool IsUpdatable() const override { return true; }
    bool IsAnimated() const override { return true; }

    /// The row answers, each -1 without a row.
    int GetDataId() const override;
    int GetVisual() const;
    int GetSoundOn() const;
    int GetSoundOff() const;
    int GetTriggerType() const;
    int GetBehavior() const;
    int GetSpecificObject() const;

    /// The contacts that count for the row's trigger type.
    int GetNumValidContactsActivating() const;
    /// Whether a liftable object whose data id is objectId is on the plate; false for -1.
    bool IsObjectActivating(int objectId) const;
    /// Set by the level-script commands that switch the plate on and off.
    void SetActive(bool active) { m_active = active; }
    bool IsActive() const { return m_active; }
    bool IsPressed() const { return m_pressed; }

protected:
    void DeclareProperties() override;

private:
    const Structs::TriggerPlate* Row() const;
    void Press();
    void Release();

    std::string m_dataName;
    int m_recordIndex = -1;
    int m_requiredCount = 1;
    std::string m_onScriptName;
    std::string m_offScriptName;
    int m_triggerTypeProperty = -1;
    int m_onScript = -1;
    int m_offScript = -1;
    int m_previousContacts = 0;
    bool m_pressed = false;
    bool m_active = false;
};
