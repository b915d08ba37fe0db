#pragma once

#include <vector>

class CRoomAttributes;

/// Integer conditions a room must meet to be listed; at most one per attribute.
class CRoomSearchFilter
{
public:
    /// Comparisons; the room's value is the left operand.
    enum ROOM_SEARCH_OPERATOR : int
    {
        OPERATOR_EQUAL = 0,
        OPERATOR_NOT_EQUAL = 1,
        OPERATOR_LESS = 2,
        OPERATOR_LESS_EQUAL = 3,
        OPERATOR_GREATER = 4,
        OPERATOR_GREATER_EQUAL = 5,
    };
    struct tSearchFilterInt
    {
        int attribute;
        int op;
        int value;
    };

    CRoomSearchFilter() = default;
    CRoomSearchFilter(const CRoomSearchFilter&) = default;
    CRoomSearchFilter& operator=(const CRoomSearchFilter&) = default;
    virtual ~CRoomSearchFilter() = default;

    virtual void Clear() { m_conditions.clear(); }
    /// Replaces any condition on the attribute by this one, tested last.
    void SetSearchAttributeInt(int attribute, int op, int value);
    void EraseSearchAttributeInt(int attribute);
    /// Every condition holds on an active attribute; an empty filter accepts every room.
    [[nodiscard]] bool TestRoomAttributes(const CRoomAttributes& attributes) const;

private:
    std::vector<tSearchFilterInt> m_conditions;
};
