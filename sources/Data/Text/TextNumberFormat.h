#pragma once

#include <cstdint>
#include <string>

/// Numbers written for the player with the current language's separators.
namespace TextNumberFormat
{

/// The language's separators: the decimal and thousands texts (not owned, never null) and the
/// value from which integer parts are grouped in thousands.
struct Separators
{
    const char* decimal = "";
    const char* thousands = "";
    std::int32_t threshold = 0;
};

/// value truncated towards zero, clamped to the signed 32-bit range; NaN gives 0. Keeps the
/// conversion defined whatever number a caller passes.
std::int32_t TruncateToInt32(double value);

/// The leading decimal number of text (optional sign, then digits), clamped to the signed 32-bit
/// range; 0 when there is none or text is null.
std::int32_t ParseLeadingInt(const char* text);

/// Appends value: plainly below the threshold, else with millions, thousands and units split by
/// the thousands separator (units and thousands three digits wide, millions not grouped).
void AppendInteger(std::string& out, std::int32_t value, const Separators& separators);

/// Appends value rounded to two decimal places (one with onePlace): the integer part in the
/// integer format, then, unless the fraction is nil, the decimal separator and the digits.
void AppendDecimal(std::string& out, float value, bool onePlace, const Separators& separators);

}  // namespace TextNumberFormat
