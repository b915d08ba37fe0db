#pragma once

#include <array>
#include <cstdint>

/// The heroes' classes as rows of Arrays::CharacterTable: each base class's row is followed by
/// the rows of its two specialisations (the warrior's 263 by 264 and 265).
namespace HeroClasses
{

constexpr std::int32_t WARRIOR = 263;
constexpr std::int32_t MAGE = 290;
constexpr std::int32_t ROGUE = 325;
/// The base classes a new hero may take, in the table's order.
constexpr std::array<std::int32_t, 3> BASE_ROWS = {WARRIOR, MAGE, ROGUE};
/// The rows of one class: its base row and its specialisations'.
constexpr std::int32_t ROWS_PER_CLASS = 3;

/// The base row of the class whose row (base or specialisation) is row; -1 for any other row.
constexpr std::int32_t BaseRowOf(std::int32_t row)
{
    for (const std::int32_t base : BASE_ROWS)
    {
        if (row >= base && row < base + ROWS_PER_CLASS)
        {
            return base;
        }
    }
    return -1;
}

}  // namespace HeroClasses
