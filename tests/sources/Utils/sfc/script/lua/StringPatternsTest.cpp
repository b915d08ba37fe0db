// The string library's pattern functions as scripts get them, held against Lua's own: each
// expression gives the same results (or the same error) in a game state and in a bare state with
// Lua's own string library, and a pattern that backtracks for ever stops at the run's budget.
#include "Utils/sfc/script/lua/StringPatterns.h"

#include "LuaReference.h"
#include "Utils/StreamBuffer.h"
#include "support/MemoryLimitedChild.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace lua = sfc::script::lua;

namespace
{

using LuaStringPatternsTest = testing_support::LuaReferenceTest;

TEST_F(LuaStringPatternsTest, EveryExpressionGivesWhatLuasOwnLibraryGives)
{
    const char* expressions[] = {
        // Plain finds, with and without the plain flag, and their starting points.
        "string.find('hello world', 'o w')",
        "string.find('a.b', '.', 1, true)",
        "string.find('hello', 'l', -2)",
        "string.find('hello', 'l', -100)",
        "string.find('hello', 'h', 10)",
        "string.find('abc', '', 10)",
        "string.find('abc', '')",
        "string.find('', '')",
        "string.find('abc', 'x')",
        // Classes, sets and anchors.
        "string.find('hello world', '(o)(r)')",
        "string.find('hello', '()ll()')",
        "string.find('hello', '^h')",
        "string.find('hello', '^e')",
        "string.find('hello', 'o$')",
        "string.find('hell$o', 'l$o')",
        "string.find('x = 42;', '%d+')",
        "string.find('  name_1 = 3', '[%a_][%w_]*')",
        "string.find('one two', '[^%s]+', 4)",
        "string.find('xxabcxx', '[a-c]+')",
        "string.find('a]b', '[]]')",
        "string.find(']]ab', '[^]]')",
        "string.find('x-y', '[a-]')",
        "string.find('a%b', '%%')",
        "string.find('a\\0b', '%z')",
        "string.find('ab\\tc', '%c')",
        "string.find('ab,c', '%p')",
        "string.find('abCd', '%u%l')",
        "string.find('zz0x1F', '%x+')",
        "string.find('AB12', '%D+')",
        "string.find('f(a(b)c)d', '%b()')",
        "string.find('f(a(b c', '%b()')",
        "string.find('THE (quick) fox', '%f[%a]%a+', 5)",
        "string.find('hello', '%f[%l]')",
        "string.find('aa', '(a)%1')",
        "string.find('abab', '(ab)%1')",
        "string.find('  x', '(a*(.)%w(%s*))')",
        "string.find('abc', 'a?b?c?d?')",
        "string.find('aaab', 'a-b')",
        "string.find('aaab', 'a+b')",
        "string.find('b', 'a*b')",
        "string.find('b', 'a+b')",
        "string.find('caaat', 'ca-t')",
        ("('abc'):find('b')"),
        // match.
        "string.match('key = value', '(%w+)%s*=%s*(%w+)')",
        "string.match('  trim me  ', '^%s*(.-)%s*$')",
        "string.match('abc', '()')",
        "string.match('abc', 'b', -1)",
        "string.match('2024-01-05', '(%d+)-(%d+)-(%d+)')",
        "string.match('hello', '.-')",
        "string.match('hello', '(h)(e)(l)(l)(o)')",
        // gmatch, whole runs of it.
        "(function() local t = {} for w in string.gmatch('one two  three', '%a+') do "
        "t[#t + 1] = w end return table.concat(t, ',') end)()",
        "(function() local t = {} for k, v in string.gmatch('a=1, b=2', '(%w+)=(%w+)') do "
        "t[#t + 1] = k .. v end return table.concat(t, ',') end)()",
        "(function() local t = {} for w in string.gmatch('baaac', 'a*') do t[#t + 1] = '<' "
        ".. w .. '>' end return table.concat(t) end)()",
        "(function() local t = {} for w in string.gmatch('^a^a', '^a') do t[#t + 1] = w end "
        "return #t end)()",
        "(function() local t = {} for p in string.gmatch('abc', '()') do t[#t + 1] = p end "
        "return table.concat(t, ',') end)()",
        // gsub with each kind of replacement.
        "string.gsub('hello world', 'o', '0')",
        "string.gsub('hello world', 'o', '0', 1)",
        "string.gsub('hello', '', '-')",
        "string.gsub('abc', '%w', '%0%0')",
        "string.gsub('abc', '(%w)', '%1-')",
        "string.gsub('abc', 'b', '%%')",
        "string.gsub('abc', 'b', '%x')",
        "string.gsub('hello world', '%w+', {hello = 'HI', world = false})",
        "string.gsub('hello world', '(%w+) (%w+)', '%2 %1')",
        "string.gsub('abc', '%w', function(c) return c:upper() .. '.' end)",
        "string.gsub('abc', '%w', function(c) if c == 'b' then return nil end return 1 end)",
        "string.gsub('abc', '^a', 'x')",
        "string.gsub('aaa', '^a', 'x')",
        "string.gsub('abc', '$', '!')",
        "string.gsub('a,b,,c', ',', ';', 2)",
        "string.gsub('x', 'x', 5)",
        "string.gsub('abc', '()', '%1')",
        // Malformed patterns and bad replacements give Lua's own messages.
        "string.find('a', '%')",
        "string.find('a', '[a')",
        "string.find('a', '[^')",
        "string.find('a', '(()')",
        "string.find('a', 'a)')",
        "string.find('a', '%b')",
        "string.find('a', '%fx')",
        "string.find('aa', '%1')",
        "string.find('a', '(a%1)')",
        "string.find('a', '(' .. string.rep('()', 32) .. ')')",
        "string.gsub('abc', '%w', '%2')",
        "string.gsub('abc', '%w', {a = {}})",
        "string.gsub('abc', '%w', true)",
        "string.gmatch(nil, 'a')",
    };
    for (const char* expression : expressions)
    {
        ExpectAsLua(expression);
    }
}

TEST_F(LuaStringPatternsTest, ABacktrackingPatternStopsAtTheRunsBudget)
{
    struct Case
    {
        const char* what;
        const char* source;
    };
    const Case cases[] = {
        {"find", "string.find(string.rep('a', 3000), string.rep('a*', 20) .. 'b')"},
        {"match", "string.match(string.rep('a', 3000), string.rep('a-', 20) .. 'b')"},
        {"gsub", "string.gsub(string.rep('a', 300), string.rep('a?', 30) .. 'b', '')"},
        {"gmatch",
         "for w in string.gmatch(string.rep('a', 3000), string.rep('(a*)', 8) .. 'b')"
         " do end"},
        {"a caught stop retried",
         "while true do pcall(string.find, string.rep('a', 3000), "
         "string.rep('a*', 20) .. 'b') end"},
    };
    for (const Case& c : cases)
    {
        // In a child bounded in memory and time: a match that is not stopped would never end.
        const std::string seen = testing_support::RunCaseInChild(
            64u << 20,
            [this, &c]
            {
                StreamBuffer chunk;
                static_cast<void>(
                    chunk.write(c.source, static_cast<std::uint32_t>(std::strlen(c.source))));
                // The state runs on after the stop.
                return m_game.loadFile(chunk).m_message + "\n" +
                       testing_support::Evaluate(m_game.getState(), "string.find('abc', 'b+')");
            },
            30);
        EXPECT_NE(seen.find("instruction budget of 20000000 spent\n2|2"), std::string::npos)
            << c.what << ": " << seen;
    }
}

}  // namespace
