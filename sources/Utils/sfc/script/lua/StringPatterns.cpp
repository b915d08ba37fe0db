#include "Utils/sfc/script/lua/StringPatterns.h"

#include "Utils/sfc/script/lua/PatternMatcher.h"
#include "Utils/sfc/script/lua/RunBudget.h"

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

#include <cctype>
#include <cstring>
#include <string_view>

// The functions behave as Lua 5.1's own: the same arguments, results and error messages. They
// differ in what a match may cost: every step is charged to the run, and a match that spends the
// run's budget raises the budget's error. Nothing here holds an object with a destructor while
// Lua may raise an error (which unwinds without running destructors).

namespace sfc::script::lua
{

namespace
{

/// The characters that make a pattern more than plain text.
constexpr const char* SPECIALS = "^$*+?.([%-";

std::uint64_t StepsFor(lua_State* state)
{
    const RunBudget* budget = RunBudget::Of(state);
    return budget != nullptr ? budget->stepsLeft() : RunBudget::STEPS;
}

/// Charges what matcher used; raises the budget's error, or the matcher's own, when it stopped.
void Settle(lua_State* state, const PatternMatcher& matcher, std::uint64_t& charged)
{
    RunBudget::Charge(state, matcher.stepsUsed() - charged);
    charged = matcher.stepsUsed();
    if (matcher.stepsSpent())
    {
        RunBudget::RaiseSpent(state);
    }
    if (matcher.stopped())
    {
        luaL_error(state, "%s", matcher.problem());
    }
}

/// A string argument as a view.
std::string_view CheckText(lua_State* state, int index)
{
    std::size_t length = 0;
    const char* text = luaL_checklstring(state, index, &length);
    return {text, length};
}

/// A relative string position (negative counts from the end) as Lua 5.1 reads it.
std::ptrdiff_t Absolute(lua_Integer position, std::size_t length)
{
    if (position < 0)
    {
        position += static_cast<lua_Integer>(length) + 1;
    }
    return position >= 0 ? static_cast<std::ptrdiff_t>(position) : 0;
}

/// Pushes capture index of the match from start to end (the whole match for index 0 of a
/// pattern without captures).
void PushCapture(lua_State* state, const PatternMatcher& matcher, std::string_view subject,
                 int index, std::size_t start, std::size_t end)
{
    if (index >= matcher.captureCount())
    {
        if (index != 0)
        {
            luaL_error(state, "invalid capture index");
        }
        lua_pushlstring(state, subject.data() + start, end - start);
        return;
    }
    const PatternMatcher::Capture& capture = matcher.capture(index);
    if (capture.length == PatternMatcher::UNFINISHED)
    {
        luaL_error(state, "unfinished capture");
    }
    if (capture.length == PatternMatcher::POSITION)
    {
        lua_pushinteger(state, static_cast<lua_Integer>(capture.start) + 1);
        return;
    }
    lua_pushlstring(state, subject.data() + capture.start,
                    static_cast<std::size_t>(capture.length));
}

/// Pushes every capture (the whole match when there are none and whole is set); their count.
int PushCaptures(lua_State* state, const PatternMatcher& matcher, std::string_view subject,
                 std::size_t start, std::size_t end, bool whole)
{
    const int count = matcher.captureCount() == 0 && whole ? 1 : matcher.captureCount();
    luaL_checkstack(state, count, "too many captures");
    for (int i = 0; i < count; ++i)
    {
        PushCapture(state, matcher, subject, i, start, end);
    }
    return count;
}

int FindOrMatch(lua_State* state, bool find)
{
    const std::string_view subject = CheckText(state, 1);
    const std::string_view pattern = CheckText(state, 2);
    std::ptrdiff_t init = Absolute(luaL_optinteger(state, 3, 1), subject.size()) - 1;
    if (init < 0)
    {
        init = 0;
    }
    auto start = static_cast<std::size_t>(init);
    if (start > subject.size())
    {
        start = subject.size();
    }
    const bool plain = find && (lua_toboolean(state, 4) != 0 ||
                                pattern.find_first_of(SPECIALS) == std::string_view::npos);
    if (plain)
    {
        // memmem is linear in the bytes it looks at.
        RunBudget::Charge(state, subject.size() - start + pattern.size());
        const void* found =
            memmem(subject.data() + start, subject.size() - start, pattern.data(), pattern.size());
        if (found == nullptr)
        {
            lua_pushnil(state);
            return 1;
        }
        const std::size_t at =
            static_cast<std::size_t>(static_cast<const char*>(found) - subject.data());
        lua_pushinteger(state, static_cast<lua_Integer>(at) + 1);
        lua_pushinteger(state, static_cast<lua_Integer>(at + pattern.size()));
        return 2;
    }
    PatternMatcher matcher(subject, pattern, StepsFor(state));
    std::uint64_t charged = 0;
    const bool anchor = !pattern.empty() && pattern[0] == '^';
    const std::size_t patternStart = anchor ? 1 : 0;
    for (std::size_t at = start;; ++at)
    {
        const std::size_t end = matcher.matchAt(at, patternStart);
        Settle(state, matcher, charged);
        if (end != PatternMatcher::NO_MATCH)
        {
            if (!find)
            {
                return PushCaptures(state, matcher, subject, at, end, true);
            }
            lua_pushinteger(state, static_cast<lua_Integer>(at) + 1);
            lua_pushinteger(state, static_cast<lua_Integer>(end));
            return PushCaptures(state, matcher, subject, at, end, false) + 2;
        }
        if (anchor || at >= subject.size())
        {
            break;
        }
    }
    lua_pushnil(state);
    return 1;
}

int Find(lua_State* state)
{
    return FindOrMatch(state, true);
}

int Match(lua_State* state)
{
    return FindOrMatch(state, false);
}

/// The iterator of gmatch: upvalues the subject, the pattern and the next position.
int GmatchNext(lua_State* state)
{
    std::size_t length = 0;
    const char* text = lua_tolstring(state, lua_upvalueindex(1), &length);
    const std::string_view subject(text, length);
    const char* patternText = lua_tolstring(state, lua_upvalueindex(2), &length);
    const std::string_view pattern(patternText, length);
    // Kept as a whole size: the game's Lua numbers are floats, exact only to 2^24.
    auto* position = static_cast<std::size_t*>(lua_touserdata(state, lua_upvalueindex(3)));
    PatternMatcher matcher(subject, pattern, StepsFor(state));
    std::uint64_t charged = 0;
    // As in Lua 5.1, gmatch takes a leading '^' as an ordinary character.
    for (std::size_t at = *position; at <= subject.size(); ++at)
    {
        const std::size_t end = matcher.matchAt(at, 0);
        Settle(state, matcher, charged);
        if (end != PatternMatcher::NO_MATCH)
        {
            // An empty match moves on by one, so the iterator always ends.
            *position = end == at ? end + 1 : end;
            return PushCaptures(state, matcher, subject, at, end, true);
        }
    }
    return 0;
}

int Gmatch(lua_State* state)
{
    luaL_checkstring(state, 1);
    luaL_checkstring(state, 2);
    lua_settop(state, 2);
    *static_cast<std::size_t*>(lua_newuserdata(state, sizeof(std::size_t))) = 0;
    lua_pushcclosure(state, &GmatchNext, 3);
    return 1;
}

/// Adds the replacement text (argument 3) for the match from start to end: "%0" to "%9" are
/// captures, '%' before anything else is that character.
void AddReplacementText(lua_State* state, luaL_Buffer& buffer, const PatternMatcher& matcher,
                        std::string_view subject, std::size_t start, std::size_t end)
{
    std::size_t length = 0;
    const char* replacement = lua_tolstring(state, 3, &length);
    for (std::size_t i = 0; i < length; ++i)
    {
        if (replacement[i] != '%')
        {
            luaL_addchar(&buffer, replacement[i]);
            continue;
        }
        ++i;
        // Lua's strings end in a zero byte, which a '%' at the end of the text adds.
        const char next = i < length ? replacement[i] : '\0';
        if (std::isdigit(static_cast<unsigned char>(next)) == 0)
        {
            luaL_addchar(&buffer, next);
        }
        else if (next == '0')
        {
            luaL_addlstring(&buffer, subject.data() + start, end - start);
        }
        else
        {
            PushCapture(state, matcher, subject, next - '1', start, end);
            luaL_addvalue(&buffer);
        }
    }
}

/// Adds the replacement of the match from start to end: text, or what the table or function
/// (argument 3) gives for it; false or nil keeps the match.
void AddReplacement(lua_State* state, luaL_Buffer& buffer, const PatternMatcher& matcher,
                    std::string_view subject, std::size_t start, std::size_t end)
{
    const int kind = lua_type(state, 3);
    if (kind == LUA_TNUMBER || kind == LUA_TSTRING)
    {
        AddReplacementText(state, buffer, matcher, subject, start, end);
        return;
    }
    if (kind == LUA_TFUNCTION)
    {
        lua_pushvalue(state, 3);
        const int count = PushCaptures(state, matcher, subject, start, end, true);
        lua_call(state, count, 1);
    }
    else
    {
        PushCapture(state, matcher, subject, 0, start, end);
        lua_gettable(state, 3);
    }
    if (lua_toboolean(state, -1) == 0)
    {
        lua_pop(state, 1);
        lua_pushlstring(state, subject.data() + start, end - start);
    }
    else if (lua_isstring(state, -1) == 0)
    {
        luaL_error(state, "invalid replacement value (a %s)", luaL_typename(state, -1));
    }
    luaL_addvalue(&buffer);
}

int Gsub(lua_State* state)
{
    const std::string_view subject = CheckText(state, 1);
    const std::string_view pattern = CheckText(state, 2);
    const int kind = lua_type(state, 3);
    luaL_argcheck(
        state,
        kind == LUA_TNUMBER || kind == LUA_TSTRING || kind == LUA_TFUNCTION || kind == LUA_TTABLE,
        3, "string/function/table expected");
    const lua_Integer most =
        luaL_optinteger(state, 4, static_cast<lua_Integer>(subject.size()) + 1);
    const bool anchor = !pattern.empty() && pattern[0] == '^';
    const std::size_t patternStart = anchor ? 1 : 0;
    PatternMatcher matcher(subject, pattern, StepsFor(state));
    std::uint64_t charged = 0;
    luaL_Buffer buffer;
    luaL_buffinit(state, &buffer);
    std::size_t at = 0;
    lua_Integer replaced = 0;
    while (replaced < most)
    {
        const std::size_t end = matcher.matchAt(at, patternStart);
        Settle(state, matcher, charged);
        if (end != PatternMatcher::NO_MATCH)
        {
            ++replaced;
            AddReplacement(state, buffer, matcher, subject, at, end);
        }
        if (end != PatternMatcher::NO_MATCH && end > at)
        {
            at = end;
        }
        else if (at < subject.size())
        {
            luaL_addchar(&buffer, subject[at++]);
        }
        else
        {
            break;
        }
        if (anchor)
        {
            break;
        }
    }
    luaL_addlstring(&buffer, subject.data() + at, subject.size() - at);
    luaL_pushresult(&buffer);
    // The result may equal a string the state holds, and so never reach the allocator.
    RunBudget::Charge(state, lua_objlen(state, -1) / RunBudget::BYTES_PER_STEP);
    lua_pushinteger(state, replaced);
    return 2;
}

}  // namespace

void ReplacePatternFunctions(lua_State* state)
{
    const luaL_Reg functions[] = {
        {"find", &Find}, {"match", &Match}, {"gmatch", &Gmatch}, {"gsub", &Gsub}};
    for (const luaL_Reg& function : functions)
    {
        lua_pushcfunction(state, function.func);
        lua_setfield(state, -2, function.name);
    }
}

}  // namespace sfc::script::lua
