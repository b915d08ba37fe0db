#pragma once

#include <cstdint>
#include <cstring>

/// The row of Table that stands for row at a difficulty: at 1 the next row when it is named like
/// row plus "_Hard", at 2 the row after that when it is named like row plus "_VeryHard"; row
/// itself otherwise (any other difficulty, a missing or differently named variant, no names).
template <class Table>
std::int32_t DifficultyVariant(std::int32_t row, int difficulty)
{
    if ((difficulty != 1 && difficulty != 2) || row < 0 || Table::m_memberNames == nullptr ||
        static_cast<std::uint32_t>(row + difficulty) >= Table::size)
    {
        return row;
    }
    const char* base = Table::m_memberNames[row];
    const char* variant = Table::m_memberNames[row + difficulty];
    const char* suffix = difficulty == 1 ? "_Hard" : "_VeryHard";
    const std::size_t length = base != nullptr ? std::strlen(base) : 0;
    const bool named = base != nullptr && variant != nullptr &&
                       std::strncmp(variant, base, length) == 0 &&
                       std::strcmp(variant + length, suffix) == 0;
    return named ? row + difficulty : row;
}
