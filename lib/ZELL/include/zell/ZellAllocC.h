#pragma once

#include <cstddef>

// Allocation entry points with plain symbol names for C code linked into the sound engine.
extern "C"
{
    /// A block from the sound engine's debug allocation hook; null when it has no memory.
    void* _ZellAlloc_c(std::size_t size, const char* file, const char* function, int line);
    /// Returns a block of _ZellAlloc_c; accepts null.
    void _ZellFree_c(void* ptr);
}
