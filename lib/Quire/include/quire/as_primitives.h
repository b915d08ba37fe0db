#pragma once

namespace quire
{

struct fn_call;

/// String(value): the value's converting text; the empty string unless given one argument.
void as_global_string_ctor(const fn_call& call);
/// Number(value): the value as a number; 0 unless given one argument.
void as_global_number_ctor(const fn_call& call);
/// Boolean(value): the value as a boolean; false unless given one argument.
void as_global_boolean_ctor(const fn_call& call);

/// Fills the string, number and boolean methods of the standard method map.
void primitive_methods_init();

}  // namespace quire
