#include "quire/lookup_cache.h"

namespace quire
{

void lookup_cache::store(const qu_string* name, as_object* holder, std::uint64_t scope,
                         const as_value* slot)
{
    if (slot == nullptr || holder == nullptr || !name->is_permanent())
    {
        return;
    }
    entry& made = m_entries[index_of(name)];
    made.m_name = name;
    made.m_holder = holder;
    made.m_generation = holder->get_lookup_generation();
    made.m_scope = scope;
    made.m_builtins = get_builtin_generation();
    made.m_slot = slot;
}

}  // namespace quire
