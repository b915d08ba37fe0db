// The Lua file manager on the sample bundle's compiled scripts (AI, skill, object and level
// scripts through the cache, each file read once), and its refusals: names that lead outside the
// bundle, and damaged or foreign precompiled chunks, runaway and empty chunks run in a child of
// limited memory, each refused with one log line naming the file.
#include "Game/Scripts/LuaManager.h"

#include "Core/Application/Application.h"
#include "Game/Objects/Characters/AIScripts/AISExternal.h"
#include "Game/Scripts/LuaScript.h"
#include "GameTestPaths.h"
#include "Utils/Singleton.h"
#include "Utils/StreamBuffer.h"
#include "support/CapturingLogger.h"
#include "support/MemoryLimitedChild.h"
#include "support/SampleBundle.h"

#include "ferrix/io/IReadFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

constexpr std::size_t CHILD_MEMORY_BYTES = 256u << 20;
constexpr unsigned CHILD_SECONDS = 60;
/// Where a precompiled chunk's source name starts: after the 12-byte header.
constexpr std::size_t SOURCE_SIZE_AT = 12;

/// Every path opened, and files served from memory instead of the bundle.
std::vector<std::string> s_opened;
std::map<std::string, std::string> s_served;

std::unique_ptr<IStreamBase> OpenCounted(const char* path)
{
    s_opened.push_back(path);
    const auto served = s_served.find(path);
    if (served == s_served.end())
    {
        return OpenBundleFile(path);
    }
    auto stream = std::make_unique<StreamBuffer>();
    (void)stream->write(served->second.data(), static_cast<std::uint32_t>(served->second.size()));
    return stream;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class LuaManagerTest : public ::testing::Test
{
protected:
    LuaManagerTest()
    {
        s_opened.clear();
        s_served.clear();
        m_files.SetFileOpener(&OpenCounted);
        Singleton<Application>::s_inst.m_luaManager = &m_files;
    }
    ~LuaManagerTest() override { Singleton<Application>::s_inst.m_luaManager = nullptr; }

    static std::unique_ptr<LuaScript> Script(const char* folder)
    {
        auto script = std::make_unique<LuaScript>(false);
        script->SetFolder(folder);
        return script;
    }
    /// Loads name into a new script of folder; "ran" or "refused" and the log.
    static std::string LoadLogged(const char* folder, const char* name)
    {
        testing_support::CapturingLogger logger;
        const bool ran = Script(folder)->Load(name);
        return (ran ? "ran\n" : "refused\n") + logger.text();
    }

    LuaManager m_files;
};

}  // namespace

TEST_F(LuaManagerTest, TheBundlesScriptsLoadThroughTheCacheEachReadOnce)
{
    testing_support::CapturingLogger logger;
    std::vector<std::unique_ptr<LuaScript>> scripts;
    for (const char* ai : {"caster", "goblin_slinger", "skeleton_king"})
    {
        // An AI file registers its AI states as it runs, in an AI script's state.
        auto& script = scripts.emplace_back(std::make_unique<AISExternal>(ai, false));
        script->SetFolder("data/scripts/ai/");
        EXPECT_TRUE(script->Load("_commons")) << ai;
        EXPECT_TRUE(script->Load(ai)) << ai;
        // A character's skills load into its AI script from the skills folder, each declared
        // by the game before its file runs.
        script->SetFolder("data/scripts/skills/");
        EXPECT_TRUE(script->Load("_commons"));
        for (const char* skill : {"mage_fireball", "mage_frost", "monster_bite"})
        {
            sfc::script::lua::Arguments declared;
            declared.add().setString(skill);
            declared.add().setNumber(0.0f);
            script->Call("DeclareSkill", declared);
            EXPECT_TRUE(script->Load(skill)) << ai << " " << skill;
        }
    }
    for (const char* object : {"chest_common", "crypt_door", "barrel", "lever_gate", "fire_trap"})
    {
        EXPECT_TRUE(scripts.emplace_back(Script("data/scripts/objects/"))->Load(object)) << object;
    }
    auto& level = scripts.emplace_back(Script("data/scripts/"));
    EXPECT_TRUE(level->Load("level/combat_formulas"));
    EXPECT_TRUE(level->Load("level/death_scripts"));
    EXPECT_EQ(logger.text(), "");
    // Three AI scripts share "_commons" and the skills: each file was read once.
    const std::set<std::string> distinct(s_opened.begin(), s_opened.end());
    EXPECT_EQ(distinct.size(), s_opened.size());
    EXPECT_EQ(s_opened.size(), 4u + 4u + 5u + 2u) << "AI, skill, object and level files";
}

TEST_F(LuaManagerTest, NamesLeadingOutsideTheScriptFolderAreRefusedUnread)
{
    for (const char* name : {"../ai/caster", "/etc/passwd", "..", "a\\..\\b", "c:caster"})
    {
        EXPECT_EQ(LoadLogged("data/scripts/ai/", name),
                  "refused\nLua file " + LuaManager::FullPath("data/scripts/ai/", name) +
                      ": refused, outside the bundle\n")
            << name;
    }
    EXPECT_TRUE(s_opened.empty());
    EXPECT_EQ(LoadLogged("data/scripts/ai/", "missing"),
              "refused\nLua file data/scripts/ai/missing.luac: not found\n");
}

TEST_F(LuaManagerTest, DamagedPrecompiledChunksAreRefusedWithOneLineInLimitedMemory)
{
    const std::string chunk = ReadFile(std::string(LUA_FIXTURE_DIR) + "/globals_cases.luac");
    ASSERT_GT(chunk.size(), 64u);
    ASSERT_EQ(chunk.compare(0, 4, "\x1bLua"), 0);
    std::size_t sourceBytes = 0;
    std::memcpy(&sourceBytes, chunk.data() + SOURCE_SIZE_AT, sizeof(sourceBytes));
    // The main function's instruction count follows its source name, two line numbers and four
    // bytes of counts and flags.
    const std::size_t codeCountAt = SOURCE_SIZE_AT + 8 + sourceBytes + 8 + 4;
    const auto with = [&](std::size_t at, std::string bytes)
    {
        std::string changed = chunk;
        changed.replace(at, bytes.size(), bytes);
        return changed;
    };
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* problem;
    };
    const Case cases[] = {
        {"the header alone", chunk.substr(0, 12), "source runs past the end"},
        // Where a cut lands decides which field notices it.
        {"cut in half", chunk.substr(0, chunk.size() / 2), ""},
        {"cut by one byte", chunk.substr(0, chunk.size() - 1), "runs past the end"},
        {"a source name of 2^40 bytes", with(SOURCE_SIZE_AT, std::string("\0\0\0\0\0\x01\0\0", 8)),
         "source size 1099511627776 exceeds the bytes left"},
        {"a code count of 2^31 - 1", with(codeCountAt, "\xff\xff\xff\x7f"),
         "code 2147483647 exceeds the bytes left"},
        {"a negative code count", with(codeCountAt, "\xff\xff\xff\xff"),
         "code 4294967295 exceeds the bytes left"},
        {"a byte appended", chunk + "x", "bad trailing bytes"},
        {"version 5.2", with(4, "\x52"), "version 82, the game's Lua needs 81"},
        {"big-endian", with(6, std::string(1, '\0')), "byte order 0, the game's Lua needs 1"},
        {"escape byte then text", "\x1bLuX", "bad signature"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        s_served["data/scripts/ai/hostile.luac"] = c.bytes;
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            CHILD_MEMORY_BYTES, [] { return LoadLogged("data/scripts/ai/", "hostile"); },
            CHILD_SECONDS);
        ASSERT_TRUE(outcome.returned) << outcome.ending;
        const std::string line =
            "Lua file data/scripts/ai/hostile.luac: precompiled chunk refused: ";
        EXPECT_EQ(outcome.text.rfind("refused\n" + line, 0), 0u) << outcome.text;
        EXPECT_NE(outcome.text.find(c.problem, line.size()), std::string::npos) << outcome.text;
        EXPECT_EQ(std::count(outcome.text.begin(), outcome.text.end(), '\n'), 2) << outcome.text;
    }
    // The whole chunk still loads.
    s_served["data/scripts/ai/whole.luac"] = chunk;
    EXPECT_EQ(LoadLogged("data/scripts/ai/", "whole"), "ran\n");
}

TEST_F(LuaManagerTest, RunawayAndEmptyChunksAreRefusedWithOneLine)
{
    const struct
    {
        const char* what;
        const char* text;
        const char* problem;
    } cases[] = {
        {"an endless loop", "while true do end", "instruction budget of 20000000 spent"},
        {"an endless loop that catches its errors",
         "while true do pcall(function() while true do end end) end",
         "instruction budget of 20000000 spent"},
        {"a loop of a tiny step", "local x = 0 for i = 1, 2, 3.2e-30 do x = x + 1 end",
         "instruction budget of 20000000 spent"},
        {"an empty file", "", "empty chunk refused"},
        {"a string that doubles without end", "local s = 'x' while true do s = s .. s end",
         "memory budget of 67108864 bytes spent"},
        {"one string of 100 MB", "local s = string.rep('x', 100000000)",
         "memory budget of 67108864 bytes spent"},
        // The work inside one library call counts as well as the instructions that call it.
        {"a backtracking find", "string.find(string.rep('a', 3000), string.rep('a*', 20) .. 'b')",
         "instruction budget of 20000000 spent"},
        {"a loadstring of a long chunk of blanks again and again",
         "local s = string.rep(' ', 1000000) while true do loadstring(s) end",
         "instruction budget of 20000000 spent"},
        {"a loadstring of a growing chunk",
         "local s = '' while true do s = s .. 'x = 1 ' loadstring(s) end",
         "instruction budget of 20000000 spent"},
        {"a long string built again and again", "while true do string.rep('x', 1000000) end",
         "instruction budget of 20000000 spent"},
        {"a long string joined again and again",
         "local s = string.rep('x', 1000000) while true do table.concat({s, 'y'}) end",
         "instruction budget of 20000000 spent"},
        {"a long string formatted again and again",
         "local s = string.rep('x', 1000000) while true do string.format('%s.', s) end",
         "instruction budget of 20000000 spent"},
        {"an empty text repeated 10^9 times", "local s = string.rep('', 1e9)",
         "instruction budget of 20000000 spent"},
        {"a full collection over a large heap again and again",
         "local t = {} for i = 1, 50000 do t[i] = {} end while true do collectgarbage() end",
         "instruction budget of 20000000 spent"},
        {"inserting at the front of a long table",
         "local t = {} for i = 1, 1000000 do t[i] = i end while true do table.insert(t, 1, 0) end",
         "instruction budget of 20000000 spent"},
        {"a table walked for its largest key again and again",
         "local t = {} for i = 1, 100000 do t['k' .. i] = i end while true do table.maxn(t) end",
         "instruction budget of 20000000 spent"},
        // A caught budget error is not a way round the budget.
        {"a pcall that retries after the memory budget",
         "while true do pcall(string.rep, 'x', 100000000) end",
         "memory budget of 67108864 bytes spent"},
        {"a pcall that retries a table growing past the memory budget",
         "while true do pcall(function() local t = {} for i = 1, 1e8 do t[i] = i end end) end",
         "memory budget of 67108864 bytes spent"},
        {"a pcall that retries after the instruction budget",
         "while true do pcall(string.rep, '', 1e9) end", "instruction budget of 20000000 spent"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        s_served["data/scripts/ai/hostile.luac"] = c.text;
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            CHILD_MEMORY_BYTES, [] { return LoadLogged("data/scripts/ai/", "hostile"); },
            CHILD_SECONDS);
        // Every case is tried: one that runs away does not hide the others.
        EXPECT_TRUE(outcome.returned) << outcome.ending;
        EXPECT_EQ(outcome.text.rfind("refused\nLua file data/scripts/ai/hostile.luac: ", 0), 0u)
            << outcome.text;
        EXPECT_NE(outcome.text.find(c.problem), std::string::npos) << outcome.text;
        EXPECT_EQ(std::count(outcome.text.begin(), outcome.text.end(), '\n'), 2) << outcome.text;
    }
    // A script that stops in time runs.
    s_served["data/scripts/ai/bounded.luac"] = "local x = 0 for i = 1, 100000 do x = x + i end";
    EXPECT_EQ(LoadLogged("data/scripts/ai/", "bounded"), "ran\n");
}

TEST_F(LuaManagerTest, AChunkOfDebiansDoubleNumberLuaIsRefusedByItsNumberSize)
{
    const std::string chunk = ReadFile(std::string(LUA_FIXTURE_DIR) + "/double_numbers.luac");
    if (chunk.empty())
    {
        GTEST_SKIP() << "Debian's luac5.1 is not installed";
    }
    s_served["data/scripts/ai/double.luac"] = chunk;
    EXPECT_EQ(LoadLogged("data/scripts/ai/", "double"),
              "refused\nLua file data/scripts/ai/double.luac: precompiled chunk refused: number "
              "size 8, the game's Lua needs 4\n");
}
