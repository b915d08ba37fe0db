#include "attributeText.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace ferrix::io
{

core::stringc formatAttributeInt(core::s32 value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return core::stringc(buffer, result.ptr);
}

core::stringc formatAttributeFloat(core::f32 value)
{
    // Shortest round-trip form: a float written and read back is the same float, which the
    // six-digit printf form does not give.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return core::stringc(buffer, result.ptr);
}

core::f32 readAttributeNumber(const char* text, const char** end)
{
    const char* last = text + std::strlen(text);
    core::f32 value = 0.0f;
    auto result = std::from_chars(text, last, value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument)
    {
        if (*text == '-')
        {
            if (end != nullptr)
            {
                *end = text + 1;
            }
            return -0.0f;
        }
        if (end != nullptr)
        {
            *end = text;
        }
        return 0.0f;
    }
    if (result.ec == std::errc::result_out_of_range)
    {
        // strtof gives ±HUGE_VALF on overflow and the nearest small value on underflow.
        double wide = 0.0;
        const auto wideResult = std::from_chars(text, last, wide, std::chars_format::general);
        const bool negative = *text == '-';
        if (wideResult.ec == std::errc())
        {
            if (std::fabs(wide) > static_cast<double>(FLT_MAX))
            {
                value = negative ? -std::numeric_limits<core::f32>::infinity()
                                 : std::numeric_limits<core::f32>::infinity();
            }
            else
            {
                value = static_cast<core::f32>(wide);
            }
        }
        else
        {
            const char* exponent = text;
            while (exponent < result.ptr && *exponent != 'e' && *exponent != 'E')
            {
                ++exponent;
            }
            const bool underflow = exponent + 1 < result.ptr && exponent[1] == '-';
            const core::f32 magnitude =
                underflow ? 0.0f : std::numeric_limits<core::f32>::infinity();
            value = negative ? -magnitude : magnitude;
        }
    }
    if (end != nullptr)
    {
        *end = result.ptr;
    }
    return value;
}

core::s32 readAttributeInt(const char* text)
{
    if (text == nullptr)
    {
        return 0;
    }
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
    {
        ++p;
    }
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }
    core::s64 magnitude = 0;
    constexpr core::s64 LIMIT = static_cast<core::s64>(std::numeric_limits<core::s32>::max()) + 1;
    while (*p >= '0' && *p <= '9')
    {
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > LIMIT)
        {
            magnitude = LIMIT;
        }
        ++p;
    }
    const core::s64 value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<core::s32>::max())
    {
        return std::numeric_limits<core::s32>::max();
    }
    return static_cast<core::s32>(value);
}

}  // namespace ferrix::io
