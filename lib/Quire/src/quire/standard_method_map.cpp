// The process-wide tables of built-in methods, one per kind of object, made on first use. The
// game registers its native functions in the table every object consults.
#include "quire/standard_method_map.h"

#include "quire/as_array.h"
#include "quire/as_primitives.h"
#include "quire/as_s_function.h"
#include "quire/as_sprite_methods.h"
#include "quire/as_textfield.h"
#include "quire/hash.h"
#include "quire/hash_functions.h"
#include "quire/log.h"
#include "quire/object_natives.h"
#include "quire/qu_string.h"

#include <cstdint>
#include <memory>

namespace quire
{

namespace
{

using method_table = hash<qu_stringi, as_value, stringi_hash_functor>;

/// The tables by kind; null until a method of that kind is stored.
std::unique_ptr<method_table> s_standard_method_map[BUILTIN_COUNT];
/// Counts the changes of the tables, for the lookup caches.
std::uint64_t s_builtin_generation = 0;

}  // namespace

bool get_builtin(int kind, const qu_stringi& name, as_value* value)
{
    if (kind < 0 || kind >= BUILTIN_COUNT || !s_standard_method_map[kind])
    {
        return false;
    }
    return s_standard_method_map[kind]->get(name, value);
}

std::vector<qu_string> get_builtin_names(int kind)
{
    std::vector<qu_string> names;
    if (kind >= 0 && kind < BUILTIN_COUNT && s_standard_method_map[kind])
    {
        for (auto it = s_standard_method_map[kind]->begin();
             it != s_standard_method_map[kind]->end(); ++it)
        {
            names.push_back(it->first);
        }
    }
    return names;
}

void set_builtin(int kind, const qu_stringi& name, const as_value& value)
{
    if (kind < 0 || kind >= BUILTIN_COUNT)
    {
        log_error("quire: no built-in methods of kind %d\n", kind);
        return;
    }
    if (!s_standard_method_map[kind])
    {
        s_standard_method_map[kind] = std::make_unique<method_table>();
    }
    (*s_standard_method_map[kind])[name] = value;
    ++s_builtin_generation;
}

std::uint64_t get_builtin_generation()
{
    return s_builtin_generation;
}

void register_as_native_function(const char* name, as_c_function_ptr function)
{
    as_value value;
    value.set_as_c_function(function);
    set_builtin(BUILTIN_OBJECT_METHOD, qu_stringi(name), value);
}

void standard_method_map_init()
{
    struct native
    {
        int kind;
        const char* name;
        as_c_function_ptr entry;
    };
    static constexpr native NATIVES[] = {
        {BUILTIN_OBJECT_METHOD, "addProperty", as_object_add_property},
        {BUILTIN_OBJECT_METHOD, "registerClass", as_object_register_class},
        {BUILTIN_OBJECT_METHOD, "hasOwnProperty", as_object_has_own_property},
        {BUILTIN_OBJECT_METHOD, "watch", as_object_watch},
        {BUILTIN_OBJECT_METHOD, "unwatch", as_object_unwatch},
        {BUILTIN_OBJECT_METHOD, "addEventListener", as_object_add_event_listener},
        {BUILTIN_FUNCTION_METHOD, "call", as_s_function_call},
    };
    for (const native& entry : NATIVES)
    {
        as_value value;
        value.set_as_c_function(entry.entry);
        set_builtin(entry.kind, qu_stringi(entry.name), value);
    }
    array_methods_init();
    primitive_methods_init();
    sprite_methods_init();
    edit_text_methods_init();
}

void clear_standard_method_map()
{
    for (std::unique_ptr<method_table>& table : s_standard_method_map)
    {
        table.reset();
    }
    ++s_builtin_generation;
}

}  // namespace quire
