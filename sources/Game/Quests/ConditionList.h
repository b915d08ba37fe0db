#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Structs
{
class v2ConditionStub;
}  // namespace Structs

/// One condition made from a condition record: it only reads game state (a quest of the local
/// player, the running level, a game event of the level). Owned by its list.
class Condition
{
public:
    /// Kinds run from 0 to KIND_COUNT - 1.
    static constexpr int KIND_COUNT = 7;

    explicit Condition(const Structs::v2ConditionStub& record) : m_record(record) {}
    virtual ~Condition() = default;
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    virtual bool Eval() const = 0;

protected:
    const Structs::v2ConditionStub& m_record;
};

/// Creates the condition of a record's kind; null, logged with owner's name, for a kind outside
/// 0 to 6 or a quest-state operand outside the fourteen states.
std::unique_ptr<Condition> CreateCondition(const Structs::v2ConditionStub& record,
                                           const char* owner);

/// The conditions of a quest's prerequisites or of a condition set, all of which must hold.
/// Main thread only.
class ConditionList
{
public:
    ConditionList() = default;
    virtual ~ConditionList();
    ConditionList(const ConditionList&) = delete;
    ConditionList& operator=(const ConditionList&) = delete;

    /// One condition per record (records not owned, they live with the table). False when a
    /// record is refused (logged naming owner): the list then never holds.
    [[nodiscard]] bool AssignPyData(const Structs::v2ConditionStub* conditions, std::uint32_t count,
                                    const char* owner);
    /// True when every condition holds, evaluated in order up to the first that does not; true
    /// for an empty list, false for a list whose records were refused.
    virtual bool Eval() const;
    std::uint32_t GetCount() const { return m_count; }

private:
    std::vector<std::unique_ptr<Condition>> m_conditions;
    std::uint32_t m_count = 0;
    bool m_refused = false;
};
