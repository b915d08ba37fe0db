// The allocation hooks of the libraries the game carries: the engine, the flash player, the sound
// engine and Lua. Each takes plain system-heap blocks; the separate entry points let the memory
// monitor attribute memory to each library. The hooks keep no state and may be called from any
// thread.
#include "Utils/memory/AllocationHooks.h"

#include "Utils/Assert.h"
#include "Utils/memory/FerrixMemoryDebugger.h"
#include "Utils/memory/HeapBlock.h"

#include "ferrix/memory/allocHooks.h"
#include "quire/allocHooks.h"
#include "zell/allocHooks.h"

#include <cstring>

std::atomic<bool> FerrixMemoryDebugger::s_isUsingFerrixMemoryDebugger{false};

void* FerrixAlloc(std::size_t size, ferrix::memory::E_MEMORY_HINT)
{
    return TakeHeapBlock(size, "FerrixAlloc");
}

void FerrixFree(void* ptr)
{
    ReleaseHeapBlock(ptr);
}

void* SwfAlloc(std::size_t size, swf::MemHint)
{
    return TakeHeapBlock(size, "SwfAlloc");
}

void SwfFree(void* ptr)
{
    ReleaseHeapBlock(ptr);
}

void* ZellAlloc(std::size_t size)
{
    return TakeHeapBlock(size, "ZellAlloc");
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
    ReleaseHeapBlock(ptr);
}

void* LuaAlloc(std::size_t size)
{
    // Lua tests for null and raises its own memory error, so exhaustion does not stop here.
    return TakeHeapBlockOrNull(size);
}

void* LuaAllocator(void*, void* ptr, std::size_t osize, std::size_t nsize)
{
    if (nsize == 0)
    {
        ReleaseHeapBlock(ptr);
        return nullptr;
    }
    if (ptr == nullptr)
    {
        return LuaAlloc(nsize);
    }
    if (nsize <= osize)
    {
        // Blocks never shrink: the tail simply goes unused.
        return ptr;
    }
    void* grown = LuaAlloc(nsize);
    if (grown == nullptr)
    {
        return nullptr;
    }
    std::memcpy(grown, ptr, osize);
    ReleaseHeapBlock(ptr);
    return grown;
}

void ShowMemoryStats(const char*) {}
