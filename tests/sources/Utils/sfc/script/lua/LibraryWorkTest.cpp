// The library functions that charge their work to the run: with the budget to spare they give
// what Lua's own give, errors (named after the function, at the script's line) included.
#include "Utils/sfc/script/lua/LibraryWork.h"

#include "LuaReference.h"

#include <gtest/gtest.h>

namespace
{

using LuaLibraryWorkTest = testing_support::LuaReferenceTest;

TEST_F(LuaLibraryWorkTest, EveryChargedFunctionGivesWhatLuasOwnGives)
{
    const char* expressions[] = {
        "string.rep('ab', 3)",
        "string.rep('ab', 0)",
        "string.rep('ab', -2)",
        "string.rep()",
        "string.format('%d-%s-%5.1f', 7, 'x', 2.5)",
        "string.format('%y', 1)",
        "string.upper('aBc')",
        "string.lower('aBc')",
        "string.reverse('abc')",
        "string.sub('hello', 2, -2)",
        "string.sub()",
        "(function() local t = {1, 2, 3} table.insert(t, 1, 0) table.insert(t, 9) "
        "return table.concat(t, ',') end)()",
        "table.insert(1, 2)",
        "(function() local t = {1, 2, 3} return table.remove(t, 1), table.remove(t), #t end)()",
        "(function() local t = {3, 1, 2} table.sort(t) return table.concat(t, ',') end)()",
        "(function() local t = {3, 1, 2} table.sort(t, function(a, b) return a > b end) "
        "return table.concat(t, ',') end)()",
        "table.sort(nil)",
        "table.concat({1, 2, 3}, ',', 2)",
        "table.concat({1, 2, 3}, ',', 3, 2)",
        "table.concat({{}})",
        "table.maxn({1, 2, [10] = 3, x = 4, [-5] = 1})",
        "table.maxn({})",
        "table.maxn(5)",
        "collectgarbage('count') > 0",
        "collectgarbage()",
        "collectgarbage('step')",
        "collectgarbage('bogus')",
    };
    for (const char* expression : expressions)
    {
        ExpectAsLua(expression);
    }
}

}  // namespace
