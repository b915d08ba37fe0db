#include "CStringAttribute.h"

#include "attributeText.h"

#include <cstring>
#include <strings.h>

namespace ferrix::io
{

namespace
{

constexpr char HEX_DIGITS[] = "0123456789abcdef";

core::s32 hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    return 0;
}

}  // namespace

CStringAttribute::CStringAttribute(const char* name, const char* value, bool readOnly)
    : IAttribute(readOnly), IsStringW(false), Value(value != nullptr ? value : "")
{
    Name = name != nullptr ? name : "";
}

CStringAttribute::CStringAttribute(const char* name, const wchar_t* value, bool readOnly)
    : IAttribute(readOnly), IsStringW(true), ValueW(value != nullptr ? value : L"")
{
    Name = name != nullptr ? name : "";
}

core::stringc CStringAttribute::narrowText() const
{
    return IsStringW ? core::stringw2stringc(ValueW.c_str()) : Value;
}

core::s32 CStringAttribute::getInt() const
{
    return readAttributeInt(narrowText().c_str());
}

core::f32 CStringAttribute::getFloat() const
{
    return readAttributeNumber(narrowText().c_str(), nullptr);
}

core::stringc CStringAttribute::getString() const
{
    return narrowText();
}

core::stringw CStringAttribute::getStringW() const
{
    return IsStringW ? ValueW : core::stringc2stringw(Value.c_str());
}

bool CStringAttribute::getBool() const
{
    return strcasecmp(narrowText().c_str(), "true") == 0;
}

void CStringAttribute::getBinary(void* out, core::s32 maxLength) const
{
    if (out == nullptr || maxLength <= 0)
    {
        return;
    }
    auto* bytes = static_cast<unsigned char*>(out);
    std::memset(bytes, 0, static_cast<std::size_t>(maxLength));
    const char* p = Value.c_str();
    for (core::s32 j = 0; j < maxLength && *p != 0; ++j)
    {
        const core::s32 high = hexDigitValue(p[0]);
        if (p[1] == 0)
        {
            bytes[j] = static_cast<unsigned char>(high * 16);
            break;
        }
        bytes[j] = static_cast<unsigned char>(high * 16 + hexDigitValue(p[1]));
        p += 2;
    }
}

void CStringAttribute::setInt(core::s32 value)
{
    const core::stringc text = formatAttributeInt(value);
    setString(text.c_str());
}

void CStringAttribute::setFloat(core::f32 value)
{
    const core::stringc text = formatAttributeFloat(value);
    setString(text.c_str());
}

void CStringAttribute::setString(const char* text)
{
    if (IsStringW)
    {
        ValueW = core::stringc2stringw(text);
    }
    else
    {
        Value = text != nullptr ? text : "";
    }
}

void CStringAttribute::setString(const wchar_t* text)
{
    if (IsStringW)
    {
        ValueW = text != nullptr ? text : L"";
    }
    else
    {
        Value = core::stringw2stringc(text);
    }
}

void CStringAttribute::setBinary(const void* data, core::s32 length)
{
    Value.clear();
    if (data == nullptr || length <= 0)
    {
        return;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    Value.reserve(static_cast<std::size_t>(length) * 2);
    for (core::s32 i = 0; i < length; ++i)
    {
        Value.push_back(HEX_DIGITS[bytes[i] >> 4]);
        Value.push_back(HEX_DIGITS[bytes[i] & 0x0f]);
    }
}

CBinaryAttribute::CBinaryAttribute(const char* name, const void* data, core::s32 length,
                                   bool readOnly)
    : CStringAttribute(name, static_cast<const char*>(nullptr), readOnly)
{
    setBinary(data, length);
}

}  // namespace ferrix::io
