#pragma once

#include <cstdint>

namespace Structs
{
class v2ConditionStub;
}  // namespace Structs

/// The quest conditions of one row of the condition table, all of which must hold. Until quest
/// states arrive every condition holds, so only an empty list and its count are told apart.
class ConditionList
{
public:
    ConditionList() = default;
    virtual ~ConditionList() = default;
    ConditionList(const ConditionList&) = delete;
    ConditionList& operator=(const ConditionList&) = delete;

    /// Takes the row's condition records (not owned, they live with the table) and their count.
    void AssignPyData(const Structs::v2ConditionStub* conditions, std::uint32_t count)
    {
        m_conditions = conditions;
        m_count = count;
    }
    /// True when every condition holds; true for an empty list.
    virtual bool Eval() const { return true; }
    std::uint32_t GetCount() const { return m_count; }

private:
    const Structs::v2ConditionStub* m_conditions = nullptr;
    std::uint32_t m_count = 0;
};
