// A Lua state's base library as scripts get it: no function that reaches files, and a
// "loadstring" that loads source text but refuses a precompiled chunk built inside the script;
// and its memory budget, which credits what a script frees and collects a run that spent it.
#include "Utils/sfc/script/lua/Instance.h"

#include "Utils/StreamBuffer.h"

extern "C"
{
#include <lua.h>
}

#include <gtest/gtest.h>

#include <cstring>

namespace lua = sfc::script::lua;

TEST(LuaInstanceTest, ScriptsLoadSourceTextOnlyAndReachNoFiles)
{
    lua::Instance instance;
    instance.includeBase();
    instance.includeString();
    const char* source =
        "function Answers()\n"
        "  local compiled, refusal = loadstring(string.dump(function() return 1 end))\n"
        "  return dofile == nil and loadfile == nil and load == nil, compiled == nil, refusal,\n"
        "         loadstring('return 2 + 3')(), select(2, loadstring('return +'))\n"
        "end\n";
    StreamBuffer chunk;
    ASSERT_EQ(chunk.write(source, static_cast<std::uint32_t>(std::strlen(source))),
              std::strlen(source));
    ASSERT_EQ(instance.loadFile(chunk).m_code, 0);
    lua::ReturnValues results;
    instance.pCall("Answers", results);
    ASSERT_EQ(results.m_error.m_code, 0) << results.m_error.m_message;
    ASSERT_EQ(results.size(), 5u);
    EXPECT_TRUE(results.at(0)->getBool()) << "no file functions";
    EXPECT_TRUE(results.at(1)->getBool()) << "no precompiled chunk";
    EXPECT_STREQ(results.at(2)->getString(), "precompiled chunks load only from the bundle");
    EXPECT_STREQ(results.at(3)->getString(), "5");
    EXPECT_NE(std::strstr(results.at(4)->getString(), "unexpected symbol"), nullptr)
        << results.at(4)->getString();
}

TEST(LuaInstanceTest, FreedMemoryIsCreditedAndARunThatSpendsTheBudgetIsCollected)
{
    lua::Instance instance;
    instance.includeBase();
    instance.includeString();
    const auto run = [&instance](const char* source)
    {
        StreamBuffer chunk;
        static_cast<void>(chunk.write(source, static_cast<std::uint32_t>(std::strlen(source))));
        return instance.loadFile(chunk);
    };
    // Three times the budget taken over the run, never more than a few MiB held at once.
    const lua::Error churn =
        run("local s = string.rep('x', 1048576) "
            "for i = 1, 200 do local t = s .. i end");
    EXPECT_EQ(churn.m_code, 0) << churn.m_message;
    const lua::Error spent =
        run("local t = {} while true do t[#t + 1] = {1, 2, 3, 4, 5, 6, 7, 8} end");
    EXPECT_EQ(spent.m_message, "memory budget of 67108864 bytes spent");
    // What the spent run built is garbage, and is collected before the next run starts.
    ASSERT_EQ(run("heldKiB = collectgarbage('count')").m_code, 0);
    lua_getfield(instance.getState(), LUA_GLOBALSINDEX, "heldKiB");
    const double kib = lua_tonumber(instance.getState(), -1);
    lua_pop(instance.getState(), 1);
    EXPECT_LT(kib, 4 * 1024.0) << "KiB held after the spent run";
}
