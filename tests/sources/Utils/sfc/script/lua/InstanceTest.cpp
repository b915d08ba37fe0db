// A Lua state's base library as scripts get it: no function that reaches files, and a
// "loadstring" that loads source text but refuses a precompiled chunk built inside the script.
#include "Utils/sfc/script/lua/Instance.h"

#include "Utils/StreamBuffer.h"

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
