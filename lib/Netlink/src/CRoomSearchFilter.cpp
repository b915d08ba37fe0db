#include "Netlink/CRoomSearchFilter.h"

#include "Netlink/CRoomAttributes.h"

#include <algorithm>

namespace
{

bool Compare(int roomValue, int op, int value)
{
    switch (op)
    {
        case CRoomSearchFilter::OPERATOR_EQUAL:
            return roomValue == value;
        case CRoomSearchFilter::OPERATOR_NOT_EQUAL:
            return roomValue != value;
        case CRoomSearchFilter::OPERATOR_LESS:
            return roomValue < value;
        case CRoomSearchFilter::OPERATOR_LESS_EQUAL:
            return roomValue <= value;
        case CRoomSearchFilter::OPERATOR_GREATER:
            return roomValue > value;
        case CRoomSearchFilter::OPERATOR_GREATER_EQUAL:
            return roomValue >= value;
        default:
            return false;
    }
}

}  // namespace

void CRoomSearchFilter::SetSearchAttributeInt(int attribute, int op, int value)
{
    EraseSearchAttributeInt(attribute);
    m_conditions.push_back({attribute, op, value});
}

void CRoomSearchFilter::EraseSearchAttributeInt(int attribute)
{
    m_conditions.erase(std::remove_if(m_conditions.begin(), m_conditions.end(),
                                      [attribute](const tSearchFilterInt& condition)
                                      { return condition.attribute == attribute; }),
                       m_conditions.end());
}

bool CRoomSearchFilter::TestRoomAttributes(const CRoomAttributes& attributes) const
{
    return std::all_of(m_conditions.begin(), m_conditions.end(),
                       [&attributes](const tSearchFilterInt& condition)
                       {
                           return attributes.IsAttibuteActive(
                                      static_cast<tROOM_ATTRIBUTES_INT>(condition.attribute)) &&
                                  Compare(attributes.GetAttributeInt(condition.attribute),
                                          condition.op, condition.value);
                       });
}
