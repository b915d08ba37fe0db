#pragma once

#include <cstddef>

// The game allocator the library draws on; the program that links the library defines these
// (the game's memory utilities, or a test double).

/// The game's allocation hint type; its enumerators are the program's.
enum MemoryHintState : int;

/// A block of the system heap, null when the heap is exhausted. Any thread.
void* CustomAlloc(std::size_t size);
/// Returns a block of CustomAlloc or of the hinted new forms; accepts null. Any thread.
void CustomFree(void* ptr);
/// The same block as CustomAlloc, taken with a hint.
void* operator new(std::size_t size, MemoryHintState hint);
/// The array form of the hinted new.
void* operator new[](std::size_t size, MemoryHintState hint);

/// The hint the library passes with every allocation it makes.
inline constexpr MemoryHintState NET_MEMORY_HINT = static_cast<MemoryHintState>(2);

/// Base of the library's heap objects: `new` and `delete` of a derived class go through the game
/// allocator with the library's hint; `new` yields null when the heap is exhausted.
class CNetAllocated
{
public:
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* ptr) noexcept;
};

/// A byte block of the game allocator with the library's hint, null on exhaustion; release it
/// with CustomFree.
[[nodiscard]] char* NetAllocBytes(std::size_t size);
