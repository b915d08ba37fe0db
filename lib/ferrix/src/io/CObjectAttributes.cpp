#include "CObjectAttributes.h"

#include "ferrix/video/textureNames.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace ferrix::io
{

CTextureAttribute::CTextureAttribute(const char* name,
                                     const boost::intrusive_ptr<video::ITexture>& texture,
                                     video::IVideoDriver* driver, bool readOnly)
    : IAttribute(readOnly), Value(texture), Driver(driver)
{
    Name = name != nullptr ? name : "";
}

core::stringc CTextureAttribute::getString() const
{
    return toString(Value, Driver.get());
}

core::stringw CTextureAttribute::getStringW() const
{
    if (Value == nullptr)
    {
        return core::stringw();
    }
    return core::stringc2stringw(getString().c_str());
}

void CTextureAttribute::setString(const char* text)
{
    if (text == nullptr || *text == 0)
    {
        Value = nullptr;
        return;
    }
    Value = fromString(core::stringc(text), Driver.get());
}

void CTextureAttribute::getString(char* buffer) const
{
    if (buffer == nullptr)
    {
        return;
    }
    const core::stringc text = getString();
    std::memcpy(buffer, text.c_str(), text.size() + 1);
}

CLightAttribute::CLightAttribute(const char* name, boost::intrusive_ptr<video::CLight> light,
                                 video::IVideoDriver* driver, bool readOnly)
    : IAttribute(readOnly), Value(std::move(light)), Driver(driver)
{
    Name = name != nullptr ? name : "";
}

void CLightAttribute::getString(char* buffer) const
{
    if (buffer == nullptr)
    {
        return;
    }
    std::strcpy(buffer, Value != nullptr ? "light" : "");
}

CUserPointerAttribute::CUserPointerAttribute(const char* name, void* value, bool readOnly)
    : IAttribute(readOnly), Value(value)
{
    Name = name != nullptr ? name : "";
}

core::s32 CUserPointerAttribute::getInt() const
{
    return static_cast<core::s32>(
        static_cast<core::u32>(reinterpret_cast<std::uintptr_t>(Value) & 0xffffffffu));
}

void CUserPointerAttribute::setString(const char* text)
{
    // Addresses are read and written at full pointer width, so a pointer survives its text.
    if (text == nullptr || text[0] != '0' || text[1] != 'x')
    {
        return;
    }
    const char* digits = text + 2;
    std::uintptr_t address = 0;
    const auto result = std::from_chars(digits, digits + std::strlen(digits), address, 16);
    if (result.ec == std::errc())
    {
        Value = reinterpret_cast<void*>(address);
    }
}

core::stringc CUserPointerAttribute::getString() const
{
    char buffer[2 + sizeof(void*) * 2 + 1];
    getString(buffer);
    return core::stringc(buffer);
}

core::stringw CUserPointerAttribute::getStringW() const
{
    return core::stringc2stringw(getString().c_str());
}

void CUserPointerAttribute::getString(char* buffer) const
{
    if (buffer == nullptr)
    {
        return;
    }
    buffer[0] = '0';
    buffer[1] = 'x';
    const auto result = std::to_chars(buffer + 2, buffer + 2 + sizeof(void*) * 2,
                                      reinterpret_cast<std::uintptr_t>(Value), 16);
    *result.ptr = 0;
}

CStringWArrayAttribute::CStringWArrayAttribute(const char* name, StringWArray value, bool readOnly)
    : IAttribute(readOnly), Value(std::move(value))
{
    Name = name != nullptr ? name : "";
}

}  // namespace ferrix::io
