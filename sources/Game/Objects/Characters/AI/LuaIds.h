#pragma once

#include "Utils/sfc/script/lua/Value.h"

#include <cstdint>

/// Ids and indexes crossing into Lua travel as Lua numbers, 32-bit floats, which hold every
/// whole number up to 2^24 exactly and round larger ones onto their neighbours. Larger ids are
/// refused both ways rather than turned into another object's or timer's id.
namespace lua_ids
{

constexpr std::uint32_t EXACT_MAX = 1u << 24;

/// Whether id reaches Lua unchanged.
constexpr bool Fits(unsigned long id)
{
    return id <= EXACT_MAX;
}

/// The whole number value holds, into id: false for a value that is not a number, negative, not
/// whole, or EXACT_MAX or more (EXACT_MAX itself may be a larger id rounded down).
inline bool FromValue(const sfc::script::lua::Value* value, std::uint32_t& id)
{
    if (value == nullptr || !value->isNumber())
    {
        return false;
    }
    const float number = value->getNumber();
    if (!(number >= 0.0f && number < static_cast<float>(EXACT_MAX)) ||
        static_cast<float>(static_cast<std::uint32_t>(number)) != number)
    {
        return false;
    }
    id = static_cast<std::uint32_t>(number);
    return true;
}

}  // namespace lua_ids
