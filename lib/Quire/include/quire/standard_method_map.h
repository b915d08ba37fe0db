#pragma once

#include "quire/as_function.h"
#include "quire/as_value.h"
#include "quire/qu_string.h"

#include <cstdint>
#include <vector>

namespace quire
{

class qu_stringi;

/// The kinds of object that have a table of built-in methods.
enum builtin_object
{
    BUILTIN_OBJECT_METHOD = 0,  ///< every object
    BUILTIN_SPRITE_METHOD = 1,
    BUILTIN_NUMBER_METHOD = 2,
    BUILTIN_BOOLEAN_METHOD = 3,
    BUILTIN_STRING_METHOD = 4,
    BUILTIN_FUNCTION_METHOD = 5,
    BUILTIN_EDIT_TEXT_METHOD = 6,
    BUILTIN_ARRAY_METHOD = 7,
    BUILTIN_COUNT = 8
};

/// The built-in method of kind called name (letter case ignored) into value; false when the
/// kind has no such method (or kind is out of range). Main thread only.
bool get_builtin(int kind, const qu_stringi& name, as_value* value);
/// The names of kind's built-in methods, in no set order; empty for a kind out of range.
std::vector<qu_string> get_builtin_names(int kind);
/// Stores value as the built-in method name of kind (replacing one of that name); a kind out of
/// range is logged and ignored.
void set_builtin(int kind, const qu_stringi& name, const as_value& value);
/// Makes function a built-in method of every object under name (replacing one of that name):
/// how the game hands its native functions to scripts.
void register_as_native_function(const char* name, as_c_function_ptr function);
/// Changes with every change of the tables: a lookup cached before answers only while it stays.
std::uint64_t get_builtin_generation();
/// Fills the methods every object has (addProperty, registerClass, hasOwnProperty, watch,
/// unwatch, addEventListener) and the Function methods (call); replaces entries of those names.
void standard_method_map_init();
/// Empties every table; the game does it when it stops the flash player.
void clear_standard_method_map();

}  // namespace quire
