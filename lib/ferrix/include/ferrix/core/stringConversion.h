#pragma once

#include "ferrix/core/engineString.h"

#include <cstddef>

namespace ferrix::core
{

/// Widens a narrow text one byte to one wide character with sign extension (bytes 0x80 to 0xFF
/// become −128 to −1); a null text gives the empty string.
inline stringw stringc2stringw(const char* text)
{
    stringw result;
    if (text == nullptr)
    {
        return result;
    }
    for (const char* p = text; *p != 0; ++p)
    {
        result.push_back(static_cast<wchar_t>(static_cast<signed char>(*p)));
    }
    return result;
}

/// Narrows a wide text by keeping the low 8 bits of each character; a null text gives the
/// empty string.
inline stringc stringw2stringc(const wchar_t* text)
{
    stringc result;
    if (text == nullptr)
    {
        return result;
    }
    for (const wchar_t* p = text; *p != 0; ++p)
    {
        result.push_back(static_cast<char>(static_cast<unsigned char>(*p & 0xff)));
    }
    return result;
}

}  // namespace ferrix::core
