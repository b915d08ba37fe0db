#include "Utils/memory/AllocationHooks.h"

#include "Utils/Assert.h"
#include "Utils/memory/CustomAlloc.h"
#include "Utils/memory/FerrixMemoryDebugger.h"

#include "ferrix/IReferenceCounted.h"
#include "ferrix/debugger/CMemoryMonitor.h"
#include "ferrix/memory/allocHooks.h"
#include "quire/allocHooks.h"
#include "zell/allocHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace
{

class AssertLevel
{
public:
    explicit AssertLevel(int level) : m_saved(gAssertLevel) { gAssertLevel = level; }
    ~AssertLevel() { gAssertLevel = m_saved; }

private:
    int m_saved;
};

TEST(LuaAllocatorTest, FreesOnZeroSize)
{
    EXPECT_EQ(LuaAllocator(nullptr, nullptr, 0, 0), nullptr);
    void* block = LuaAllocator(nullptr, nullptr, 0, 32);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(LuaAllocator(nullptr, block, 32, 0), nullptr);  // ASan reports a leak or double free
}

TEST(LuaAllocatorTest, NeverShrinksAndGrowsByCopy)
{
    auto* block = static_cast<unsigned char*>(LuaAllocator(nullptr, nullptr, 0, 64));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 64; ++i)
    {
        block[i] = static_cast<unsigned char>(i);
    }
    EXPECT_EQ(LuaAllocator(nullptr, block, 64, 16), block);
    EXPECT_EQ(LuaAllocator(nullptr, block, 64, 64), block);

    auto* grown = static_cast<unsigned char*>(LuaAllocator(nullptr, block, 64, 256));
    ASSERT_NE(grown, nullptr);
    for (int i = 0; i < 64; ++i)
    {
        ASSERT_EQ(grown[i], i);
    }
    grown[255] = 1;  // the whole new size is usable (ASan checks)
    LuaAllocator(nullptr, grown, 256, 0);
}

TEST(LuaAllocatorTest, RunsLuaScriptsThatBuildAndDropTables)
{
    lua_State* state = lua_newstate(LuaAllocator, nullptr);
    ASSERT_NE(state, nullptr);
    luaL_openlibs(state);
    const char* script = R"(
        local total = 0
        for round = 1, 20 do
            local t = {}
            for i = 1, 500 do t[i] = { value = i * 0.5, name = "n" .. i } end
            for i = 1, #t do total = total + t[i].value end
            t = nil
            collectgarbage("collect")
        end
        return total
    )";
    ASSERT_EQ(luaL_loadstring(state, script), 0) << lua_tostring(state, -1);
    ASSERT_EQ(lua_pcall(state, 0, 1, 0), 0) << lua_tostring(state, -1);
    // 20 rounds of 0.5 * (1 + ... + 500) = 1252500, exact in a float.
    EXPECT_EQ(lua_tonumber(state, -1), 1252500.0f);
    EXPECT_GT(lua_gc(state, LUA_GCCOUNT, 0), 0);
    lua_close(state);
}

TEST(AllocationHooksTest, EveryHookGivesUsableBlocks)
{
    void* blocks[] = {CustomAlloc(24),
                      FerrixAlloc(24, ferrix::memory::EMH_DEFAULT),
                      SwfAlloc(24, swf::MEMHINT_DEFAULT),
                      ZellAlloc(24),
                      ZellAlloc(24, "decoder.c", "decode", 12),
                      ZellAlloc(24, zell::ZELL_MEMHINT_DEFAULT),
                      LuaAlloc(24),
                      CustomAlloc(0)};
    for (void* block : blocks)
    {
        ASSERT_NE(block, nullptr);
        std::memset(block, 0xAB, 1);
    }
    // Every block is a plain heap block: any release hook takes any of them.
    CustomFree(blocks[1]);
    FerrixFree(blocks[0]);
    SwfFree(blocks[2]);
    ZellFree(blocks[3]);
    ZellFree(blocks[4]);
    ZellFree(blocks[5]);
    CustomFree(blocks[6]);
    CustomFree(blocks[7]);
    CustomFree(nullptr);
    ShowMemoryStats("test");
}

TEST(LuaAllocatorTest, ABudgetCountsWhatTheStateHoldsAndRefusesPastItsLimit)
{
    // One call on a budget of 1000 bytes, blocks by number (old size 0 takes a new one, new size
    // 0 frees it): whether a block comes back, and the bytes held and refused flag after it.
    struct Step
    {
        const char* what;
        int block;
        std::size_t oldSize;
        std::size_t newSize;
        bool givesBlock;
        std::size_t usedAfter;
        bool refusedAfter;
    };
    const Step steps[] = {
        {"a new block", 0, 0, 600, true, 600, false},
        {"freed, it is credited back", 0, 600, 0, false, 0, false},
        {"taken again after the free", 0, 0, 600, true, 600, false},
        {"grown, it counts only its growth", 0, 600, 1000, true, 1000, false},
        {"shrunk, the tail is credited", 0, 1000, 400, true, 400, false},
        {"a second block up to the limit", 1, 0, 600, true, 1000, false},
        {"one byte past the limit", 2, 0, 1, false, 1000, true},
        {"a free while refused", 1, 600, 0, false, 400, true},
        {"once refused, even a byte that fits", 2, 0, 1, false, 400, true},
    };
    LuaMemoryBudget budget{1000, 0};
    void* blocks[3] = {};
    for (const Step& step : steps)
    {
        void*& block = blocks[step.block];
        void* result =
            LuaAllocator(&budget, step.oldSize != 0 ? block : nullptr, step.oldSize, step.newSize);
        EXPECT_EQ(result != nullptr, step.givesBlock) << step.what;
        if (step.newSize == 0 || result != nullptr)
        {
            block = result;
        }
        EXPECT_EQ(budget.usedBytes, step.usedAfter) << step.what;
        EXPECT_EQ(budget.refused, step.refusedAfter) << step.what;
    }
    budget.refused = false;
    blocks[2] = LuaAllocator(&budget, nullptr, 0, 100);
    EXPECT_NE(blocks[2], nullptr) << "granted again once the owner clears the flag";
    for (void* block : blocks)
    {
        LuaAllocator(&budget, block, 1, 0);
    }
}

TEST(AllocationHooksTest, TheMonitorCountsEachLibraryWhileTheSwitchIsOn)
{
    using ferrix::debugger::CMemoryMonitor;
    CMemoryMonitor& monitor = CMemoryMonitor::getInstance();
    // The monitor keeps its figures for the whole program: earlier cases may have counted blocks
    // of any library, so each figure is expected from the one before.
    const auto stats = [&monitor](const char* name) { return monitor.getSharedStats(name, 0); };
    const CMemoryMonitor::SStats was[] = {stats("new_ferrix"), stats("new_swf"), stats("new_zell"),
                                          stats("new_lua")};
    void* before = FerrixAlloc(64, ferrix::memory::EMH_DEFAULT);
    FerrixMemoryDebugger::s_isUsingFerrixMemoryDebugger = true;
    void* blocks[] = {FerrixAlloc(100, ferrix::memory::EMH_DEFAULT),
                      SwfAlloc(30, swf::MEMHINT_DEFAULT), ZellAlloc(20),
                      LuaAllocator(nullptr, nullptr, 0, 10)};
    const CMemoryMonitor::SStats ferrix = monitor.getSharedStats("new_ferrix", 0);
    const CMemoryMonitor::SStats lua = monitor.getSharedStats("new_lua", 0);
    const CMemoryMonitor::SStats swf = monitor.getSharedStats("new_swf", 0);
    const CMemoryMonitor::SStats zell = monitor.getSharedStats("new_zell", 0);
    FerrixFree(blocks[0]);
    SwfFree(blocks[1]);
    ZellFree(blocks[2]);
    EXPECT_EQ(LuaAllocator(nullptr, blocks[3], 10, 0), nullptr);
    // A block from before the switch went on is unknown to the monitor and ignored.
    FerrixFree(before);
    const CMemoryMonitor::SStats released = monitor.getSharedStats("new_ferrix", 0);
    FerrixMemoryDebugger::s_isUsingFerrixMemoryDebugger = false;

    const auto sums = [](const CMemoryMonitor::SStats& stats) {
        return std::vector<ferrix::core::u32>{stats.Count, stats.Bytes, stats.PeakBytes};
    };
    // The figures of was grown by count blocks of bytes, the peak having seen peakBytes more.
    const auto grown = [](const CMemoryMonitor::SStats& was, ferrix::core::u32 count,
                          ferrix::core::u32 bytes, ferrix::core::u32 peakBytes)
    {
        return std::vector<ferrix::core::u32>{was.Count + count, was.Bytes + bytes,
                                              std::max(was.PeakBytes, was.Bytes + peakBytes)};
    };
    EXPECT_EQ(sums(ferrix), grown(was[0], 1, 100, 100));
    EXPECT_EQ(sums(swf), grown(was[1], 1, 30, 30));
    EXPECT_EQ(sums(zell), grown(was[2], 1, 20, 20));
    EXPECT_EQ(sums(lua), grown(was[3], 1, 10, 10));
    EXPECT_EQ(sums(released), grown(was[0], 0, 0, 100));
}

TEST(AllocationHooksTest, ZellHintAboveZeroIsReportedButServed)
{
    AssertLevel level(1);
    testing::internal::CaptureStderr();
    void* plain = ZellAlloc(8, zell::ZELL_MEMHINT_DEFAULT);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    testing::internal::CaptureStderr();
    void* hinted = ZellAlloc(8, static_cast<zell::ZellMemHint>(1));
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(report.rfind("ASSERT(0) FAILED: sources/Utils/memory/AllocationHooks.cpp:", 0), 0u)
        << report;
    EXPECT_NE(hinted, nullptr);
    ZellFree(plain);
    ZellFree(hinted);
}

class Counted : public ferrix::IReferenceCounted
{
public:
    std::vector<int> m_data = std::vector<int>(100, 1);
};

struct Record
{
    int m_value = 7;
};

TEST(AllocationHooksTest, HintedAllocationsPairWithThePlainReleases)
{
    // Engine objects come from FerrixAlloc and leave through the plain delete (drop).
    auto* engineObject = new (ferrix::memory::EMH_DEFAULT) Counted;
    engineObject->drop();

    // Game objects of the hinted new leave through the plain delete.
    auto* record = new (MEMORY_HINT_DEFAULT) Record;
    EXPECT_EQ(record->m_value, 7);
    delete record;

    // Raw hinted arrays go back through CustomFree, as the stream blocks do.
    auto* bytes = new (MEMORY_HINT_DEFAULT) unsigned char[100];
    bytes[99] = 1;
    CustomFree(bytes);

    // Plain new reaches the same heap, and so do the nothrow forms.
    auto owned = std::make_unique<std::string>(200, 'x');
    void* plainBlock = ::operator new(16);
    CustomFree(plainBlock);
    int* nothrowBlock = new (std::nothrow) int[4];
    ASSERT_NE(nothrowBlock, nullptr);
    delete[] nothrowBlock;
}

// Heap exhaustion runs in a fresh child process whose sanitizer lets malloc answer null.
class HeapExhaustion
{
public:
    HeapExhaustion()
    {
        const char* options = std::getenv("ASAN_OPTIONS");
        m_hadOptions = options != nullptr;
        m_savedOptions = m_hadOptions ? options : "";
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        setenv("ASAN_OPTIONS", (m_savedOptions + ":allocator_may_return_null=1").c_str(), 1);
    }
    ~HeapExhaustion()
    {
        if (m_hadOptions)
        {
            setenv("ASAN_OPTIONS", m_savedOptions.c_str(), 1);
        }
        else
        {
            unsetenv("ASAN_OPTIONS");
        }
    }

private:
    bool m_hadOptions = false;
    std::string m_savedOptions;
};

constexpr std::size_t HUGE_SIZE = std::numeric_limits<std::size_t>::max() / 4;

TEST(AllocationHooksDeathTest, ExhaustionStopsWithAMessage)
{
    HeapExhaustion exhaustion;
    EXPECT_DEATH(CustomAlloc(HUGE_SIZE), "CustomAlloc: out of memory");
    EXPECT_DEATH(static_cast<void>(FerrixAlloc(HUGE_SIZE, ferrix::memory::EMH_DEFAULT)),
                 "FerrixAlloc: out of memory");
    EXPECT_DEATH(static_cast<void>(::operator new(HUGE_SIZE)), "CustomAlloc: out of memory");
}

TEST(AllocationHooksDeathTest, LuaKeepsItsBlockWhenGrowthFails)
{
    HeapExhaustion exhaustion;
    EXPECT_EXIT(
        {
            auto* block = static_cast<unsigned char*>(LuaAllocator(nullptr, nullptr, 0, 8));
            block[0] = 42;
            const bool refused = LuaAllocator(nullptr, block, 8, HUGE_SIZE) == nullptr;
            const bool kept = block[0] == 42;
            const bool nothrowNull = new (std::nothrow) char[HUGE_SIZE] == nullptr;
            LuaAllocator(nullptr, block, 8, 0);
            std::exit(refused && kept && nothrowNull ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
