#pragma once

#include "ferrix/core/types.h"

#include <utility>

namespace ferrix::core
{

/// Sinks element element within the heap of size elements at array (positions counted from 0
/// here, so the children of k are 2k + 1 and 2k + 2). Compares with T's less-than.
template <class T>
void heapsink(T* array, s32 element, s32 size)
{
    while ((element << 1) + 1 < size)
    {
        s32 child = (element << 1) + 1;
        if (child + 1 < size && array[child] < array[child + 1])
        {
            ++child;
        }
        if (!(array[element] < array[child]))
        {
            return;
        }
        std::swap(array[element], array[child]);
        element = child;
    }
}

/// Sorts size elements in place, ascending by T's less-than; not stable. Allocates nothing.
template <class T>
void heapsort(T* array, s32 size)
{
    if (array == nullptr || size < 2)
    {
        return;
    }
    for (s32 k = (size - 2) / 2; k >= 0; --k)
    {
        heapsink(array, k, size);
    }
    for (s32 last = size - 1; last > 0; --last)
    {
        std::swap(array[0], array[last]);
        heapsink(array, 0, last);
    }
}

}  // namespace ferrix::core
