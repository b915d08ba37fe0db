#pragma once

#include <cstddef>

// The shared path of the allocation hooks. The hooks add nothing to a block: it is exactly what
// malloc returns, so a block of any hook may be released by any release hook.

/// malloc of the size (at least one byte); null after the internal check "ptr" when the heap is
/// exhausted. Any thread.
void* TakeHeapBlockOrNull(std::size_t size);

/// As TakeHeapBlockOrNull, but exhaustion stops the program with a message naming the hook:
/// callers of these hooks do not test for null.
void* TakeHeapBlock(std::size_t size, const char* hookName);

/// free of the block; accepts null.
void ReleaseHeapBlock(void* ptr);
