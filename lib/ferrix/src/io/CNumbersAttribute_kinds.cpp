#include "CNumbersAttribute.h"
#include "CScalarAttributes.h"

#include <cmath>
#include <cstdio>

namespace ferrix::io
{

namespace
{

// The float nearest 1/255, used to scale 8-bit channels.
constexpr core::f32 CHANNEL_SCALE = 0.003921569f;

core::s32 packColor(video::SColor c)
{
    const core::u32 packed =
        c.getAlpha() | (c.getRed() << 8) | (c.getGreen() << 16) | (c.getBlue() << 24);
    return static_cast<core::s32>(packed);
}

core::s32 hexValue(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

// ---- Colours ----

CColorAttribute::CColorAttribute(const char* name, video::SColor value, bool readOnly)
    : CNumbersAttribute(name, 4, true, readOnly)
{
    const core::f32 channels[] = {value.getRed() * CHANNEL_SCALE, value.getGreen() * CHANNEL_SCALE,
                                  value.getBlue() * CHANNEL_SCALE,
                                  value.getAlpha() * CHANNEL_SCALE};
    writeElements(channels, 4);
}

CColorAttribute::CColorAttribute(const char* name, video::SColorf value, bool readOnly)
    : CNumbersAttribute(name, 4, true, readOnly)
{
    const core::f32 channels[] = {value.r, value.g, value.b, value.a};
    writeElements(channels, 4);
}

core::s32 CColorAttribute::getInt() const
{
    return packColor(getColor());
}

core::f32 CColorAttribute::getFloat() const
{
    return static_cast<core::f32>(static_cast<core::u32>(getInt()));
}

void CColorAttribute::setInt(core::s32 value)
{
    const core::u32 v = static_cast<core::u32>(value);
    const core::f32 channels[] = {((v >> 8) & 0xff) * CHANNEL_SCALE,
                                  ((v >> 16) & 0xff) * CHANNEL_SCALE,
                                  ((v >> 24) & 0xff) * CHANNEL_SCALE, (v & 0xff) * CHANNEL_SCALE};
    writeElements(channels, 4);
}

void CColorAttribute::setFloat(core::f32 value)
{
    setInt(truncateToInt(value));
}

core::stringw CColorAttribute::getStringW() const
{
    const video::SColor c = getColor();
    char buffer[9];
    std::snprintf(buffer, sizeof(buffer), "%02x%02x%02x%02x", c.getAlpha(), c.getRed(),
                  c.getGreen(), c.getBlue());
    return core::stringc2stringw(buffer);
}

void CColorAttribute::setString(const char* text)
{
    // Four fields of one or two hex digits, alpha first; fields that are missing stay 0.
    core::u32 fields[4] = {0, 0, 0, 0};
    const char* p = text != nullptr ? text : "";
    for (core::u32& field : fields)
    {
        while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        {
            ++p;
        }
        const core::s32 first = hexValue(*p);
        if (first < 0)
        {
            break;
        }
        ++p;
        field = static_cast<core::u32>(first);
        const core::s32 second = hexValue(*p);
        if (second >= 0)
        {
            field = field * 16 + static_cast<core::u32>(second);
            ++p;
        }
    }
    setColor(video::SColor(fields[0], fields[1], fields[2], fields[3]));
}

CColorfAttribute::CColorfAttribute(const char* name, video::SColorf value, bool readOnly)
    : CNumbersAttribute(name, 4, true, readOnly)
{
    const core::f32 channels[] = {value.r, value.g, value.b, value.a};
    writeElements(channels, 4);
}

core::s32 CColorfAttribute::getInt() const
{
    return packColor(getColor());
}

core::f32 CColorfAttribute::getFloat() const
{
    return static_cast<core::f32>(static_cast<core::u32>(getInt()));
}

void CColorfAttribute::setInt(core::s32 value)
{
    const core::u32 v = static_cast<core::u32>(value);
    const core::f32 channels[] = {((v >> 8) & 0xff) * CHANNEL_SCALE,
                                  ((v >> 16) & 0xff) * CHANNEL_SCALE,
                                  ((v >> 24) & 0xff) * CHANNEL_SCALE, (v & 0xff) * CHANNEL_SCALE};
    writeElements(channels, 4);
}

void CColorfAttribute::setFloat(core::f32 value)
{
    setInt(truncateToInt(value));
}

// ---- Vectors, positions and rectangles ----

CVector2DAttribute::CVector2DAttribute(const char* name, core::vector2df value, bool readOnly)
    : CNumbersAttribute(name, 2, true, readOnly)
{
    setVector2d(value);
}

CVector3DAttribute::CVector3DAttribute(const char* name, const core::vector3df& value,
                                       bool readOnly)
    : CNumbersAttribute(name, 3, true, readOnly)
{
    setVector3d(value);
}

core::matrix4 CVector3DAttribute::getMatrix() const
{
    core::matrix4 m;
    m[12] = elementF(0);
    m[13] = elementF(1);
    m[14] = elementF(2);
    return m;
}

CVector4DAttribute::CVector4DAttribute(const char* name, const core::vector4d<core::f32>& value,
                                       bool readOnly)
    : CNumbersAttribute(name, 4, true, readOnly)
{
    setVector4d(value);
}

core::matrix4 CVector4DAttribute::getMatrix() const
{
    core::matrix4 m;
    m[12] = elementF(0);
    m[13] = elementF(1);
    m[14] = elementF(2);
    m[15] = elementF(3);
    return m;
}

CVector2DIAttribute::CVector2DIAttribute(const char* name, core::vector2di value, bool readOnly)
    : CNumbersAttribute(name, 2, false, readOnly)
{
    setVector2di(value);
}

CVector3DIAttribute::CVector3DIAttribute(const char* name, const core::vector3di& value,
                                         bool readOnly)
    : CNumbersAttribute(name, 3, false, readOnly)
{
    setVector3di(value);
}

CVector4DIAttribute::CVector4DIAttribute(const char* name, const core::vector4d<core::s32>& value,
                                         bool readOnly)
    : CNumbersAttribute(name, 4, false, readOnly)
{
    setVector4di(value);
}

CPosition2DAttribute::CPosition2DAttribute(const char* name, core::position2di value, bool readOnly)
    : CNumbersAttribute(name, 2, false, readOnly)
{
    setPosition(value);
}

CRectAttribute::CRectAttribute(const char* name, core::recti value, bool readOnly)
    : CNumbersAttribute(name, 4, false, readOnly)
{
    setRect(value);
}

// ---- Matrices and quaternions ----

CMatrixAttribute::CMatrixAttribute(const char* name, const core::matrix4& value, bool readOnly)
    : CNumbersAttribute(name, 16, true, readOnly)
{
    setMatrix(value);
}

core::quaternion CMatrixAttribute::getQuaternion() const
{
    const core::matrix4 matrix = getMatrix();
    const core::f32* m = matrix.pointer();
    core::f32 x;
    core::f32 y;
    core::f32 z;
    core::f32 w;
    const core::f32 trace = m[0] + m[5] + m[10];
    if (trace > 0.0f)
    {
        core::f32 s = std::sqrt(trace + 1.0f);
        w = s / 2.0f;
        s = 0.5f / s;
        x = (m[9] - m[6]) * s;
        y = (m[2] - m[8]) * s;
        z = (m[4] - m[1]) * s;
    }
    else if (m[0] > m[5] && m[0] > m[10])
    {
        core::f32 s = std::sqrt(m[0] + 1.0f - m[5] - m[10]);
        x = s / 2.0f;
        s = 0.5f / s;
        y = (m[4] + m[1]) * s;
        z = (m[2] + m[8]) * s;
        w = (m[9] - m[6]) * s;
    }
    else if (m[5] > m[10])
    {
        core::f32 s = std::sqrt(m[5] + 1.0f - m[0] - m[10]);
        y = s / 2.0f;
        s = 0.5f / s;
        x = (m[4] + m[1]) * s;
        z = (m[9] + m[6]) * s;
        w = (m[2] - m[8]) * s;
    }
    else
    {
        core::f32 s = std::sqrt(m[10] + 1.0f - m[0] - m[5]);
        z = s / 2.0f;
        s = 0.5f / s;
        x = (m[2] + m[8]) * s;
        y = (m[9] + m[6]) * s;
        w = (m[4] - m[1]) * s;
    }
    const core::f32 n = x * x + y * y + z * z + w * w;
    if (n != 1.0f)
    {
        const core::f32 inv = 1.0f / std::sqrt(n);
        x *= inv;
        y *= inv;
        z *= inv;
        w *= inv;
    }
    return core::quaternion(x, y, z, w);
}

CQuaternionAttribute::CQuaternionAttribute(const char* name, core::quaternion value, bool readOnly)
    : CNumbersAttribute(name, 4, true, readOnly)
{
    setQuaternion(value);
}

core::matrix4 CQuaternionAttribute::getMatrix() const
{
    const core::quaternion q = getQuaternion();
    core::matrix4 m;
    m[0] = 1.0f - 2.0f * q.y * q.y - 2.0f * q.z * q.z;
    m[1] = 2.0f * q.x * q.y - 2.0f * q.z * q.w;
    m[2] = 2.0f * q.x * q.z + 2.0f * q.y * q.w;
    m[3] = 0.0f;
    m[4] = 2.0f * q.x * q.y + 2.0f * q.z * q.w;
    m[5] = 1.0f - 2.0f * q.x * q.x - 2.0f * q.z * q.z;
    m[6] = 2.0f * q.y * q.z - 2.0f * q.x * q.w;
    m[7] = 0.0f;
    m[8] = 2.0f * q.x * q.z - 2.0f * q.y * q.w;
    m[9] = 2.0f * q.y * q.z + 2.0f * q.x * q.w;
    m[10] = 1.0f - 2.0f * q.x * q.x - 2.0f * q.y * q.y;
    m[11] = 0.0f;
    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    m[15] = 1.0f;
    return m;
}

// ---- Boxes, planes, triangles and lines ----

CBBoxAttribute::CBBoxAttribute(const char* name, core::aabbox3df value, bool readOnly)
    : CNumbersAttribute(name, 6, true, readOnly)
{
    setBBox(value);
}

CPlaneAttribute::CPlaneAttribute(const char* name, core::plane3df value, bool readOnly)
    : CNumbersAttribute(name, 4, true, readOnly)
{
    setPlane(value);
}

CTriangleAttribute::CTriangleAttribute(const char* name, core::triangle3df value, bool readOnly)
    : CNumbersAttribute(name, 9, true, readOnly)
{
    setTriangle(value);
}

core::plane3df CTriangleAttribute::getPlane() const
{
    const core::triangle3df t = getTriangle();
    core::vector3df normal = (t.pointC - t.pointA).crossProduct(t.pointB - t.pointA);
    const core::f32 lengthSq = normal.getLengthSQ();
    if (lengthSq != 0.0f)
    {
        normal = normal * (1.0f / std::sqrt(lengthSq));
    }
    return core::plane3df(normal, -normal.dotProduct(t.pointA));
}

CLine2dAttribute::CLine2dAttribute(const char* name, core::line2df value, bool readOnly)
    : CNumbersAttribute(name, 4, true, readOnly)
{
    setLine2d(value);
}

CLine3dAttribute::CLine3dAttribute(const char* name, core::line3df value, bool readOnly)
    : CNumbersAttribute(name, 6, true, readOnly)
{
    setLine3d(value);
}

}  // namespace ferrix::io
