#include "CEnumAttribute.h"

#include "CScalarAttributes.h"

#include <strings.h>

namespace ferrix::io
{

CEnumAttribute::CEnumAttribute(const char* name, const char* value, const char* const* literals,
                               bool readOnly)
    : IAttribute(readOnly)
{
    Name = name != nullptr ? name : "";
    setEnum(value, literals);
}

core::s32 CEnumAttribute::getInt() const
{
    for (std::size_t i = 0; i < EnumLiterals.size(); ++i)
    {
        if (strcasecmp(EnumLiterals[i].c_str(), Value.c_str()) == 0)
        {
            return static_cast<core::s32>(i);
        }
    }
    return -1;
}

void CEnumAttribute::setInt(core::s32 value)
{
    if (value >= 0 && static_cast<std::size_t>(value) < EnumLiterals.size())
    {
        Value = EnumLiterals[static_cast<std::size_t>(value)];
    }
    else
    {
        Value.clear();
    }
}

void CEnumAttribute::setFloat(core::f32 value)
{
    setInt(truncateToInt(value));
}

void CEnumAttribute::setEnum(const char* value, const char* const* literals)
{
    if (literals != nullptr)
    {
        for (const char* const* literal = literals; *literal != nullptr; ++literal)
        {
            EnumLiterals.emplace_back(*literal);
        }
    }
    setString(value);
}

}  // namespace ferrix::io
