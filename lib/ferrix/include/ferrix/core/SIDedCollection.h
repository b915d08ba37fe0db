#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/core/engineString.h"
#include "ferrix/core/types.h"

#include <functional>
#include <limits>
#include <map>
#include <string_view>
#include <vector>

namespace ferrix::core::detail
{

namespace sidedcollection
{

/// The per-entry properties of a collection that keeps none.
struct SEmptyProperties
{
};

}  // namespace sidedcollection

/// Counted values under small integer ids and unique names, with per-entry properties. A new
/// value takes the lowest free id; the largest Id value is the invalid id. T is a counted
/// pointer (boost::intrusive_ptr) whose pointee reports getReferenceCount. Main thread only.
template <class T, class Id, class Properties = sidedcollection::SEmptyProperties>
class SIDedCollection
{
public:
    static constexpr Id INVALID_ID = std::numeric_limits<Id>::max();

    /// What the name index keeps per name.
    struct SNameEntry
    {
        Properties Props;
        Id ID;
    };
    using NameMap = std::map<stringc, SNameEntry, std::less<>,
                             SAllocator<std::pair<const stringc, SNameEntry>>>;

    /// One id's slot; an empty slot has a null Value and Name.
    struct SEntry
    {
        T Value;
        typename NameMap::value_type* Name = nullptr;
    };

    /// The empty entry returned for ids that lead nowhere.
    static const SEntry& invalidEntry()
    {
        static const SEntry s_invalid;
        return s_invalid;
    }

    /// Registers value under name with the first free id and returns that id; INVALID_ID (and
    /// nothing registered) when value is null, the name is taken or no id is free.
    Id insert(const char* name, const T& value)
    {
        if (!value || name == nullptr || m_firstFree == INVALID_ID ||
            m_names.find(std::string_view(name)) != m_names.end())
        {
            return INVALID_ID;
        }
        const Id id = m_firstFree;
        auto node = m_names.emplace(stringc(name), SNameEntry{Properties(), id}).first;
        if (id < m_entries.size())
        {
            m_entries[id] = SEntry{value, &*node};
        }
        else
        {
            m_entries.push_back(SEntry{value, &*node});
        }
        ++m_count;
        advanceFirstFree();
        return id;
    }

    /// Unregisters id; refused (false) for an empty or unknown id, and, without force, while
    /// anyone besides the collection holds the value.
    [[nodiscard]] bool remove(Id id, bool force)
    {
        if (id >= m_entries.size() || !m_entries[id].Value)
        {
            return false;
        }
        if (!force && m_entries[id].Value->getReferenceCount() != 1)
        {
            return false;
        }
        T value = std::move(m_entries[id].Value);
        m_names.erase(m_names.find(m_entries[id].Name->first));
        m_entries[id] = SEntry();
        --m_count;
        if (id < m_firstFree)
        {
            m_firstFree = id;
        }
        while (!m_entries.empty() && !m_entries.back().Value)
        {
            m_entries.pop_back();
        }
        return true;
    }

    /// The id of name, or INVALID_ID.
    Id getId(const char* name) const
    {
        if (name == nullptr)
        {
            return INVALID_ID;
        }
        auto found = m_names.find(std::string_view(name));
        return found != m_names.end() ? found->second.ID : INVALID_ID;
    }
    /// The entry of id; the empty invalidEntry for an id beyond the entries.
    const SEntry& getEntry(Id id) const
    {
        return id < m_entries.size() ? m_entries[id] : invalidEntry();
    }
    const T& get(Id id) const { return getEntry(id).Value; }
    /// The properties of a filled id; null for an empty or unknown one.
    Properties* getProperties(Id id)
    {
        return id < m_entries.size() && m_entries[id].Name != nullptr
                   ? &m_entries[id].Name->second.Props
                   : nullptr;
    }
    /// The name of a filled id; null for an empty or unknown one.
    const char* getName(Id id) const
    {
        const SEntry& entry = getEntry(id);
        return entry.Name != nullptr ? entry.Name->first.c_str() : nullptr;
    }

    /// Values in use, and the id the next insert takes.
    Id size() const { return m_count; }
    Id getFirstFreeId() const { return m_firstFree; }
    /// The ids of the filled entries in name order.
    std::vector<Id, SAllocator<Id>> getIdsByName() const
    {
        std::vector<Id, SAllocator<Id>> ids;
        ids.reserve(m_names.size());
        for (const auto& node : m_names)
        {
            ids.push_back(node.second.ID);
        }
        return ids;
    }

private:
    void advanceFirstFree()
    {
        while (m_firstFree < m_entries.size() && m_entries[m_firstFree].Value)
        {
            ++m_firstFree;
        }
    }

    NameMap m_names;
    std::vector<SEntry, SAllocator<SEntry>> m_entries;
    Id m_count = 0;
    Id m_firstFree = 0;
};

}  // namespace ferrix::core::detail
