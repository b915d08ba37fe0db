// The allocation hooks of the libraries the game carries: the engine, the flash player, the sound
// engine and Lua. Each takes plain system-heap blocks; the separate entry points let the memory
// monitor attribute memory to each library. While the monitor switch is on, each hook registers
// its blocks under its library's context and every release hook forgets them; off, a hook costs
// one test. The hooks keep no state and may be called from any thread.
#include "Utils/memory/AllocationHooks.h"

#include "Utils/Assert.h"
#include "Utils/memory/FerrixMemoryDebugger.h"
#include "Utils/memory/HeapBlock.h"

#include "ferrix/debugger/CMemoryMonitor.h"
#include "ferrix/memory/allocHooks.h"
#include "quire/allocHooks.h"
#include "zell/allocHooks.h"

#include <algorithm>
#include <cstring>

std::atomic<bool> FerrixMemoryDebugger::s_isUsingFerrixMemoryDebugger{false};

namespace
{

// The monitor tells contexts apart by the address of their name, so each name is one object.
constexpr char NEW_FERRIX[] = "new_ferrix";
constexpr char NEW_SWF[] = "new_swf";
constexpr char NEW_ZELL[] = "new_zell";
constexpr char NEW_LUA[] = "new_lua";

/// take(size), registered under context while the monitor switch is on.
template <class Take>
void* TakeMonitored(const char* context, std::size_t size, Take take)
{
    if (!FerrixMemoryDebugger::s_isUsingFerrixMemoryDebugger)
    {
        return take(size);
    }
    ferrix::debugger::CMemoryMonitor& monitor = ferrix::debugger::CMemoryMonitor::getInstance();
    monitor.pushContext(context);
    void* block = take(size);
    RegisterWithMonitor(block, size);
    monitor.popContext();
    return block;
}

void* TakeMonitored(const char* context, std::size_t size, const char* hookName)
{
    return TakeMonitored(context, size,
                         [hookName](std::size_t n) { return TakeHeapBlock(n, hookName); });
}

}  // namespace

void RegisterWithMonitor(void* block, std::size_t size)
{
    if (FerrixMemoryDebugger::s_isUsingFerrixMemoryDebugger && block != nullptr)
    {
        ferrix::debugger::CMemoryMonitor::getInstance().registerAllocationInternal(
            block, static_cast<ferrix::core::u32>(size), nullptr, 0, 0);
    }
}

void ReleaseMonitored(void* ptr)
{
    if (FerrixMemoryDebugger::s_isUsingFerrixMemoryDebugger && ptr != nullptr)
    {
        ferrix::debugger::CMemoryMonitor::getInstance().unregisterAllocationInternal(ptr, 0);
    }
    ReleaseHeapBlock(ptr);
}

void* FerrixAlloc(std::size_t size, ferrix::memory::E_MEMORY_HINT)
{
    return TakeMonitored(NEW_FERRIX, size, "FerrixAlloc");
}

void FerrixFree(void* ptr)
{
    ReleaseMonitored(ptr);
}

void* SwfAlloc(std::size_t size, swf::MemHint)
{
    return TakeMonitored(NEW_SWF, size, "SwfAlloc");
}

void SwfFree(void* ptr)
{
    ReleaseMonitored(ptr);
}

void* ZellAlloc(std::size_t size)
{
    return TakeMonitored(NEW_ZELL, size, "ZellAlloc");
}

void* ZellAlloc(std::size_t size, const char*, const char*, int)
{
    return ZellAlloc(size);
}

void* ZellAlloc(std::size_t size, zell::ZellMemHint hint)
{
    // The sound engine is only expected to pass 0; any other hint is a broken invariant.
    if (hint > 0)
    {
        ReportAssertFailure("0", __FILE__, __LINE__);
    }
    return ZellAlloc(size);
}

void ZellFree(void* ptr)
{
    ReleaseMonitored(ptr);
}

void* LuaAlloc(std::size_t size)
{
    // Lua tests for null and raises its own memory error, so exhaustion does not stop here.
    return TakeMonitored(NEW_LUA, size, TakeHeapBlockOrNull);
}

void* LuaAllocator(void* ud, void* ptr, std::size_t osize, std::size_t nsize)
{
    auto* budget = static_cast<LuaMemoryBudget*>(ud);
    const std::size_t held = ptr != nullptr ? osize : 0;
    if (nsize == 0)
    {
        ReleaseMonitored(ptr);
        if (budget != nullptr)
        {
            budget->usedBytes -= std::min(held, budget->usedBytes);
        }
        return nullptr;
    }
    if (ptr != nullptr && nsize <= osize)
    {
        // Blocks never shrink: the tail simply goes unused. The budget counts what Lua holds,
        // which is what Lua gives back when it frees the block.
        if (budget != nullptr)
        {
            budget->usedBytes -= std::min(osize - nsize, budget->usedBytes);
        }
        return ptr;
    }
    if (budget != nullptr &&
        (budget->refused ||
         nsize - held > budget->limitBytes - std::min(budget->usedBytes, budget->limitBytes)))
    {
        budget->refused = true;
        return nullptr;
    }
    void* grown = LuaAlloc(nsize);
    if (grown == nullptr)
    {
        return nullptr;
    }
    if (budget != nullptr)
    {
        budget->usedBytes += nsize - held;
        budget->takenBytes += nsize;
    }
    if (ptr != nullptr)
    {
        std::memcpy(grown, ptr, osize);
        ReleaseMonitored(ptr);
    }
    return grown;
}

void ShowMemoryStats(const char*) {}
