#include "gui/GUITextCodec.h"

#include "ferrix/gui/CGUITTFont.h"

namespace ferrix::gui
{

namespace
{

constexpr char32_t REPLACEMENT = 0xFFFD;
constexpr char32_t MAX_SCALAR = 0x10FFFF;

/// Length of the well-formed UTF-8 sequence at p (1 to 4), 0 when it is not one.
std::size_t sequenceLength(const unsigned char* p)
{
    const unsigned char lead = p[0];
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    char32_t minimum = 0;
    char32_t c = 0;
    if ((lead & 0xE0) == 0xC0)
    {
        length = 2;
        minimum = 0x80;
        c = lead & 0x1F;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        length = 3;
        minimum = 0x800;
        c = lead & 0x0F;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        length = 4;
        minimum = 0x10000;
        c = lead & 0x07;
    }
    else
        return 0;
    for (std::size_t i = 1; i < length; ++i)
    {
        // The terminating NUL is no continuation byte, so a cut sequence stops here.
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    return c >= minimum && c <= MAX_SCALAR && !surrogate ? length : 0;
}

bool isWellFormedUTF8(const char* text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0)
    {
        const std::size_t length = sequenceLength(p);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

}  // namespace

core::stringw widenExternalText(const char* text)
{
    core::stringw out;
    if (text == nullptr)
        return out;
    if (isWellFormedUTF8(text))
    {
        for (const core::u32 c : decodeUTF8(text))
            out.push_back(static_cast<wchar_t>(c));
        return out;
    }
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
        out.push_back(static_cast<wchar_t>(*p));
    return out;
}

std::string narrowToUTF8(const wchar_t* text, std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
    {
        char32_t c = static_cast<char32_t>(text[i]);
        if (c > MAX_SCALAR || (c >= 0xD800 && c <= 0xDFFF))
            c = REPLACEMENT;
        if (c < 0x80)
            out.push_back(static_cast<char>(c));
        else if (c < 0x800)
        {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        else if (c < 0x10000)
        {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        else
        {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace ferrix::gui
