#include "Utils/sfc/script/lua/LibraryWork.h"

#include "Utils/sfc/script/lua/RunBudget.h"
#include "Utils/sfc/script/lua/StringPatterns.h"

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>

// Each wrapper charges an upper bound of the loop its library function runs, then runs the
// library's own function (its first upvalue, which uses no upvalues of its own); a charge that
// spends the run's budget raises its error before the loop starts. The functions that build strings
// are charged the bytes they built once they return.

namespace sfc::script::lua
{

namespace
{

/// The empty iterations of string.rep that cost one step.
constexpr std::uint64_t REPEATS_PER_STEP = 8;
/// The entries table.maxn walks between two charges.
constexpr std::uint64_t ENTRIES_PER_CHARGE = 1024;
/// Bytes in a kilobyte, collectgarbage's unit.
constexpr std::uint64_t KILOBYTE = 1024;

/// Runs the library's function in the wrapper's own call, so its errors name the function and
/// the script's line as they would without the wrapper.
int CallLibraryFunction(lua_State* state)
{
    const lua_CFunction function = lua_tocfunction(state, lua_upvalueindex(1));
    return function(state);
}

/// Calls the library's function, then charges the bytes of the strings it built: a result equal
/// to a string the state already holds is not allocated again, so the allocator never sees that
/// copy.
int BuildingCall(lua_State* state)
{
    const int results = CallLibraryFunction(state);
    std::uint64_t bytes = 0;
    for (int i = lua_gettop(state) - results + 1; i <= lua_gettop(state); ++i)
    {
        if (lua_type(state, i) == LUA_TSTRING)
        {
            bytes += lua_objlen(state, i);
        }
    }
    RunBudget::Charge(state, bytes / RunBudget::BYTES_PER_STEP);
    return results;
}

/// The length of the table argument 1.
std::uint64_t TableLength(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TTABLE);
    return lua_objlen(state, 1);
}

int Rep(lua_State* state)
{
    luaL_checkstring(state, 1);
    const lua_Integer count = luaL_checkinteger(state, 2);
    if (count > 0)
    {
        // An empty text repeated copies nothing, so the allocator counts none of the loop.
        RunBudget::Charge(state, static_cast<std::uint64_t>(count) / REPEATS_PER_STEP + 1);
    }
    return BuildingCall(state);
}

int ShiftingCall(lua_State* state)
{
    RunBudget::Charge(state, TableLength(state) + 1);
    return CallLibraryFunction(state);
}

int Sort(lua_State* state)
{
    const std::uint64_t length = TableLength(state);
    RunBudget::Charge(state, length * static_cast<std::uint64_t>(std::bit_width(length)) + 1);
    return CallLibraryFunction(state);
}

int Concat(lua_State* state)
{
    const std::uint64_t length = TableLength(state);
    const lua_Integer first = luaL_optinteger(state, 3, 1);
    const lua_Integer last = luaL_optinteger(state, 4, static_cast<lua_Integer>(length));
    if (last >= first)
    {
        RunBudget::Charge(state, static_cast<std::uint64_t>(last - first) + 1);
    }
    return BuildingCall(state);
}

/// table.maxn: the largest positive number key of the table, 0 for none; charged as it walks.
int Maxn(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TTABLE);
    lua_Number largest = 0;
    std::uint64_t walked = 0;
    lua_pushnil(state);
    while (lua_next(state, 1) != 0)
    {
        lua_pop(state, 1);
        if (lua_type(state, -1) == LUA_TNUMBER && lua_tonumber(state, -1) > largest)
        {
            largest = lua_tonumber(state, -1);
        }
        if (++walked % ENTRIES_PER_CHARGE == 0)
        {
            RunBudget::Charge(state, ENTRIES_PER_CHARGE);
        }
    }
    lua_pushnumber(state, largest);
    return 1;
}

int CollectGarbage(lua_State* state)
{
    const char* option = luaL_optstring(state, 1, "collect");
    if (std::strcmp(option, "collect") == 0 || std::strcmp(option, "step") == 0)
    {
        const auto heapBytes = static_cast<std::uint64_t>(lua_gc(state, LUA_GCCOUNT, 0)) * KILOBYTE;
        RunBudget::Charge(state, heapBytes / RunBudget::BYTES_PER_STEP + 1);
    }
    return CallLibraryFunction(state);
}

/// Replaces the field name of the table at index with function, which gets the field's former
/// value as its upvalue.
void Wrap(lua_State* state, int index, const char* name, lua_CFunction function)
{
    if (index < 0 && index > LUA_REGISTRYINDEX)
    {
        index = lua_gettop(state) + index + 1;
    }
    lua_getfield(state, index, name);
    lua_pushcclosure(state, function, 1);
    lua_setfield(state, index, name);
}

}  // namespace

void ChargeStringWork(lua_State* state)
{
    ReplacePatternFunctions(state);
    Wrap(state, -1, "rep", &Rep);
    for (const char* name : {"format", "lower", "upper", "reverse", "sub"})
    {
        Wrap(state, -1, name, &BuildingCall);
    }
}

void ChargeTableWork(lua_State* state)
{
    Wrap(state, -1, "insert", &ShiftingCall);
    Wrap(state, -1, "remove", &ShiftingCall);
    Wrap(state, -1, "sort", &Sort);
    Wrap(state, -1, "concat", &Concat);
    lua_pushcfunction(state, &Maxn);
    lua_setfield(state, -2, "maxn");
}

void ChargeBaseWork(lua_State* state)
{
    Wrap(state, LUA_GLOBALSINDEX, "collectgarbage", &CollectGarbage);
}

}  // namespace sfc::script::lua
