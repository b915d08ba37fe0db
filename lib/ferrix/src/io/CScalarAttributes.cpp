#include "CScalarAttributes.h"

#include "attributeText.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace ferrix::io
{

core::s32 truncateToInt(core::f32 value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    if (value >= 2147483648.0f)
    {
        return std::numeric_limits<core::s32>::max();
    }
    if (value <= -2147483648.0f)
    {
        return std::numeric_limits<core::s32>::min();
    }
    return static_cast<core::s32>(value);
}

CBoolAttribute::CBoolAttribute(const char* name, bool value, bool readOnly)
    : IAttribute(readOnly), Value(value)
{
    Name = name != nullptr ? name : "";
}

core::stringw CBoolAttribute::getStringW() const
{
    return Value ? L"true" : L"false";
}

void CBoolAttribute::setString(const char* text)
{
    Value = text != nullptr && std::strcmp(text, "true") == 0;
}

CIntAttribute::CIntAttribute(const char* name, core::s32 value, bool readOnly)
    : IAttribute(readOnly), Value(value)
{
    Name = name != nullptr ? name : "";
}

core::stringw CIntAttribute::getStringW() const
{
    return core::stringc2stringw(formatAttributeInt(Value).c_str());
}

void CIntAttribute::setFloat(core::f32 value)
{
    Value = truncateToInt(value);
}

void CIntAttribute::setString(const char* text)
{
    Value = readAttributeInt(text);
}

CFloatAttribute::CFloatAttribute(const char* name, core::f32 value, bool readOnly)
    : IAttribute(readOnly), Value(value)
{
    Name = name != nullptr ? name : "";
}

core::s32 CFloatAttribute::getInt() const
{
    return truncateToInt(Value);
}

core::stringw CFloatAttribute::getStringW() const
{
    return core::stringc2stringw(formatAttributeFloat(Value).c_str());
}

void CFloatAttribute::setString(const char* text)
{
    Value = text != nullptr ? readAttributeNumber(text, nullptr) : 0.0f;
}

}  // namespace ferrix::io
