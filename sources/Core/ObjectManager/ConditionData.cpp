#include "Core/ObjectManager/ConditionData.h"

#include "Data/PyData/PyDataTables.h"
#include "Game/Quests/ConditionList.h"
#include "Utils/memory/CustomAlloc.h"

ConditionData::ConditionData() = default;

ConditionData::~ConditionData() = default;

void ConditionData::Init()
{
    if (m_name.empty() || m_name == "Invalid")
    {
        return;
    }
    const std::int32_t row = Arrays::GetMemberIDByString<Arrays::v2Conditions>(m_name.c_str());
    if (row < 0 || Arrays::v2Conditions::members == nullptr)
    {
        return;
    }
    const Structs::v2CondAnd& conditions = Arrays::v2Conditions::members[row];
    auto* list = new (MEMORY_HINT_DEFAULT) ConditionList();
    (void)list->AssignPyData(conditions.Conds, conditions.CondsSize, m_name.c_str());
    SetList(list);
}

void ConditionData::SetList(ConditionList* list)
{
    m_list.reset(list);
}
