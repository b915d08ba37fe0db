#pragma once

#include "Core/EventManager/IEventReceiver.h"
#include "Utils/Point3D.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Character;
class IStreamBase;
class QuestEvent;

namespace Structs
{
class v2QuestObjectiveStub;
}  // namespace Structs

/// One thing a player must do, made from an objective record of the design data: most kinds
/// count the quest events of their number on the running level. Completing starts the record's
/// OnComplete level script once. Owned by its quest or game event; main thread only.
class Objective
{
public:
    /// Kinds run from 0 to KIND_COUNT - 1; KIND_COUNT also marks "no record yet".
    static constexpr int KIND_COUNT = 13;
    static constexpr int KIND_TALK_TO_NPC = 5;
    static constexpr int KIND_AUTOMATIC = 6;

    Objective() = default;
    virtual ~Objective() = default;
    Objective(const Objective&) = delete;
    Objective& operator=(const Objective&) = delete;

    /// Finds the targets in the running level, recounts and sets valid; the base does nothing.
    virtual void Compile() {}
    /// Places or removes the objective's marker (only the talk kind has one).
    virtual void InstallObjectiveMarker(int priority, int questState);
    virtual void RemoveObjectiveMarker() {}
    /// Starts and stops listening to the level's quest events.
    virtual void Register() = 0;
    virtual void Unregister() = 0;
    /// The map positions of what is still to be done: the kill and clear kinds renew the list
    /// with the nearest living targets still wanted (none once enough are down), the zone kind
    /// with the zone to reach; the other kinds leave it unchanged.
    virtual void GetPositions(std::vector<Point3D<float>>& positions) const { (void)positions; }
    /// The description text, empty when the record has none.
    std::string GetDesc() const;
    /// Saved data: the complete flag (1 byte); counted kinds add their count (u32).
    virtual void _saveData(IStreamBase* stream) const;
    virtual void _loadData(IStreamBase* stream);
    virtual void _resetData() { m_complete = false; }
    /// Bytes _saveData writes.
    virtual std::uint32_t GetSavedSize() const { return 1; }
    /// The count the objective completes at; 1 for kinds that do not count.
    virtual std::int32_t GetGoal() const { return 1; }
    virtual std::int32_t GetCount() const { return m_complete ? 1 : 0; }

    /// Valid and complete become false.
    void InvalidateCompile()
    {
        m_valid = false;
        m_complete = false;
    }
    /// Sets complete and, the first time, starts the OnComplete script.
    void Complete();
    bool IsComplete() const { return m_complete; }
    bool IsValid() const { return m_valid; }
    int GetKind() const { return m_kind; }
    const Structs::v2QuestObjectiveStub* GetRecord() const { return m_record; }
    void SetRecord(int kind, const Structs::v2QuestObjectiveStub* record)
    {
        m_kind = kind;
        m_record = record;
    }
    /// The quest's owner (not owned); null for game-event triggers.
    void SetOwner(Character* owner) { m_owner = owner; }
    Character* GetOwner() const { return m_owner; }

protected:
    int m_kind = KIND_COUNT;
    bool m_valid = false;
    const Structs::v2QuestObjectiveStub* m_record = nullptr;
    Character* m_owner = nullptr;
    bool m_complete = false;
};

/// An objective that listens to the level's quest events of its kind between Register and
/// Unregister. In an online game an event it counted here is sent to the other players.
class Objective_EventReceiver : public Objective, public IEventReceiver
{
public:
    ~Objective_EventReceiver() override;
    void Register() override;
    void Unregister() override;
    /// Ignores events while not valid (internal check) or complete; otherwise handleEvent, then
    /// the sending of a counted local event. Never consumes the event.
    bool onEvent(const IEvent* event, const EventManager* manager) override;
    bool IsRegistered() const { return m_registered; }

protected:
    virtual void handleEvent(const QuestEvent& event) = 0;

    bool m_registered = false;
};

/// A counting objective: complete flag and count are saved.
class Objective_SavedQty : public Objective_EventReceiver
{
public:
    void _saveData(IStreamBase* stream) const override;
    void _loadData(IStreamBase* stream) override;
    void _resetData() override;
    std::uint32_t GetSavedSize() const override { return 5; }
    std::int32_t GetCount() const override { return m_count; }

protected:
    /// The shared counting of the interaction, kill and clear kinds for a matching event: a
    /// network count raises the own count (never beyond the goal), a local event adds one and is
    /// marked counted; at the goal the objective completes and unregisters.
    void CountEvent(const QuestEvent& event);
    /// At the goal (above 0): complete and unregister.
    void CompleteWhenReached();

    std::int32_t m_count = 0;
};

/// Creates the objective of a record's kind; null, logged with owner's name, for a kind outside
/// 0 to 12. owner names the quest or game event in the log line.
std::unique_ptr<Objective> CreateObjective(const Structs::v2QuestObjectiveStub& record,
                                           const char* owner);
