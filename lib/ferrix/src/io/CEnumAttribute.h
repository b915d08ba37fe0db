#pragma once

#include "ferrix/io/IAttribute.h"

namespace ferrix::io
{

/// An enumeration value: the current literal text and the list of known literals. The text is
/// kept as given, whether or not it is one of the literals.
class CEnumAttribute : public IAttribute
{
public:
    /// literals: a null-terminated list copied in order (null for none).
    CEnumAttribute(const char* name, const char* value, const char* const* literals, bool readOnly);

    /// Index of the first literal equal to the text ignoring case, or −1.
    core::s32 getInt() const override;
    core::f32 getFloat() const override { return static_cast<core::f32>(getInt()); }
    core::stringc getString() const override { return Value; }
    core::stringw getStringW() const override { return core::stringc2stringw(Value.c_str()); }
    bool getBool() const override { return getInt() != 0; }
    const char* getEnum() const override { return Value.c_str(); }
    /// The literal at the index, or the empty text outside the list.
    void setInt(core::s32 value) override;
    void setFloat(core::f32 value) override;
    void setString(const char* text) override { Value = text != nullptr ? text : ""; }
    using IAttribute::setString;
    /// Appends the literals (existing ones stay), then stores value.
    void setEnum(const char* value, const char* const* literals) override;
    E_ATTRIBUTE_KIND getType() const override { return EAK_ENUM; }
    const wchar_t* getTypeString() const override { return L"enum"; }

    core::stringc Value;
    std::vector<core::stringc, core::SAllocator<core::stringc>> EnumLiterals;
};

}  // namespace ferrix::io
