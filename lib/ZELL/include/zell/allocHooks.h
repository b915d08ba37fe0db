#pragma once

#include <cstddef>

namespace zell
{

/// Classifies a sound engine allocation; only 0 is expected, and the hook does not use it.
enum ZellMemHint
{
    ZELL_MEMHINT_DEFAULT = 0
};

}  // namespace zell

/// The sound engine's allocation hooks, supplied by the program that links the engine: a block of
/// the system heap. Never return null: memory exhaustion stops the program with a message. Any
/// thread.
void* ZellAlloc(std::size_t size);
/// The same; the decoder's source position is not used.
void* ZellAlloc(std::size_t size, const char* file, const char* function, int line);
/// The same; a hint above 0 fails the internal check "0" first and is then ignored.
void* ZellAlloc(std::size_t size, zell::ZellMemHint hint);

/// The sound engine's release hook; accepts null. Any thread.
void ZellFree(void* ptr);
