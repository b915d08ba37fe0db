#pragma once

#include "Utils/sfc/script/lua/Instance.h"

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <gtest/gtest.h>

#include <string>

namespace testing_support
{

/// Runs "return <expression>" in state under pcall: its results joined by '|' through
/// tostring, or "error: " and the message.
inline std::string Evaluate(lua_State* state, const std::string& expression)
{
    const std::string chunk = "local ok, r = pcall(function() return {" + expression +
                              "} end) if not ok then return 'error: ' .. tostring(r) end "
                              "local t = {} for i = 1, table.maxn(r) do t[i] = tostring(r[i]) "
                              "end return table.concat(t, '|')";
    if (luaL_loadbuffer(state, chunk.data(), chunk.size(), "case") != 0 ||
        lua_pcall(state, 0, 1, 0) != 0)
    {
        std::string failure = std::string("not run: ") + lua_tostring(state, -1);
        lua_pop(state, 1);
        return failure;
    }
    std::string result = lua_tostring(state, -1);
    lua_pop(state, 1);
    return result;
}

/// A game state with the libraries scripts get, beside a bare state with Lua's own libraries.
class LuaReferenceTest : public ::testing::Test
{
protected:
    LuaReferenceTest() : m_reference(luaL_newstate())
    {
        luaL_openlibs(m_reference);
        m_game.includeBase();
        m_game.includeTable();
        m_game.includeString();
    }
    ~LuaReferenceTest() override { lua_close(m_reference); }

    /// Expects expression to give the same in both states.
    void ExpectAsLua(const char* expression)
    {
        EXPECT_EQ(Evaluate(m_game.getState(), expression), Evaluate(m_reference, expression))
            << expression;
    }

    sfc::script::lua::Instance m_game;
    lua_State* m_reference;
};

}  // namespace testing_support
