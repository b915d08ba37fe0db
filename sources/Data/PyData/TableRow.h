#pragma once

#include <cstdint>

namespace Arrays
{

/// Row row of the design-data table Table, or null when row is negative, not below the table's
/// size or the table holds no rows: the check every user of a row number from data or scripts
/// makes. The row is owned by the table and valid until the table is read again or released.
template <class Table>
auto RowAt(std::int32_t row) -> decltype(Table::members)
{
    if (Table::members == nullptr || row < 0 || static_cast<std::uint32_t>(row) >= Table::size)
    {
        return nullptr;
    }
    return &Table::members[row];
}

}  // namespace Arrays
