#pragma once

#include "ferrix/io/IAttribute.h"

namespace ferrix::io
{

/// A bool value; text "true" or "false", and only exactly "true" reads as true.
class CBoolAttribute : public IAttribute
{
public:
    CBoolAttribute(const char* name, bool value, bool readOnly);

    core::s32 getInt() const override { return Value ? 1 : 0; }
    core::f32 getFloat() const override { return Value ? 1.0f : 0.0f; }
    core::stringw getStringW() const override;
    bool getBool() const override { return Value; }
    void setInt(core::s32 value) override { Value = value != 0; }
    void setFloat(core::f32 value) override { Value = value != 0.0f; }
    void setString(const char* text) override;
    using IAttribute::setString;
    void setBool(bool value) override { Value = value; }
    E_ATTRIBUTE_KIND getType() const override { return EAK_BOOL; }
    const wchar_t* getTypeString() const override { return L"bool"; }

    bool Value;
};

/// A signed 32-bit value; text in decimal.
class CIntAttribute : public IAttribute
{
public:
    CIntAttribute(const char* name, core::s32 value, bool readOnly);

    core::s32 getInt() const override { return Value; }
    core::f32 getFloat() const override { return static_cast<core::f32>(Value); }
    core::stringw getStringW() const override;
    bool getBool() const override { return Value != 0; }
    void setInt(core::s32 value) override { Value = value; }
    void setFloat(core::f32 value) override;
    void setString(const char* text) override;
    using IAttribute::setString;
    E_ATTRIBUTE_KIND getType() const override { return EAK_INT; }
    const wchar_t* getTypeString() const override { return L"int"; }

    core::s32 Value;
};

/// A 32-bit float; text in the shortest form that reads back exactly.
class CFloatAttribute : public IAttribute
{
public:
    CFloatAttribute(const char* name, core::f32 value, bool readOnly);

    core::s32 getInt() const override;
    core::f32 getFloat() const override { return Value; }
    core::stringw getStringW() const override;
    bool getBool() const override { return Value != 0.0f; }
    void setInt(core::s32 value) override { Value = static_cast<core::f32>(value); }
    void setFloat(core::f32 value) override { Value = value; }
    void setString(const char* text) override;
    using IAttribute::setString;
    E_ATTRIBUTE_KIND getType() const override { return EAK_FLOAT; }
    const wchar_t* getTypeString() const override { return L"float"; }

    core::f32 Value;
};

/// Float to int truncated toward zero, saturating at the int range; NaN gives 0.
core::s32 truncateToInt(core::f32 value);

}  // namespace ferrix::io
