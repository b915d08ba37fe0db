#pragma once

#include "ferrix/core/engineString.h"
#include "ferrix/core/types.h"

#include <algorithm>

// Member naming shared by the zip and pack readers: how stored names become lookup keys and how
// a requested name is reduced to the key it is searched by.
namespace ferrix::io::archive
{

/// Lower-cases the ASCII letters A to Z; nothing else changes.
inline void lowerAscii(core::stringc& text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
}

/// Fills an entry's storedName-derived names: the key and the folder (up to its last '/').
template <class Entry>
void extractFilename(Entry& entry, bool ignoreCase, bool ignorePaths)
{
    if (ignoreCase)
    {
        lowerAscii(entry.storedName);
    }
    const std::size_t slash = entry.storedName.rfind('/');
    if (slash != core::stringc::npos && slash > 0)
    {
        entry.lookupName = entry.storedName.substr(slash + 1);
        entry.folder = entry.storedName.substr(0, slash + 1);
    }
    else
    {
        entry.lookupName = entry.storedName;
        entry.folder.clear();
    }
    if (!ignorePaths)
    {
        entry.lookupName = entry.storedName;
    }
}

/// The key a requested name is searched by.
inline core::stringc makeLookupKey(const char* name, bool ignoreCase, bool ignorePaths)
{
    core::stringc key(name != nullptr ? name : "");
    if (ignoreCase)
    {
        lowerAscii(key);
    }
    if (ignorePaths)
    {
        const std::size_t separator = key.find_last_of("/\\");
        // A name whose only separator is its first character is kept whole.
        if (separator != core::stringc::npos && separator > 0)
        {
            key.erase(0, separator + 1);
        }
    }
    return key;
}

/// Sorts entries by key; members sharing a key keep their archive order.
template <class Entries>
void sortByLookupName(Entries& entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.lookupName < b.lookupName; });
}

/// Index of the first entry with the key, or -1.
template <class Entries>
core::s32 findByLookupName(const Entries& entries, const core::stringc& key)
{
    const auto found = std::lower_bound(entries.begin(), entries.end(), key,
                                        [](const auto& entry, const core::stringc& wanted)
                                        { return entry.lookupName < wanted; });
    if (found == entries.end() || found->lookupName != key)
    {
        return -1;
    }
    return static_cast<core::s32>(found - entries.begin());
}

}  // namespace ferrix::io::archive
