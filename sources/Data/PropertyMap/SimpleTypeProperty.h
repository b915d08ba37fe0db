#pragma once

#include "Data/PropertyMap/Property.h"
#include "Data/PropertyMap/PropertyValueText.h"
#include "Utils/memory/CustomAlloc.h"

#include <cstdint>

/// The descriptor of a member of type T, one of the nine property value types (std::string, int,
/// float, bool, Point3D<float>, PointList, Point2D<int>, dimension2d<float>, vector3d<float>),
/// with its declared default. Main thread.
template <class T>
class SimpleTypeProperty final : public Property
{
public:
    SimpleTypeProperty(std::int32_t valuePosition, const char* name, const T& defaultValue)
        : Property(valuePosition, name), m_default(defaultValue)
    {
    }

    std::string ToString(const void* object) const override { return ValueToText(Member(object)); }
    /// What the text does not give stays zero, as level files expect; never the default.
    bool FromString(void* object, const char* text) const override
    {
        return ValueFromText(text, Member(object));
    }
    bool IsDefaultValue(const void* object) const override
    {
        return SameValue(Member(object), m_default);
    }
    void SetToDefaultValue(void* object) const override { Member(object) = m_default; }
    void SetDefaultValueFromString(const char* text) override { ValueFromText(text, m_default); }
    Property* Clone() const override { return new (MEMORY_HINT_DEFAULT) SimpleTypeProperty(*this); }

    /// The declared default.
    const T& GetDefaultValue() const { return m_default; }

private:
    SimpleTypeProperty(const SimpleTypeProperty&) = default;

    T& Member(void* object) const
    {
        return *reinterpret_cast<T*>(static_cast<char*>(object) + m_valuePosition);
    }
    const T& Member(const void* object) const
    {
        return *reinterpret_cast<const T*>(static_cast<const char*>(object) + m_valuePosition);
    }

    T m_default;
};
