#pragma once

#include <cstddef>
#include <cstdint>

/// Lua's allocation hook: a block of the system heap, or null when the heap is exhausted (after
/// the internal check "ptr"); Lua tests the result. Used by LuaAllocator only. Any thread.
void* LuaAlloc(std::size_t size);

/// The bytes one Lua state may hold: its allocator's userdata. A state without one (null) is
/// bounded by the heap alone. Freed bytes are credited back; a grown block counts its growth.
struct LuaMemoryBudget
{
    std::size_t limitBytes = 0;
    std::size_t usedBytes = 0;
    /// The bytes of every block taken or grown so far, freed or not: the copying work done.
    std::uint64_t takenBytes = 0;
    /// Set when a growth was refused; until the owner clears it every growth is refused, so a
    /// script that catches the memory error cannot retry its way round the limit.
    bool refused = false;
};

/// The allocation function of every Lua state (the Lua 5.1 lua_Alloc contract): nsize 0 frees
/// ptr and returns null; a null ptr takes a new block; a shrink keeps the block; a growth moves the
/// first osize bytes to a new block, or returns null and keeps the old block when none is left.
/// With a LuaMemoryBudget as ud, a growth that would take the state past its limit returns null
/// too (and so does every later growth, until the budget's refused flag is cleared), and Lua
/// raises its memory error in the script.
void* LuaAllocator(void* ud, void* ptr, std::size_t osize, std::size_t nsize);

/// While the memory-monitor switch is on, registers block (size bytes; null is ignored) with the
/// memory monitor in the context in force. Any thread.
void RegisterWithMonitor(void* block, std::size_t size);

/// Releases a block of any allocation hook to the system heap, first unregistering it from the
/// memory monitor while the switch is on; accepts null. Any thread.
void ReleaseMonitored(void* ptr);

/// Memory statistics for a caption; does nothing on this platform.
void ShowMemoryStats(const char* caption);
