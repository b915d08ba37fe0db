#pragma once

#include "ferrix/core/engineString.h"
#include "ferrix/core/types.h"

namespace ferrix::io
{

/// Decimal text of value ("%d").
core::stringc formatAttributeInt(core::s32 value);

/// Shortest text that reads back as exactly value ("0.5", "1e-05", "-0", "inf"), independent of
/// the locale.
core::stringc formatAttributeFloat(core::f32 value);

/// Reads one number starting exactly at text, as strtof does but without leading white space,
/// '+' or locale: optional '-', digits with an optional '.', an optional exponent in either
/// case. A lone '-' gives −0.0. Sets *end (when not null) to the first character not taken;
/// no number gives 0 with *end at text. text must not be null.
core::f32 readAttributeNumber(const char* text, const char** end);

/// atoi without its undefined overflow: leading white space, an optional sign, digits; anything
/// after is ignored; no digits give 0, out-of-range values saturate. Null gives 0.
core::s32 readAttributeInt(const char* text);

}  // namespace ferrix::io
