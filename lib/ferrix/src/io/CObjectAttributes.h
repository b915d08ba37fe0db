#pragma once

#include "ferrix/io/IAttribute.h"
#include "ferrix/video/IVideoDriver.h"

namespace ferrix::io
{

/// A counted texture reference, named in text through the driver it was created with.
class CTextureAttribute : public IAttribute
{
public:
    /// Takes its own references to texture and driver (either may be null).
    CTextureAttribute(const char* name, const boost::intrusive_ptr<video::ITexture>& texture,
                      video::IVideoDriver* driver, bool readOnly);

    core::stringc getString() const override;
    /// The empty text without a texture, else getString widened.
    core::stringw getStringW() const override;
    bool getBool() const override { return Value != nullptr; }
    boost::intrusive_ptr<video::ITexture> getTexture() const override { return Value; }
    /// Resolves the text through the driver; null or empty text clears the texture.
    void setString(const char* text) override;
    using IAttribute::setString;
    void setTexture(const boost::intrusive_ptr<video::ITexture>& texture) override
    {
        Value = texture;
    }
    E_ATTRIBUTE_KIND getType() const override { return EAK_TEXTURE; }
    const wchar_t* getTypeString() const override { return L"texture"; }

    using IAttribute::getString;
    /// Copies getString and its terminator into buffer, which must be large enough.
    virtual void getString(char* buffer) const;

    boost::intrusive_ptr<video::ITexture> Value;
    boost::intrusive_ptr<video::IVideoDriver> Driver;
};

/// A counted light reference; its text is "light" and cannot set a light.
class CLightAttribute : public IAttribute
{
public:
    /// Takes its own references to light and driver (either may be null).
    CLightAttribute(const char* name, boost::intrusive_ptr<video::CLight> light,
                    video::IVideoDriver* driver, bool readOnly);

    core::stringc getString() const override { return "light"; }
    core::stringw getStringW() const override { return Value != nullptr ? L"light" : L""; }
    bool getBool() const override { return Value != nullptr; }
    boost::intrusive_ptr<video::CLight> getLight() const override { return Value; }
    void setString(const char* text) override { (void)text; }
    using IAttribute::setString;
    void setLight(boost::intrusive_ptr<video::CLight> light) override { Value = std::move(light); }
    E_ATTRIBUTE_KIND getType() const override { return EAK_LIGHT; }
    const wchar_t* getTypeString() const override { return L"light"; }

    using IAttribute::getString;
    /// Writes "light" or, without a light, the empty text into buffer.
    virtual void getString(char* buffer) const;

    boost::intrusive_ptr<video::CLight> Value;
    boost::intrusive_ptr<video::IVideoDriver> Driver;
};

/// An opaque pointer, not owned; text "0x" and the address in hex at full pointer width.
class CUserPointerAttribute : public IAttribute
{
public:
    CUserPointerAttribute(const char* name, void* value, bool readOnly);

    /// The low 32 bits of the address.
    core::s32 getInt() const override;
    bool getBool() const override { return Value != nullptr; }
    /// The same text as getString into a buffer, so the pointer survives the XML form.
    core::stringc getString() const override;
    core::stringw getStringW() const override;
    void* getUserPointer() const override { return Value; }
    /// Reads "0x" and hex digits; other text leaves the pointer unchanged.
    void setString(const char* text) override;
    using IAttribute::setString;
    void setUserPointer(void* pointer) override { Value = pointer; }
    E_ATTRIBUTE_KIND getType() const override { return EAK_USERPOINTER; }
    const wchar_t* getTypeString() const override { return L"userPointer"; }

    using IAttribute::getString;
    /// Writes "0x" and the address in lowercase hex into buffer (at least 19 bytes).
    virtual void getString(char* buffer) const;

    void* Value;
};

/// A list of wide strings; no text form (the XML form writes the strings one by one).
class CStringWArrayAttribute : public IAttribute
{
public:
    CStringWArrayAttribute(const char* name, StringWArray value, bool readOnly);

    StringWArray getArray() const override { return Value; }
    void setArray(StringWArray value) override { Value = std::move(value); }
    E_ATTRIBUTE_KIND getType() const override { return EAK_STRINGWARRAY; }
    const wchar_t* getTypeString() const override { return L"stringwarray"; }

    StringWArray Value;
};

}  // namespace ferrix::io
