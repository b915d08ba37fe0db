#pragma once

#include "Game/Objects/Zones/Zone.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace ferrix::collada
{
struct STriggeredEvent;
}
namespace ferrix::scene
{
class ITimelineController;
}

/// A zone that hurts the characters inside it: it springs when a character steps in (its object
/// script may veto a victim), plays its "activate" clip, and hits every victim at most once per
/// springing through the combat formulas of characters. Visual, sound, script and damage come
/// from its row of Arrays::TriggerTraps (TimerTrap and ProjectileTrap use their own tables).
/// Placed by level files or created by a level object's script; owned by the object manager;
/// main thread only.
class TriggerTrap : public ZoneEx
{
public:
    /// The values of a trap's row that every kind reads; -1, 0 or null without a row.
    struct RowValues
    {
        int damager = -1;
        int hurtChance = 0;
        int sound = -1;
        int visual = -1;
        int delay = 0;
        const char* script = nullptr;
    };

    explicit TriggerTrap(GO_IDS type = GO_TRIGGER_TRAP);

    /// A trap of row row (damager overrides the row's damager unless -1) created at owner's
    /// position, initialised and put in owner's room; null for a null owner (asserted "owner")
    /// or when the object manager makes no trap. Named "TriggerTrap_%04u" by a per-run count.
    static GameObject* Create(GameObject* owner, int row, int damager);

    /// Spawn roll, the row and its visual, the zone body, then the clips, sound and script.
    void InitPost() override;
    /// Occupants, visual sync, the kind's rule, then the victims are hit.
    void Update() override;

    bool IsUpdatable() const override { return true; }
    bool IsAnimated() const override { return true; }
    bool IsZonable() const override { return true; }
    bool IsObstacle() const override { return true; }
    bool IsInteractive(GameObject* partner) const override
    {
        (void)partner;
        return false;
    }
    float GetObstacleRadius() const override { return 150.0f; }
    float GetObstacleStrength() const override { return 10.0f; }

    /// The row of the data name in the kind's table, searched at each call; -1 when absent.
    int GetDataId() const override;
    const char* GetScript() const { return Values().script; }
    int GetVisual() const { return Values().visual; }
    /// The damager given to Create, else the row's.
    int GetDamagerId() const;
    int GetHurtChance() const { return Values().hurtChance; }
    int GetSound() const { return Values().sound; }

    /// Springs the trap: the "activate" clip and the sound.
    virtual void Activate();
    /// The kind's per-update rule: a trigger trap springs on new victims.
    virtual void SpecificUpdate();
    /// Removes the trap after its "remove" clip (at once without one).
    void Remove();

    const char* getUDTypeName() const override { return "TriggerTrap"; }
    /// The game object's functions, then "GetOwner", "GetDamager" and "Remove".
    void createBindings(sfc::script::lua::Binder& binder) override;

    /// The object whose script created the trap, or null (none, or removed); not owned.
    GameObject* GetOwner() const { return m_owner; }
    bool IsActivated() const { return m_activated; }
    /// Whether go has been hit during the current springing.
    bool WasHit(const GameObject* go) const { return m_hitSet.count(go) != 0; }

protected:
    /// The kind's table: the index of name, the name of row, and the values of row.
    virtual int FindRow(const char* name) const;
    virtual const char* RowName(int row) const;
    virtual bool ReadRow(int row, RowValues& values) const;
    /// The values of the trap's row (all -1, 0 or null without one).
    RowValues Values() const;
    /// Creates a trap of the factory type at owner for Create; counter numbers the names.
    static GameObject* CreateKind(const char* gameType, const char* nameFormat, GO_IDS type,
                                  unsigned& counter, GameObject* owner, int row, int damager);
    /// Adds the occupants not yet hit and not vetoed by the script to the victims.
    void TransferVictims();
    /// The script's "OnTrigger" for go: only an explicit false refuses.
    bool CanTrigger(GameObject* go);
    void PlaySound() const;

    std::string m_dataName;
    int m_recordIndex = -1;
    bool m_activated = false;
    /// Occupants to be hit in this update, with their handles (a removed one is skipped).
    std::map<const GameObject*, ObjectHandle> m_victims;
    std::set<const GameObject*> m_hitSet;
    ObjectHandle m_owner;
    int m_damagerOverride = -1;
    bool m_removePending = false;
    bool m_spawnDone = false;

private:
    void DeclareProperties() override;
    static void OnClipEnd(ferrix::scene::ITimelineController* timeline, void* data);
    static void OnAnimEvent(const ferrix::collada::STriggeredEvent& event, void* data);
    static void _GetOwner(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _GetDamager(const LuaArgs& arguments, LuaResults& results, void* object);
    static void _Remove(const LuaArgs& arguments, LuaResults& results, void* object);
};
