#pragma once

#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Objects/Traps/TriggerTrap.h"

/// The rows of the three trap tables, read alike: each kind of trap names its table.
namespace TrapRows
{

template <class Table>
int Find(const char* name)
{
    return Arrays::GetMemberIDByString<Table>(name);
}

/// The member name of row, or null for a row outside the table or a table without names.
template <class Table>
const char* Name(int row)
{
    return Arrays::RowAt<Table>(row) != nullptr && Table::m_memberNames != nullptr
               ? Table::m_memberNames[row]
               : nullptr;
}

/// The values of row (delay 0 for a table without one); false for a row outside the table.
template <class Table>
bool Read(int row, TriggerTrap::RowValues& values)
{
    const auto* trap = Arrays::RowAt<Table>(row);
    if (trap == nullptr)
    {
        return false;
    }
    int delay = 0;
    if constexpr (requires { trap->Delay; })
    {
        delay = trap->Delay;
    }
    values = {trap->Damage, trap->HurtChance, trap->Sound, trap->Visual, delay, trap->Script};
    return true;
}

}  // namespace TrapRows
