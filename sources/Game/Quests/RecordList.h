#pragma once

#include <cstdint>
#include <memory>
#include <vector>

/// Fills items with one object per design-data record, made by make(record, owner), which
/// answers null (and logs naming owner) for a record it refuses. False, with items empty, at
/// the first refusal; records may be null only with a count of 0.
template <class T, class Record, class Make>
[[nodiscard]] bool MakeFromRecords(const Record* records, std::uint32_t count, const char* owner,
                                   Make make, std::vector<std::unique_ptr<T>>& items)
{
    items.clear();
    for (std::uint32_t i = 0; i < count && records != nullptr; ++i)
    {
        std::unique_ptr<T> item = make(records[i], owner);
        if (item == nullptr)
        {
            items.clear();
            return false;
        }
        items.push_back(std::move(item));
    }
    return true;
}
