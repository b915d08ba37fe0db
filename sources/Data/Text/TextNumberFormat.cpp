#include "Data/Text/TextNumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace TextNumberFormat
{

namespace
{

constexpr std::int32_t MILLION = 1000000;
constexpr std::int32_t THOUSAND = 1000;
/// Fractions below this are not written.
constexpr float NIL_FRACTION = 0.0001f;

void AppendFormatted(std::string& out, const char* format, std::int32_t value)
{
    char buffer[16];
    const int length = std::snprintf(buffer, sizeof(buffer), format, value);
    if (length > 0)
    {
        out.append(buffer, static_cast<std::size_t>(length));
    }
}

}  // namespace

std::int32_t TruncateToInt32(double value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t ParseLeadingInt(const char* text)
{
    if (text == nullptr)
    {
        return 0;
    }
    // strtoll reports overflow through its result alone; the clamp below keeps it in range.
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > std::numeric_limits<std::int32_t>::max())
    {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min())
    {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

void AppendInteger(std::string& out, std::int32_t value, const Separators& separators)
{
    if (value < separators.threshold)
    {
        AppendFormatted(out, "%d", value);
        return;
    }
    const std::int32_t millions = value / MILLION;
    const std::int32_t thousands = (value - millions * MILLION) / THOUSAND;
    const std::int32_t units = value % THOUSAND;
    if (millions != 0)
    {
        AppendFormatted(out, "%d", millions);
        out += separators.thousands;
        AppendFormatted(out, "%03d", thousands);
        out += separators.thousands;
        AppendFormatted(out, "%03d", units);
    }
    else if (thousands != 0)
    {
        AppendFormatted(out, "%d", thousands);
        out += separators.thousands;
        AppendFormatted(out, "%03d", units);
    }
    else
    {
        AppendFormatted(out, "%d", units);
    }
}

void AppendDecimal(std::string& out, float value, bool onePlace, const Separators& separators)
{
    const float rounding = onePlace ? 0.05f : 0.005f;
    const float x = value + (value >= 0.0f ? rounding : -rounding);
    float integerPart = 0.0f;
    const float fraction = std::modf(x, &integerPart);
    AppendInteger(out, TruncateToInt32(integerPart), separators);

    // The rounding is taken back at two places' size in both modes, so that one place shows
    // the fraction rounded.
    const float taken = x >= 0.0f ? 0.005f : -0.005f;
    const float digits = std::fabs(fraction - taken);
    if (digits < NIL_FRACTION)
    {
        return;
    }
    char buffer[16];
    const int length = std::snprintf(buffer, sizeof(buffer), onePlace ? "%.1f" : "%.2f",
                                     static_cast<double>(digits));
    out += separators.decimal;
    // Skips the leading "0." of the fraction.
    if (length > 2)
    {
        out.append(buffer + 2, static_cast<std::size_t>(length) - 2);
    }
}

}  // namespace TextNumberFormat
