#pragma once

#include "Game/Quests/Objective.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Character;
class IStreamBase;

/// The objectives of a quest, or the triggers of a game event, in record order; every
/// operation goes over them in that order. Main thread only.
class ObjectiveList
{
public:
    ObjectiveList() = default;
    ObjectiveList(const ObjectiveList&) = delete;
    ObjectiveList& operator=(const ObjectiveList&) = delete;

    /// One objective per record (records not owned, they live with the table). False, with
    /// the list empty and one log line naming owner, when a record's kind is unknown.
    [[nodiscard]] bool AssignPyData(const Structs::v2QuestObjectiveStub* records,
                                    std::uint32_t count, const char* owner);
    void SetOwner(Character* owner);
    /// True when every objective is complete (or valid); true for an empty list.
    bool Eval() const;
    bool IsValid() const;
    void InvalidateCompile();
    void Compile();
    void Register();
    void Unregister();
    void InstallObjectiveMarkers(int priority, int questState);
    void RemoveObjectiveMarkers();
    void _resetData();
    void _saveData(IStreamBase* stream) const;
    void _loadData(IStreamBase* stream);
    /// Bytes _saveData writes.
    std::uint32_t GetSavedSize() const;
    /// The non-empty descriptions joined with "\n".
    std::string GetDesc() const;
    /// The non-empty descriptions joined with "\n", each of an objective whose goal is known
    /// (above 0) followed by how far it is, "Skeletons destroyed: 2/5". countedOnly leaves out
    /// the lines without a count.
    std::string GetProgress(bool countedOnly) const;
    std::size_t size() const { return m_objectives.size(); }
    Objective* at(std::size_t index) const { return m_objectives[index].get(); }

private:
    std::vector<std::unique_ptr<Objective>> m_objectives;
};
