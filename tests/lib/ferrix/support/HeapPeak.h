#pragma once

#include <cstddef>

// Heap accounting for benchmark binaries that link HeapPeak.cpp: it replaces the global
// operator new and delete, so every C++ allocation (the engine's hooks included) is counted;
// C libraries are counted when they allocate through allocate and release.
namespace testing_support::heap
{

/// Bytes held now.
std::size_t liveBytes();
/// The most bytes held at once since the last resetPeak.
std::size_t peakBytes();
/// Starts a new peak from the bytes held now.
void resetPeak();

/// Counted malloc and free for libraries that take allocation functions; allocate aborts when
/// the heap is exhausted.
void* allocate(std::size_t size);
void release(void* block);

}  // namespace testing_support::heap
