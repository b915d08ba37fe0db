#pragma once

#include "quire/as_object.h"
#include "quire/as_value.h"
#include "quire/qu_string.h"
#include "quire/ref_counted.h"
#include "quire/standard_method_map.h"

#include <cstdint>

namespace quire
{

/// Names bound to the own member slots that earlier lookups answered with, so that a loop's
/// lookup of the same interned name on the same object reads the slot without hashing. An
/// entry answers only while its object lives, the object's lookup generation, the scope's
/// generation and the built-in methods' are those it was stored with, and the slot holds no
/// property: it can never hand back a binding a full lookup would not find. Main thread only.
class lookup_cache
{
public:
    /// The slot name (an interned string, compared by address) was bound to in holder within
    /// scope generation scope; null when there is no such entry or it is stale.
    const as_value* find(const qu_string* name, const as_object* holder, std::uint64_t scope) const
    {
        const entry& found = m_entries[index_of(name)];
        if (found.m_name != name || found.m_holder.get() != holder ||
            found.m_generation != holder->get_lookup_generation() || found.m_scope != scope ||
            found.m_builtins != get_builtin_generation() || found.m_slot->is_property())
        {
            return nullptr;
        }
        return found.m_slot;
    }
    /// Binds name to slot of holder (not null) in scope generation scope; a null slot (the
    /// lookup answered from elsewhere) or a name that is not interned binds nothing.
    void store(const qu_string* name, as_object* holder, std::uint64_t scope, const as_value* slot);

private:
    static constexpr int ENTRY_COUNT = 8;

    struct entry
    {
        const qu_string* m_name = nullptr;
        weak_ptr<as_object> m_holder;
        std::uint64_t m_generation = 0;
        std::uint64_t m_scope = 0;
        /// The built-in methods answer before the own members.
        std::uint64_t m_builtins = 0;
        const as_value* m_slot = nullptr;
    };

    /// Interned strings are at least 16 bytes apart: the bits above those pick the entry.
    static int index_of(const qu_string* name)
    {
        return static_cast<int>((reinterpret_cast<std::uintptr_t>(name) >> 4) & (ENTRY_COUNT - 1));
    }

    entry m_entries[ENTRY_COUNT];
};

}  // namespace quire
