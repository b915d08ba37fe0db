#pragma once

#include <cstdint>
#include <string>

/// The descriptor of one named value inside every object of a class. The value is a data member
/// found at a fixed distance from the object's PropertyMap part, which each operation receives as
/// an untyped pointer. Owned by the registry of PropertyMap. Main thread.
class Property
{
public:
    /// name is also the XML attribute name; valuePosition is the member's distance in bytes from
    /// the PropertyMap part.
    Property(std::int32_t valuePosition, const char* name)
        : m_valuePosition(valuePosition), m_name(name != nullptr ? name : "")
    {
    }
    virtual ~Property() = default;

    /// The member's value as text.
    virtual std::string ToString(const void* object) const = 0;
    /// Parses the text into the member: components not obtained are 0, and a text that is not
    /// readable at all (not even its first number) gives the default. Null text reads as empty.
    /// False when the text was not wholly a value of the member's type (see ValueFromText).
    [[nodiscard]] virtual bool FromString(void* object, const char* text) const = 0;
    /// True when the member equals the default.
    virtual bool IsDefaultValue(const void* object) const = 0;
    /// Copies the default into the member.
    virtual void SetToDefaultValue(void* object) const = 0;
    /// Parses the text into the default, as FromString does for a member; an unreadable text
    /// leaves the default as it was.
    virtual void SetDefaultValueFromString(const char* text) = 0;
    /// A new descriptor of the same type, position, name and default, on the application heap;
    /// the caller owns it.
    virtual Property* Clone() const = 0;

    const std::string& GetName() const { return m_name; }
    std::int32_t GetValuePosition() const { return m_valuePosition; }

protected:
    Property(const Property&) = default;
    Property& operator=(const Property&) = delete;

    std::int32_t m_valuePosition;
    std::string m_name;
};
