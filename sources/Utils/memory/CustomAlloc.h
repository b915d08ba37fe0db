#pragma once

#include <cstddef>

/// Classifies a game allocation made through the hinted operator new (0, 1 and 2 are in use).
/// The allocator accepts it and ignores it.
enum MemoryHintState : int
{
    MEMORY_HINT_DEFAULT = 0
};

/// A block of the system heap for the game's own code. Never returns null: memory exhaustion
/// fails the internal check "ptr" and stops the program with a message. Any thread.
void* CustomAlloc(std::size_t size);

/// Returns a block to the system heap; accepts null. Any block of the allocation hooks may come
/// back here, and every block from CustomAlloc or the hinted new must. Any thread.
void CustomFree(void* ptr);

/// Game allocation with a hint: the same block as CustomAlloc, never null. Objects made this way
/// are destroyed with the plain delete (the game's global delete is CustomFree); raw arrays may go
/// back through CustomFree.
void* operator new(std::size_t size, MemoryHintState hint);
void* operator new[](std::size_t size, MemoryHintState hint);
/// Reached only when a constructor of a hinted new fails part-way; releases through CustomFree.
void operator delete(void* ptr, MemoryHintState hint) noexcept;
void operator delete[](void* ptr, MemoryHintState hint) noexcept;
