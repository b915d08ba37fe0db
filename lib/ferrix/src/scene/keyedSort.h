#pragma once

#include "ferrix/core/heapsort.h"
#include "ferrix/core/processBuffer.h"
#include "ferrix/core/types.h"

#include <utility>

// Sorting of the render lists in time linear in their length: a radix sort on a 128-bit key
// worked out once per entry, after which only runs of entries with equal keys are ordered by the
// entries' own less-than (heap sort). The key must agree with that less-than: an entry whose key
// is below another's never goes after it. Entries that compare equal may end in any order.
namespace ferrix::scene::detail
{

/// A sort key: high first, then low, both unsigned.
struct SSortKey
{
    core::u64 high = 0;
    core::u64 low = 0;
    bool operator==(const SSortKey& other) const = default;
};

/// A key and the entry's place in the unsorted list.
struct SKeyedIndex
{
    SSortKey key;
    core::u32 index;
};

/// Byte digit d of a key, counted from the least significant byte of low.
inline core::u32 keyDigit(const SSortKey& key, core::u32 d)
{
    return static_cast<core::u32>((d < 8 ? key.low >> (8 * d) : key.high >> (8 * (d - 8))) & 0xFF);
}

/// Sorts keys (count of them, scratch holding as many) ascending by key, stably; the result is in
/// keys. One counting pass for all sixteen byte digits; digits equal in every key are skipped.
inline void radixSortKeys(SKeyedIndex* keys, SKeyedIndex* scratch, core::u32 count)
{
    constexpr core::u32 DIGITS = 16;
    core::u32 histogram[DIGITS][256] = {};
    for (core::u32 i = 0; i < count; ++i)
    {
        for (core::u32 d = 0; d < DIGITS; ++d)
        {
            ++histogram[d][keyDigit(keys[i].key, d)];
        }
    }
    SKeyedIndex* from = keys;
    SKeyedIndex* to = scratch;
    for (core::u32 d = 0; d < DIGITS; ++d)
    {
        core::u32* buckets = histogram[d];
        if (buckets[keyDigit(keys[0].key, d)] == count)
        {
            continue;
        }
        core::u32 start = 0;
        for (core::u32 b = 0; b < 256; ++b)
        {
            const core::u32 size = buckets[b];
            buckets[b] = start;
            start += size;
        }
        for (core::u32 i = 0; i < count; ++i)
        {
            to[buckets[keyDigit(from[i].key, d)]++] = from[i];
        }
        std::swap(from, to);
    }
    if (from != keys)
    {
        for (core::u32 i = 0; i < count; ++i)
        {
            keys[i] = from[i];
        }
    }
}

/// Moves entries so that position i receives the entry that was at keys[i].index; the indices are
/// used up (each becomes its own position), the keys are left as they are.
template <class Entry>
void applyOrder(Entry* entries, SKeyedIndex* keys, core::u32 count)
{
    for (core::u32 start = 0; start < count; ++start)
    {
        if (keys[start].index == start)
        {
            continue;
        }
        // Follow the cycle through start, moving each entry into place once.
        Entry held = std::move(entries[start]);
        core::u32 place = start;
        while (keys[place].index != start)
        {
            const core::u32 source = keys[place].index;
            entries[place] = std::move(entries[source]);
            keys[place].index = place;
            place = source;
        }
        entries[place] = std::move(held);
        keys[place].index = place;
    }
}

/// Sorts count entries ascending by their less-than, using keyOf(entry) -> SSortKey as above. Falls
/// back to a heap sort of the whole list when no scratch memory is to be had.
template <class Entry, class KeyOf>
void keyedSort(Entry* entries, core::u32 count, KeyOf keyOf)
{
    if (count < 2)
    {
        return;
    }
    core::SScopedProcessArray<SKeyedIndex> keys(count);
    core::SScopedProcessArray<SKeyedIndex> scratch(count);
    if (keys.get() == nullptr || scratch.get() == nullptr)
    {
        core::heapsort(entries, static_cast<core::s32>(count));
        return;
    }
    for (core::u32 i = 0; i < count; ++i)
    {
        keys[i] = {keyOf(entries[i]), i};
    }
    radixSortKeys(keys.get(), scratch.get(), count);
    applyOrder(entries, keys.get(), count);
    // The keys stay in sorted order; runs of equal ones are ordered by the entries themselves.
    core::u32 runStart = 0;
    for (core::u32 i = 1; i <= count; ++i)
    {
        if (i == count || !(keys[i].key == keys[runStart].key))
        {
            core::heapsort(entries + runStart, static_cast<core::s32>(i - runStart));
            runStart = i;
        }
    }
}

}  // namespace ferrix::scene::detail
