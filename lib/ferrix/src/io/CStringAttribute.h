#pragma once

#include "ferrix/io/IAttribute.h"

namespace ferrix::io
{

/// A text, narrow or wide as fixed at construction; also converts to numbers, bools and bytes
/// (as hex text).
class CStringAttribute : public IAttribute
{
public:
    /// A narrow value; a null text is stored as the empty text.
    CStringAttribute(const char* name, const char* value, bool readOnly);
    /// A wide value; a null text is stored as the empty text.
    CStringAttribute(const char* name, const wchar_t* value, bool readOnly);

    core::s32 getInt() const override;
    core::f32 getFloat() const override;
    core::stringc getString() const override;
    core::stringw getStringW() const override;
    /// True exactly for "true" in any letter case.
    bool getBool() const override;
    void getBinary(void* out, core::s32 maxLength) const override;
    void setInt(core::s32 value) override;
    void setFloat(core::f32 value) override;
    void setString(const char* text) override;
    void setString(const wchar_t* text) override;
    void setBinary(const void* data, core::s32 length) override;
    E_ATTRIBUTE_KIND getType() const override { return EAK_STRING; }
    const wchar_t* getTypeString() const override { return L"string"; }

    bool IsStringW;
    core::stringc Value;
    core::stringw ValueW;

private:
    core::stringc narrowText() const;
};

/// Bytes held as lowercase hex text (two digits a byte); always narrow.
class CBinaryAttribute : public CStringAttribute
{
public:
    /// Stores the hex text of length bytes at data (none for a length of 0 or less).
    CBinaryAttribute(const char* name, const void* data, core::s32 length, bool readOnly);

    E_ATTRIBUTE_KIND getType() const override { return EAK_BINARY; }
    const wchar_t* getTypeString() const override { return L"binary"; }
};

}  // namespace ferrix::io
