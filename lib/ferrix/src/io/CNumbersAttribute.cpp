#include "CNumbersAttribute.h"

#include "CScalarAttributes.h"
#include "attributeText.h"

#include <algorithm>
#include <cmath>

namespace ferrix::io
{

// ---- Construction and element access ----

CNumbersAttribute::CNumbersAttribute(const char* name, core::u32 count, bool isFloat, bool readOnly)
    : IAttribute(readOnly), Count(count), IsFloat(isFloat)
{
    Name = name != nullptr ? name : "";
    if (IsFloat)
    {
        ValueF.assign(Count, 0.0f);
    }
    else
    {
        ValueI.assign(Count, 0);
    }
}

CNumbersAttribute::CNumbersAttribute(const char* name, video::SColorf value, bool readOnly)
    : CNumbersAttribute(name, 4, true, readOnly)
{
    const core::f32 channels[] = {value.r, value.g, value.b, value.a};
    writeElements(channels, 4);
}

core::f32 CNumbersAttribute::elementF(core::u32 k) const
{
    if (k >= Count)
    {
        return 0.0f;
    }
    return IsFloat ? ValueF[k] : static_cast<core::f32>(ValueI[k]);
}

core::s32 CNumbersAttribute::elementI(core::u32 k) const
{
    if (k >= Count)
    {
        return 0;
    }
    return IsFloat ? truncateToInt(ValueF[k]) : ValueI[k];
}

void CNumbersAttribute::writeElements(const core::f32* values, core::u32 n)
{
    std::fill(ValueF.begin(), ValueF.end(), 0.0f);
    std::fill(ValueI.begin(), ValueI.end(), 0);
    const core::u32 written = std::min(n, Count);
    for (core::u32 k = 0; k < written; ++k)
    {
        if (IsFloat)
        {
            ValueF[k] = values[k];
        }
        else
        {
            ValueI[k] = truncateToInt(values[k]);
        }
    }
}

void CNumbersAttribute::writeElements(const core::s32* values, core::u32 n)
{
    std::fill(ValueF.begin(), ValueF.end(), 0.0f);
    std::fill(ValueI.begin(), ValueI.end(), 0);
    const core::u32 written = std::min(n, Count);
    for (core::u32 k = 0; k < written; ++k)
    {
        if (IsFloat)
        {
            ValueF[k] = static_cast<core::f32>(values[k]);
        }
        else
        {
            ValueI[k] = values[k];
        }
    }
}

// ---- Reading ----

core::s32 CNumbersAttribute::getInt() const
{
    return elementI(0);
}

core::f32 CNumbersAttribute::getFloat() const
{
    return elementF(0);
}

video::SColorf CNumbersAttribute::getColorf() const
{
    if (IsFloat)
    {
        return video::SColorf(elementF(0), elementF(1), elementF(2), elementF(3));
    }
    const auto channel = [this](core::u32 k)
    { return static_cast<core::f32>(elementI(k) / 255.0); };
    return video::SColorf(channel(0), channel(1), channel(2), channel(3));
}

video::SColor CNumbersAttribute::getColor() const
{
    const video::SColorf c = getColorf();
    // Out-of-range channels clamp rather than wrap, so 1.2 stays full intensity.
    const auto channel = [](core::f32 value) -> core::u32
    {
        const double scaled = value * 255.0;
        if (!(scaled > 0.0))
        {
            return 0;
        }
        if (scaled >= 255.0)
        {
            return 255;
        }
        return static_cast<core::u32>(scaled);
    };
    return video::SColor(channel(c.a), channel(c.r), channel(c.g), channel(c.b));
}

core::stringc CNumbersAttribute::getString() const
{
    core::stringc text;
    for (core::u32 k = 0; k < Count; ++k)
    {
        if (k != 0)
        {
            text += ", ";
        }
        text += IsFloat ? formatAttributeFloat(ValueF[k]) : formatAttributeInt(ValueI[k]);
    }
    return text;
}

core::stringw CNumbersAttribute::getStringW() const
{
    return core::stringc2stringw(getString().c_str());
}

bool CNumbersAttribute::getBool() const
{
    for (core::u32 k = 0; k < Count; ++k)
    {
        if (IsFloat ? ValueF[k] != 0.0f : ValueI[k] != 0)
        {
            return true;
        }
    }
    return false;
}

core::vector3df CNumbersAttribute::getVector3d() const
{
    return core::vector3df(elementF(0), elementF(1), elementF(2));
}

core::vector4d<core::f32> CNumbersAttribute::getVector4d() const
{
    return core::vector4d<core::f32>(elementF(0), elementF(1), elementF(2), elementF(3));
}

core::position2di CNumbersAttribute::getPosition() const
{
    return core::position2di(elementI(0), elementI(1));
}

core::recti CNumbersAttribute::getRect() const
{
    const core::s32 x1 = elementI(0);
    const core::s32 y1 = elementI(1);
    return core::recti(x1, y1, Count > 2 ? elementI(2) : x1, Count > 3 ? elementI(3) : y1);
}

core::quaternion CNumbersAttribute::getQuaternion() const
{
    return core::quaternion(elementF(0), elementF(1), elementF(2), elementF(3));
}

core::matrix4 CNumbersAttribute::getMatrix() const
{
    core::matrix4 m;
    const core::u32 n = std::min<core::u32>(16, Count);
    for (core::u32 k = 0; k < n; ++k)
    {
        m[k] = elementF(k);
    }
    return m;
}

core::triangle3df CNumbersAttribute::getTriangle() const
{
    return core::triangle3df(core::vector3df(elementF(0), elementF(1), elementF(2)),
                             core::vector3df(elementF(3), elementF(4), elementF(5)),
                             core::vector3df(elementF(6), elementF(7), elementF(8)));
}

core::vector2df CNumbersAttribute::getVector2d() const
{
    return core::vector2df(elementF(0), elementF(1));
}

core::vector2di CNumbersAttribute::getVector2di() const
{
    return core::vector2di(elementI(0), elementI(1));
}

core::vector3di CNumbersAttribute::getVector3di() const
{
    return core::vector3di(elementI(0), elementI(1), elementI(2));
}

core::vector4d<core::s32> CNumbersAttribute::getVector4di() const
{
    return core::vector4d<core::s32>(elementI(0), elementI(1), elementI(2), elementI(3));
}

core::line2df CNumbersAttribute::getLine2d() const
{
    return core::line2df(elementF(0), elementF(1), elementF(2), elementF(3));
}

core::line2di CNumbersAttribute::getLine2di() const
{
    return core::line2di(elementI(0), elementI(1), elementI(2), elementI(3));
}

core::line3df CNumbersAttribute::getLine3d() const
{
    return core::line3df(elementF(0), elementF(1), elementF(2), elementF(3), elementF(4),
                         elementF(5));
}

core::line3di CNumbersAttribute::getLine3di() const
{
    return core::line3di(elementI(0), elementI(1), elementI(2), elementI(3), elementI(4),
                         elementI(5));
}

core::dimension2di CNumbersAttribute::getDimension2d() const
{
    return core::dimension2di(elementI(0), elementI(1));
}

core::aabbox3df CNumbersAttribute::getBBox() const
{
    return core::aabbox3df(elementF(0), elementF(1), elementF(2), elementF(3), elementF(4),
                           elementF(5));
}

core::plane3df CNumbersAttribute::getPlane() const
{
    return core::plane3df(core::vector3df(elementF(0), elementF(1), elementF(2)), elementF(3));
}

CNumbersAttribute::FloatArray CNumbersAttribute::getFloatArray() const
{
    FloatArray result(Count);
    for (core::u32 k = 0; k < Count; ++k)
    {
        result[k] = elementF(k);
    }
    return result;
}

CNumbersAttribute::IntArray CNumbersAttribute::getIntArray() const
{
    IntArray result(Count);
    for (core::u32 k = 0; k < Count; ++k)
    {
        result[k] = elementI(k);
    }
    return result;
}

// ---- Writing ----

void CNumbersAttribute::setInt(core::s32 value)
{
    std::fill(ValueI.begin(), ValueI.end(), value);
    std::fill(ValueF.begin(), ValueF.end(), static_cast<core::f32>(value));
}

void CNumbersAttribute::setFloat(core::f32 value)
{
    std::fill(ValueI.begin(), ValueI.end(), truncateToInt(value));
    std::fill(ValueF.begin(), ValueF.end(), value);
}

void CNumbersAttribute::setString(const char* text)
{
    writeElements(static_cast<const core::f32*>(nullptr), 0);
    if (Count == 0 || text == nullptr)
    {
        return;
    }
    const char* p = text;
    for (core::u32 j = 0; j < Count; ++j)
    {
        while (*p != 0 && *p != '-' && !(*p >= '0' && *p <= '9'))
        {
            ++p;
        }
        if (*p == 0)
        {
            return;
        }
        const char* end = p;
        const core::f32 value = readAttributeNumber(p, &end);
        if (IsFloat)
        {
            ValueF[j] = value;
        }
        else
        {
            ValueI[j] = truncateToInt(value);
        }
        p = end;
        if (*p == 0)
        {
            return;
        }
    }
}

void CNumbersAttribute::setColor(video::SColorf color)
{
    if (IsFloat)
    {
        const core::f32 channels[] = {color.r, color.g, color.b, color.a};
        writeElements(channels, 4);
        return;
    }
    const core::s32 channels[] = {truncateToInt(static_cast<core::f32>(color.r * 255.0)),
                                  truncateToInt(static_cast<core::f32>(color.g * 255.0)),
                                  truncateToInt(static_cast<core::f32>(color.b * 255.0)),
                                  truncateToInt(static_cast<core::f32>(color.a * 255.0))};
    writeElements(channels, 4);
}

void CNumbersAttribute::setColor(video::SColor color)
{
    if (IsFloat)
    {
        const core::f32 channels[] = {static_cast<core::f32>(color.getRed() / 255.0),
                                      static_cast<core::f32>(color.getGreen() / 255.0),
                                      static_cast<core::f32>(color.getBlue() / 255.0),
                                      static_cast<core::f32>(color.getAlpha() / 255.0)};
        writeElements(channels, 4);
        return;
    }
    const core::s32 channels[] = {
        static_cast<core::s32>(color.getRed()), static_cast<core::s32>(color.getGreen()),
        static_cast<core::s32>(color.getBlue()), static_cast<core::s32>(color.getAlpha())};
    writeElements(channels, 4);
}

void CNumbersAttribute::setVector2d(core::vector2df v)
{
    const core::f32 values[] = {v.x, v.y};
    writeElements(values, 2);
}

void CNumbersAttribute::setVector3d(const core::vector3df& v)
{
    const core::f32 values[] = {v.x, v.y, v.z};
    writeElements(values, 3);
}

void CNumbersAttribute::setVector4d(const core::vector4d<core::f32>& v)
{
    const core::f32 values[] = {v.x, v.y, v.z, v.w};
    writeElements(values, 4);
}

void CNumbersAttribute::setPosition(core::position2di v)
{
    const core::s32 values[] = {v.x, v.y};
    writeElements(values, 2);
}

void CNumbersAttribute::setRect(core::recti v)
{
    const core::s32 values[] = {v.upperLeftCorner.x, v.upperLeftCorner.y, v.lowerRightCorner.x,
                                v.lowerRightCorner.y};
    writeElements(values, 4);
}

void CNumbersAttribute::setQuaternion(core::quaternion v)
{
    const core::f32 values[] = {v.x, v.y, v.z, v.w};
    writeElements(values, 4);
}

void CNumbersAttribute::setMatrix(core::matrix4 v)
{
    const core::matrix4& m = v;
    writeElements(m.pointer(), 16);
}

void CNumbersAttribute::setTriangle(core::triangle3df v)
{
    const core::f32 values[] = {v.pointA.x, v.pointA.y, v.pointA.z, v.pointB.x, v.pointB.y,
                                v.pointB.z, v.pointC.x, v.pointC.y, v.pointC.z};
    writeElements(values, 9);
}

void CNumbersAttribute::setVector2di(core::vector2di v)
{
    const core::s32 values[] = {v.x, v.y};
    writeElements(values, 2);
}

void CNumbersAttribute::setVector3di(const core::vector3di& v)
{
    const core::s32 values[] = {v.x, v.y, v.z};
    writeElements(values, 3);
}

void CNumbersAttribute::setVector4di(const core::vector4d<core::s32>& v)
{
    const core::s32 values[] = {v.x, v.y, v.z, v.w};
    writeElements(values, 4);
}

void CNumbersAttribute::setLine2d(core::line2df v)
{
    const core::f32 values[] = {v.start.x, v.start.y, v.end.x, v.end.y};
    writeElements(values, 4);
}

void CNumbersAttribute::setLine2d(core::line2di v)
{
    const core::s32 values[] = {v.start.x, v.start.y, v.end.x, v.end.y};
    writeElements(values, 4);
}

void CNumbersAttribute::setLine3d(core::line3df v)
{
    const core::f32 values[] = {v.start.x, v.start.y, v.start.z, v.end.x, v.end.y, v.end.z};
    writeElements(values, 6);
}

void CNumbersAttribute::setLine3d(core::line3di v)
{
    const core::s32 values[] = {v.start.x, v.start.y, v.start.z, v.end.x, v.end.y, v.end.z};
    writeElements(values, 6);
}

void CNumbersAttribute::setDimension2d(core::dimension2di v)
{
    const core::s32 values[] = {v.width, v.height};
    writeElements(values, 2);
}

void CNumbersAttribute::setBBox(core::aabbox3df v)
{
    const core::f32 values[] = {v.minEdge.x, v.minEdge.y, v.minEdge.z,
                                v.maxEdge.x, v.maxEdge.y, v.maxEdge.z};
    writeElements(values, 6);
}

void CNumbersAttribute::setPlane(core::plane3df v)
{
    const core::f32 values[] = {v.normal.x, v.normal.y, v.normal.z, v.d};
    writeElements(values, 4);
}

void CNumbersAttribute::setFloatArray(const FloatArray& values)
{
    const core::u32 n = std::min(static_cast<core::u32>(values.size()), Count);
    for (core::u32 k = 0; k < n; ++k)
    {
        if (IsFloat)
        {
            ValueF[k] = values[k];
        }
        else
        {
            ValueI[k] = truncateToInt(values[k]);
        }
    }
}

void CNumbersAttribute::setIntArray(const IntArray& values)
{
    const core::u32 n = std::min(static_cast<core::u32>(values.size()), Count);
    for (core::u32 k = 0; k < n; ++k)
    {
        if (IsFloat)
        {
            ValueF[k] = static_cast<core::f32>(values[k]);
        }
        else
        {
            ValueI[k] = values[k];
        }
    }
}

}  // namespace ferrix::io
