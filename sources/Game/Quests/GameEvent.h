#pragma once

#include "Game/Quests/ObjectiveList.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Structs
{
class v2Event;
}  // namespace Structs

/// One row of the level's event table: trigger objectives and a level script started once all
/// triggers are complete. State -1 before ReInit, 0 waiting for valid triggers, 1 waiting for
/// complete triggers, 2 done. Owned by the level's GameEventManager; main thread only.
class GameEvent
{
public:
    GameEvent() = default;
    GameEvent(const GameEvent&) = delete;
    GameEvent& operator=(const GameEvent&) = delete;

    /// Keeps the row (not owned) and builds the triggers, which have no owner. False when a
    /// trigger's kind is unknown (logged with the event's name).
    [[nodiscard]] bool AssignPyData(const Structs::v2Event* record);
    /// State 0, trigger counts and complete flags cleared.
    void ReInit();
    /// Invalidates and compiles the triggers, then registers them, also after a ReInit (a
    /// checkpoint load), so that a trigger that completed and left before hears events again
    /// once its count is cleared.
    void Compile();
    /// At most one transition: 0 to 1 once every trigger is valid, 1 to 2 once every trigger is
    /// complete, starting the event's script.
    void Update();

    int GetState() const { return m_state; }
    void SetIdentity(int index, const char* name)
    {
        m_index = index;
        m_name = name;
    }
    const ObjectiveList& GetTriggers() const { return m_triggers; }

private:
    int m_state = -1;
    int m_index = -1;
    const char* m_name = nullptr;
    ObjectiveList m_triggers;
    bool m_registered = false;
    const Structs::v2Event* m_record = nullptr;
};

/// The running level's game events, one per row of Arrays::v2Events at the row's position.
class GameEventManager
{
public:
    /// With no events yet: one per row, identified, built and reinitialised. A row whose triggers
    /// are refused keeps an event without triggers that never completes.
    void Load();
    void Compile();
    /// ReInit then Compile of every event (checkpoint load, death of every player).
    void ReInit();
    /// Once a frame after the level scripts.
    void Update();
    /// The event at position id; null outside the list. Owned by the manager.
    GameEvent* GetEventByID(int id) const;
    std::size_t size() const { return m_events.size(); }

private:
    std::vector<std::unique_ptr<GameEvent>> m_events;
};
