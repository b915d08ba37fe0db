#pragma once

#include "quire/ref_counted.h"

namespace quire
{

class as_object;
class player;
struct fn_call;

/// The Math object: the numeric constants and functions over the C library, as built-in
/// members. Every function reads only the arguments passed; a missing one is undefined (NaN).
smart_ptr<as_object> math_init(player* owner);

void math_fabs(const fn_call& call);
void math_random(const fn_call& call);
/// floor(argument + 0.5), so -2.5 rounds to -2.
void math_round(const fn_call& call);
void math_atan2(const fn_call& call);
/// Two arguments only; NaN in the comparison gives the second.
void math_max(const fn_call& call);
void math_min(const fn_call& call);
void math_pow(const fn_call& call);

}  // namespace quire
