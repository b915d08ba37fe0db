#include "Game/Quests/ObjectiveList.h"

#include "Data/PyData/PyDataStructs_quests.h"
#include "Game/Quests/RecordList.h"

#include <algorithm>

bool ObjectiveList::AssignPyData(const Structs::v2QuestObjectiveStub* records, std::uint32_t count,
                                 const char* owner)
{
    return MakeFromRecords(records, count, owner, CreateObjective, m_objectives);
}

void ObjectiveList::SetOwner(Character* owner)
{
    for (const auto& objective : m_objectives)
    {
        objective->SetOwner(owner);
    }
}

bool ObjectiveList::Eval() const
{
    for (const auto& objective : m_objectives)
    {
        if (!objective->IsComplete())
        {
            return false;
        }
    }
    return true;
}

bool ObjectiveList::IsValid() const
{
    for (const auto& objective : m_objectives)
    {
        if (!objective->IsValid())
        {
            return false;
        }
    }
    return true;
}

void ObjectiveList::InvalidateCompile()
{
    for (const auto& objective : m_objectives)
    {
        objective->InvalidateCompile();
    }
}

void ObjectiveList::Compile()
{
    for (const auto& objective : m_objectives)
    {
        objective->Compile();
    }
}

void ObjectiveList::Register()
{
    for (const auto& objective : m_objectives)
    {
        objective->Register();
    }
}

void ObjectiveList::Unregister()
{
    for (const auto& objective : m_objectives)
    {
        objective->Unregister();
    }
}

void ObjectiveList::InstallObjectiveMarkers(int priority, int questState)
{
    for (const auto& objective : m_objectives)
    {
        objective->InstallObjectiveMarker(priority, questState);
    }
}

void ObjectiveList::RemoveObjectiveMarkers()
{
    for (const auto& objective : m_objectives)
    {
        objective->RemoveObjectiveMarker();
    }
}

void ObjectiveList::_resetData()
{
    for (const auto& objective : m_objectives)
    {
        objective->_resetData();
    }
}

void ObjectiveList::_saveData(IStreamBase* stream) const
{
    for (const auto& objective : m_objectives)
    {
        objective->_saveData(stream);
    }
}

void ObjectiveList::_loadData(IStreamBase* stream)
{
    for (const auto& objective : m_objectives)
    {
        objective->_loadData(stream);
    }
}

std::uint32_t ObjectiveList::GetSavedSize() const
{
    std::uint32_t bytes = 0;
    for (const auto& objective : m_objectives)
    {
        bytes += objective->GetSavedSize();
    }
    return bytes;
}

std::string ObjectiveList::GetDesc() const
{
    std::string text;
    for (const auto& objective : m_objectives)
    {
        const std::string desc = objective->GetDesc();
        if (!desc.empty())
        {
            text += text.empty() ? desc : "\n" + desc;
        }
    }
    return text;
}

std::string ObjectiveList::GetProgress(bool countedOnly) const
{
    std::string text;
    for (const auto& objective : m_objectives)
    {
        std::string line = objective->GetDesc();
        const std::int32_t goal = objective->GetGoal();
        if (line.empty() || (countedOnly && goal <= 0))
        {
            continue;
        }
        if (goal > 0)
        {
            // A count from other players never passes the goal, but a saved one is outside input.
            const std::int32_t count = std::clamp(objective->GetCount(), 0, goal);
            line += ": " + std::to_string(count) + "/" + std::to_string(goal);
        }
        text += (text.empty() ? "" : "\n") + line;
    }
    return text;
}
