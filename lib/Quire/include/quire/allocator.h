#pragma once

#include <cstddef>

namespace quire
{

/// A block of size bytes from the game's flash allocation hook; never null: when the hook has
/// none to give, the failure is logged and the program stops before anything writes to it.
/// Main thread only, like the whole player.
[[nodiscard]] void* malloc_internal(std::size_t size);

/// Moves a block to one of newSize bytes: allocates, copies the smaller of the two sizes and
/// frees the old block. A null ptr allocates; the caller owns the result.
[[nodiscard]] void* realloc_internal(void* ptr, std::size_t newSize, std::size_t oldSize);

/// Gives a block of the two functions above back; accepts null.
void free_internal(void* ptr);

}  // namespace quire
