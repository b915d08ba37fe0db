// Lua scripts and their file manager through real Lua states: file names and the once-per-script
// rule, the redirection table with its one level of recording, the integer store, and the memory
// contexts that book a script's work.
#include "Game/Scripts/LuaScript.h"

#include "Core/Application/Application.h"
#include "Game/Scripts/LuaManager.h"
#include "Utils/Singleton.h"
#include "Utils/StreamBuffer.h"
#include "Utils/memory/FerrixMemoryDebugger.h"

#include "ferrix/debugger/CMemoryMonitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lua = sfc::script::lua;

namespace
{

/// The files the scripts may read, by path, and every path read.
std::map<std::string, std::string> s_files;
std::vector<std::string> s_reads;

std::unique_ptr<IStreamBase> OpenTestFile(const char* path)
{
    s_reads.push_back(path);
    const auto found = s_files.find(path);
    if (found == s_files.end())
    {
        return nullptr;
    }
    auto stream = std::make_unique<StreamBuffer>();
    (void)stream->write(found->second.data(), static_cast<std::uint32_t>(found->second.size()));
    return stream;
}

/// A context of the memory monitor's first allocator: its name, peak bytes and children.
struct BookedContext
{
    std::string name;
    std::uint32_t peakBytes = 0;
    std::vector<std::uint32_t> children;
};

/// The context tree of the first allocator in the monitor's refresh report; empty when the
/// report does not read as one.
std::vector<BookedContext> BookedContexts()
{
    ferrix::debugger::CMemoryMonitor::Bytes report;
    ferrix::debugger::CMemoryMonitor::getInstance().writeRefresh(report);
    std::size_t at = 0;
    bool whole = true;
    const auto word = [&]
    {
        std::uint32_t value = 0;
        whole = whole && at + 4 <= report.size();
        for (int i = 0; whole && i < 4; ++i)
        {
            value |= static_cast<std::uint32_t>(report[at++]) << (8 * i);
        }
        return value;
    };
    const auto text = [&]
    {
        std::string value;
        while (whole && at < report.size() && report[at] != 0)
        {
            value += static_cast<char>(report[at++]);
        }
        whole = whole && at++ < report.size();
        return value;
    };
    word();  // allocator count
    text();  // allocator name
    word();  // reserved
    std::vector<std::string> names(word());
    for (std::size_t i = 0; whole && i < names.size(); ++i)
    {
        names[i] = text();
        word(), word(), word();
    }
    std::vector<BookedContext> contexts(whole ? word() : 0);
    for (BookedContext& context : contexts)
    {
        const std::uint32_t shared = word();
        word(), word();
        context.peakBytes = word();
        context.children.resize(whole ? word() : 0);
        for (std::uint32_t& child : context.children)
        {
            child = word();
        }
        whole = whole && shared < names.size();
        context.name = whole ? names[shared] : "";
    }
    return whole ? contexts : std::vector<BookedContext>();
}

class LuaScriptTest : public testing::Test
{
protected:
    LuaScriptTest()
    {
        m_files.SetFileOpener(&OpenTestFile);
        Singleton<Application>::s_inst.m_luaManager = &m_files;
        s_files = {
            {"data/scripts/ai/patrol.luac",
             "loads = (loads or 0) + 1\nfunction Loads() return loads end\n"},
            {"data/scripts/ai/a.lua.bc", "function Found() return 'found' end\n"},
            {"data/scripts/ai/broken.luac", "function Half() return 'half' end\nerror('stop')\n"},
            {"data/scripts/ai/events.luac",
             "function Walk() return 'walk' end\n"
             "function Run() return 'run' end\n"
             "function GetInt() return 'own' end\n"
             "Include('patrol')\n"},
        };
        s_reads.clear();
    }
    ~LuaScriptTest() override { Singleton<Application>::s_inst.m_luaManager = nullptr; }

    static std::unique_ptr<LuaScript> Script()
    {
        auto script = std::make_unique<LuaScript>(false);
        script->SetFolder("data/scripts/ai/");
        return script;
    }
    /// The text of the first value function name answers, "" for none, "error" on failure.
    static std::string Answer(LuaScript& script, const char* name)
    {
        lua::ReturnValues results;
        script.Call(name, results);
        return results.m_error.m_code != 0 ? "error"
               : results.size() > 0        ? results.at(0)->getString()
                                           : "";
    }
    /// Runs a line of Lua in the script's state.
    static void Do(LuaScript& script, const std::string& line)
    {
        StreamBuffer chunk;
        (void)chunk.write(line.data(), static_cast<std::uint32_t>(line.size()));
        ASSERT_EQ(script.GetInstance().loadFile(chunk).m_code, 0) << line;
    }

    LuaManager m_files;
};

}  // namespace

TEST_F(LuaScriptTest, FilesRunOncePerScriptAndAreReadOncePerCache)
{
    auto first = Script();
    for (const char* name : {"patrol", "patrol.lua", "patrol.luac"})
    {
        EXPECT_TRUE(first->Load(name)) << name;
    }
    EXPECT_EQ(Answer(*first, "Loads"), "1");
    EXPECT_TRUE(first->Load("a.lua.b"));
    EXPECT_EQ(Answer(*first, "Found"), "found");
    EXPECT_FALSE(first->Load("missing"));
    EXPECT_FALSE(first->Load(""));
    EXPECT_EQ(s_reads,
              (std::vector<std::string>{"data/scripts/ai/patrol.luac", "data/scripts/ai/a.lua.bc",
                                        "data/scripts/ai/missing.luac"}));
    // A second script runs the cached file again without reading it.
    auto second = Script();
    EXPECT_TRUE(second->Load("patrol"));
    EXPECT_EQ(Answer(*second, "Loads"), "1");
    EXPECT_EQ(s_reads.size(), 3u);
    // After a flush the first script still knows it ran the file; a third one reads it anew.
    m_files.FlushBufferedFiles();
    EXPECT_TRUE(first->Load("patrol"));
    auto third = Script();
    EXPECT_TRUE(third->Load("patrol"));
    EXPECT_EQ(s_reads.size(), 4u);
    EXPECT_EQ(Answer(*first, "Loads"), "1");
}

TEST_F(LuaScriptTest, AFailedChunkIsRetriedAndKeepsWhatItDefined)
{
    auto script = Script();
    EXPECT_FALSE(script->Load("broken"));
    EXPECT_EQ(Answer(*script, "Half"), "half");
    s_files["data/scripts/ai/broken.luac"] = "function Half() return 'whole' end\n";
    EXPECT_FALSE(script->Load("broken")) << "the cached bytes run again";
    m_files.FlushBufferedFiles();
    EXPECT_TRUE(script->Load("broken"));
    EXPECT_EQ(Answer(*script, "Half"), "whole");
    EXPECT_EQ(s_reads.size(), 2u);
}

TEST_F(LuaScriptTest, RedirectionsRouteCallsAndOneRecordingRestoresThem)
{
    auto script = Script();
    ASSERT_TRUE(script->Load("events"));
    EXPECT_EQ(Answer(*script, "Loads"), "1") << "Include loads from the script's folder";
    EXPECT_EQ(Answer(*script, "GetInt"), "own") << "a chunk's function replaces a bound one";
    EXPECT_FALSE(script->IsInVFTable("OnUpdate"));
    EXPECT_EQ(Answer(*script, "OnUpdate"), "error");
    Do(*script, "AddToVFTable('OnUpdate', 'Walk')");
    EXPECT_TRUE(script->IsInVFTable("OnUpdate"));
    EXPECT_EQ(Answer(*script, "OnUpdate"), "walk");

    // Rerouted twice while recording: the pop restores the route in force before.
    Do(*script,
       "PushVFTable() AddToVFTable('OnUpdate', 'Run') AddToVFTable('OnUpdate', 'Walk')"
       " AddToVFTable('OnIdle', 'Run') AddToVFTable('OnIdle', 'Walk')");
    EXPECT_EQ(Answer(*script, "OnIdle"), "walk");
    Do(*script, "PopVFTable()");
    EXPECT_EQ(Answer(*script, "OnUpdate"), "walk");
    EXPECT_FALSE(script->IsInVFTable("OnIdle"));
    Do(*script, "PushVFTable() AddToVFTable('OnUpdate', 'Run') PopVFTable()");
    EXPECT_EQ(Answer(*script, "OnUpdate"), "walk");
    // Wrong arguments change nothing.
    Do(*script, "AddToVFTable('OnUpdate') AddToVFTable('OnUpdate', 3)");
    EXPECT_EQ(Answer(*script, "OnUpdate"), "walk");
}

TEST_F(LuaScriptTest, TheIntegerStoreTruncatesAndKeysByHash)
{
    auto script = Script();
    EXPECT_EQ(script->GetInt("never"), 0);
    Do(*script, "SetInt('up', 2.9) SetInt('down', -2.9) SetInt(5, 7) SetInt('only')");
    EXPECT_EQ(script->GetInt("up"), 2);
    EXPECT_EQ(script->GetInt("down"), -2);
    EXPECT_EQ(script->GetInt("5"), 7) << "a number names the entry of its text";
    EXPECT_EQ(script->GetInt("only"), 0);
    script->SetInt("kept", 11);
    lua::Arguments name;
    name.add().setString("kept");
    lua::ReturnValues value;
    script->Call("GetInt", name, value);
    ASSERT_EQ(value.size(), 1u);
    EXPECT_EQ(value.at(0)->getNumber(), 11.0f);
    EXPECT_EQ(LuaScript::Hash("a"), 0x9e3779b9u + 'a');
    EXPECT_NE(LuaScript::Hash("ab"), LuaScript::Hash("ba"));
}

TEST_F(LuaScriptTest, BindingLoadingAndCallsAreBookedUnderTheirContexts)
{
    s_files["data/scripts/ai/grow.luac"] =
        "function Grow() local t = {} for i = 1, 64 do t[i] = {i} end return #t end\n";
    s_reads.reserve(8);
    // Everything made while the switch is on is also released while it is on, so the monitor
    // keeps no stale block.
    FerrixMemoryDebugger::s_isUsingFerrixMemoryDebugger = true;
    {
        auto script = Script();
        EXPECT_TRUE(script->Load("grow"));
        EXPECT_EQ(Answer(*script, "Grow"), "64");
    }
    m_files.FlushBufferedFiles();
    s_reads.clear();
    FerrixMemoryDebugger::s_isUsingFerrixMemoryDebugger = false;

    const std::vector<BookedContext> contexts = BookedContexts();
    ASSERT_FALSE(contexts.empty());
    // The largest peak of Lua's own blocks in a context named parent.
    const auto luaPeakUnder = [&](const std::string& parent)
    {
        std::uint32_t peak = 0;
        for (const BookedContext& context : contexts)
        {
            for (const std::uint32_t child : context.children)
            {
                if (context.name == parent && child < contexts.size() &&
                    contexts[child].name == "new_lua")
                {
                    peak = std::max(peak, contexts[child].peakBytes);
                }
            }
        }
        return peak;
    };
    for (const char* parent : {"new_luabind", "LuaLoad", "LuaCall"})
    {
        EXPECT_GT(luaPeakUnder(parent), 0u) << parent;
    }
    EXPECT_GT(luaPeakUnder("LuaCall"), 64u * 16u) << "the call's 64 tables";
}
