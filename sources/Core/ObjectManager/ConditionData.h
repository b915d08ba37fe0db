#pragma once

#include <memory>
#include <string>

class ConditionList;

/// An object's enable or disable condition: the name of a condition-table row (bound to a level
/// file property), the list built from that row and whether it has been tested once.
class ConditionData
{
public:
    ConditionData();
    virtual ~ConditionData();
    ConditionData(const ConditionData&) = delete;
    ConditionData& operator=(const ConditionData&) = delete;

    /// Builds the list from the row named m_name; an empty name, "Invalid" or a name the table
    /// does not hold leaves no list.
    void Init();
    void SetAsTested(bool tested) { m_tested = tested; }
    bool IsTested() const { return m_tested; }
    /// The list, or null; owned by this record.
    ConditionList* GetList() const { return m_list.get(); }
    /// Replaces the list (null for none); takes ownership.
    void SetList(ConditionList* list);
    /// Not tested yet and has a list.
    bool IsPending() const { return !m_tested && m_list != nullptr; }

    std::string m_name;

private:
    std::unique_ptr<ConditionList> m_list;
    bool m_tested = false;
};
