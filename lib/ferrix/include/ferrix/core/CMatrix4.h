#pragma once

#include "ferrix/core/aabbox3d.h"
#include "ferrix/core/mathHelpers.h"
#include "ferrix/core/types.h"
#include "ferrix/core/vector3d.h"

#include <cmath>

namespace ferrix::core
{

/// 4×4 matrix of 16 elements M[0] … M[15] followed by the definitely-identity flag. A point
/// maps to x' = x·M[0] + y·M[4] + z·M[8] + M[12] (likewise y' with 1, 5, 9, 13 and z' with 2,
/// 6, 10, 14): elements 0-2, 4-6, 8-10 are the images of the axes, 12-14 the translation.
/// The flag is a shortcut, never a value test: only the identity constructor and makeIdentity
/// set it, copies and transposes carry it, and every operation writing elements clears it.
template <class T>
class CMatrix4
{
public:
    /// Kinds of the constructors; the numeric values are part of the engine's interface.
    enum eConstructor
    {
        EM4CONST_NOTHING = 0,
        EM4CONST_COPY = 1,
        EM4CONST_IDENTITY = 2,
        EM4CONST_TRANSPOSED = 3,
        EM4CONST_INVERSE = 4,
        EM4CONST_INVERSE_TRANSPOSED = 5
    };

    /// EM4CONST_NOTHING leaves the elements unset with the flag clear; any other kind gives
    /// the identity with the flag set (the default).
    constexpr explicit CMatrix4(eConstructor kind = EM4CONST_IDENTITY) : m_definitelyIdentity(false)
    {
        if (kind != EM4CONST_NOTHING)
        {
            makeIdentity();
        }
    }

    /// Built from other: 0 unset (flag clear), 1 a copy, 2 the identity, 3 the transpose with
    /// other's flag, 4 the inverse (a copy when other is flagged, all zeros when it is
    /// singular), 5 the inverse then transposed (all zeros for a singular other).
    CMatrix4(const CMatrix4& other, eConstructor kind) : m_definitelyIdentity(false)
    {
        switch (kind)
        {
            case EM4CONST_NOTHING:
                break;
            case EM4CONST_COPY:
                *this = other;
                break;
            case EM4CONST_IDENTITY:
                makeIdentity();
                break;
            case EM4CONST_TRANSPOSED:
                other.getTransposed(*this);
                break;
            case EM4CONST_INVERSE:
                if (!other.getInverse(*this))
                {
                    setZero();
                }
                break;
            case EM4CONST_INVERSE_TRANSPOSED:
                if (other.getInverse(*this))
                {
                    *this = getTransposed();
                }
                else
                {
                    setZero();
                }
                break;
        }
    }

    /// Copies carry the elements and the flag.
    constexpr CMatrix4(const CMatrix4&) = default;
    constexpr CMatrix4& operator=(const CMatrix4&) = default;

    /// Writable element access; clears the flag.
    T& operator[](u32 index)
    {
        m_definitelyIdentity = false;
        return m_elements[index];
    }
    /// Read access to element index (0 to 15).
    constexpr const T& operator[](u32 index) const { return m_elements[index]; }

    /// The 16 elements in storage order. The writable form clears the flag.
    constexpr const T* pointer() const { return m_elements; }
    T* pointer()
    {
        m_definitelyIdentity = false;
        return m_elements;
    }

    /// Copies 16 elements in storage order from data; clears the flag.
    CMatrix4& setM(const T* data)
    {
        for (u32 i = 0; i < 16; ++i)
        {
            m_elements[i] = data[i];
        }
        m_definitelyIdentity = false;
        return *this;
    }

    /// True when both carry the flag, else when all 16 elements are equal.
    bool operator==(const CMatrix4& o) const
    {
        if (m_definitelyIdentity && o.m_definitelyIdentity)
        {
            return true;
        }
        for (u32 i = 0; i < 16; ++i)
        {
            if (m_elements[i] != o.m_elements[i])
            {
                return false;
            }
        }
        return true;
    }

    /// The product this·m2, which applies m2 first: R[r + 4c] = Σk this[r + 4k]·m2[k + 4c].
    /// A flagged operand yields a copy of the other one (with its flag); else the flag is clear.
    CMatrix4 operator*(const CMatrix4& m2) const
    {
        if (m_definitelyIdentity)
        {
            return m2;
        }
        if (m2.m_definitelyIdentity)
        {
            return *this;
        }
        CMatrix4 r(EM4CONST_NOTHING);
        for (u32 c = 0; c < 4; ++c)
        {
            for (u32 row = 0; row < 4; ++row)
            {
                T sum = 0;
                for (u32 k = 0; k < 4; ++k)
                {
                    sum += m_elements[row + 4 * k] * m2.m_elements[k + 4 * c];
                }
                r.m_elements[row + 4 * c] = sum;
            }
        }
        return r;
    }
    CMatrix4& operator*=(const CMatrix4& m2) { return *this = *this * m2; }

    /// All elements 0 except M[0] = M[5] = M[10] = M[15] = 1; sets the flag.
    constexpr CMatrix4& makeIdentity()
    {
        for (u32 i = 0; i < 16; ++i)
        {
            m_elements[i] = (i % 5 == 0) ? T(1) : T(0);
        }
        m_definitelyIdentity = true;
        return *this;
    }

    /// The flag, or else an exact element comparison with the identity.
    bool isIdentity() const { return m_definitelyIdentity || *this == CMatrix4(EM4CONST_IDENTITY); }
    /// Whether the matrix is known to be the identity without looking at its elements.
    constexpr bool getDefinitelyIdentityMatrix() const { return m_definitelyIdentity; }

    /// Writes M[12], M[13], M[14]; clears the flag.
    CMatrix4& setTranslation(const vector3d<T>& t)
    {
        m_elements[12] = t.x;
        m_elements[13] = t.y;
        m_elements[14] = t.z;
        m_definitelyIdentity = false;
        return *this;
    }
    /// (M[12], M[13], M[14]).
    constexpr vector3d<T> getTranslation() const
    {
        return vector3d<T>(m_elements[12], m_elements[13], m_elements[14]);
    }

    /// Writes the 3×3 part with the rotation of the Euler angles (radians), the same matrix as
    /// quaternion(x, y, z).getMatrix(): elements 0-2, 4-6, 8-10 are the rows of the usual
    /// Rz·Ry·Rx. Other elements are kept; clears the flag.
    CMatrix4& setRotationRadians(const vector3d<T>& rotation)
    {
        const f64 cr = std::cos(rotation.x);
        const f64 sr = std::sin(rotation.x);
        const f64 cp = std::cos(rotation.y);
        const f64 sp = std::sin(rotation.y);
        const f64 cy = std::cos(rotation.z);
        const f64 sy = std::sin(rotation.z);
        m_elements[0] = static_cast<T>(cy * cp);
        m_elements[1] = static_cast<T>(cy * sp * sr - sy * cr);
        m_elements[2] = static_cast<T>(cy * sp * cr + sy * sr);
        m_elements[4] = static_cast<T>(sy * cp);
        m_elements[5] = static_cast<T>(sy * sp * sr + cy * cr);
        m_elements[6] = static_cast<T>(sy * sp * cr - cy * sr);
        m_elements[8] = static_cast<T>(-sp);
        m_elements[9] = static_cast<T>(cp * sr);
        m_elements[10] = static_cast<T>(cp * cr);
        m_definitelyIdentity = false;
        return *this;
    }
    CMatrix4& setRotationDegrees(const vector3d<T>& rotation)
    {
        return setRotationRadians(rotation * static_cast<T>(DEGTORAD64));
    }

    /// The Euler angles in degrees that setRotationDegrees would take, read from the 3×3 part
    /// with each axis divided by its scale; y lies in [−90, 90].
    vector3d<T> getRotationDegrees() const
    {
        const vector3d<T> scale = getScale();
        const auto axis = [&](u32 i, T s) { return static_cast<f64>(m_elements[i]) / s; };
        f64 sp = -axis(8, scale.z);
        sp = sp > 1.0 ? 1.0 : (sp < -1.0 ? -1.0 : sp);
        const f64 y = std::asin(sp);
        f64 x = 0.0;
        f64 z = 0.0;
        if (std::fabs(std::cos(y)) > ROUNDING_ERROR_F64)
        {
            x = std::atan2(axis(9, scale.z), axis(10, scale.z));
            z = std::atan2(axis(4, scale.y), axis(0, scale.x));
        }
        else
        {
            z = std::atan2(-axis(1, scale.x), axis(5, scale.y));
        }
        return vector3d<T>(static_cast<T>(x * RADTODEG64), static_cast<T>(y * RADTODEG64),
                           static_cast<T>(z * RADTODEG64));
    }

    /// Writes the diagonal elements 0, 5, 10 (the rest is kept); clears the flag.
    CMatrix4& setScale(const vector3d<T>& scale)
    {
        m_elements[0] = scale.x;
        m_elements[5] = scale.y;
        m_elements[10] = scale.z;
        m_definitelyIdentity = false;
        return *this;
    }
    CMatrix4& setScale(T scale) { return setScale(vector3d<T>(scale)); }
    /// The lengths of the three axis images (0-2, 4-6, 8-10).
    vector3d<T> getScale() const
    {
        return vector3d<T>(axisImage(0).getLength(), axisImage(4).getLength(),
                           axisImage(8).getLength());
    }

    /// v replaced by the transformed point.
    void transformVect(vector3d<T>& v) const
    {
        const vector3d<T> in = v;
        transformVect(v, in);
    }
    /// out = the transformed in (translation included).
    void transformVect(vector3d<T>& out, const vector3d<T>& in) const
    {
        const T* m = m_elements;
        out.x = in.x * m[0] + in.y * m[4] + in.z * m[8] + m[12];
        out.y = in.x * m[1] + in.y * m[5] + in.z * m[9] + m[13];
        out.z = in.x * m[2] + in.y * m[6] + in.z * m[10] + m[14];
    }
    /// The homogeneous transform of (in, 1) into out[0..3]; out[3] is the clip w.
    void transformVect(T* out, const vector3d<T>& in) const
    {
        const T* m = m_elements;
        for (u32 i = 0; i < 4; ++i)
        {
            out[i] = in.x * m[i] + in.y * m[4 + i] + in.z * m[8 + i] + m[12 + i];
        }
    }
    /// v transformed by the 3×3 part only (a direction).
    void rotateVect(vector3d<T>& v) const
    {
        const T* m = m_elements;
        const vector3d<T> in = v;
        v.x = in.x * m[0] + in.y * m[4] + in.z * m[8];
        v.y = in.x * m[1] + in.y * m[5] + in.z * m[9];
        v.z = in.x * m[2] + in.y * m[6] + in.z * m[10];
    }
    /// v transformed by the transpose of the 3×3 part: the inverse of a pure rotation.
    void inverseRotateVect(vector3d<T>& v) const
    {
        const vector3d<T> in = v;
        v.x = in.dotProduct(axisImage(0));
        v.y = in.dotProduct(axisImage(4));
        v.z = in.dotProduct(axisImage(8));
    }
    /// v moved by the translation only.
    void translateVect(vector3d<T>& v) const { v += getTranslation(); }

    /// Replaces box by the smallest axis-aligned box holding the transformed original box
    /// (per output axis, the translation plus the smaller or larger product of each input
    /// axis's minimum and maximum).
    void transformBoxEx(aabbox3d<T>& box) const
    {
        const T in[2][3] = {{box.minEdge.x, box.minEdge.y, box.minEdge.z},
                            {box.maxEdge.x, box.maxEdge.y, box.maxEdge.z}};
        T outMin[3];
        T outMax[3];
        for (u32 i = 0; i < 3; ++i)
        {
            outMin[i] = outMax[i] = m_elements[12 + i];
            for (u32 j = 0; j < 3; ++j)
            {
                const T a = m_elements[4 * j + i] * in[0][j];
                const T b = m_elements[4 * j + i] * in[1][j];
                outMin[i] += a < b ? a : b;
                outMax[i] += a < b ? b : a;
            }
        }
        box.minEdge.set(outMin[0], outMin[1], outMin[2]);
        box.maxEdge.set(outMax[0], outMax[1], outMax[2]);
    }

    /// The inverse into out. A flagged matrix is copied with its flag. Otherwise, when
    /// |determinant| ≤ 0.000001 false is returned and out is untouched; else out = the
    /// adjugate times 1 ÷ determinant with the flag clear.
    [[nodiscard]] bool getInverse(CMatrix4& out) const;

    /// Inverts in place: true at once when flagged; false and unchanged when singular.
    [[nodiscard]] bool makeInverse()
    {
        if (m_definitelyIdentity)
        {
            return true;
        }
        CMatrix4 tmp(EM4CONST_NOTHING);
        if (!getInverse(tmp))
        {
            return false;
        }
        *this = tmp;
        return true;
    }

    /// out = the transpose (M[r + 4c] ↔ M[c + 4r]), carrying this matrix's flag.
    void getTransposed(CMatrix4& out) const
    {
        const CMatrix4 in = *this;
        for (u32 r = 0; r < 4; ++r)
        {
            for (u32 c = 0; c < 4; ++c)
            {
                out.m_elements[r + 4 * c] = in.m_elements[c + 4 * r];
            }
        }
        out.m_definitelyIdentity = in.m_definitelyIdentity;
    }
    CMatrix4 getTransposed() const
    {
        CMatrix4 r(EM4CONST_NOTHING);
        getTransposed(r);
        return r;
    }

private:
    constexpr vector3d<T> axisImage(u32 first) const
    {
        return vector3d<T>(m_elements[first], m_elements[first + 1], m_elements[first + 2]);
    }
    void setZero()
    {
        for (u32 i = 0; i < 16; ++i)
        {
            m_elements[i] = 0;
        }
        m_definitelyIdentity = false;
    }

    T m_elements[16];
    bool m_definitelyIdentity;
};

template <class T>
bool CMatrix4<T>::getInverse(CMatrix4& out) const
{
    if (m_definitelyIdentity)
    {
        out = *this;
        return true;
    }
    // Laplace expansion along the first two rows of four (M[0..3], M[4..7]): s are the 2×2
    // minors of those rows, c the complementary minors of the last two rows.
    const auto a = [this](u32 r, u32 c) { return m_elements[4 * r + c]; };
    const T s0 = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
    const T s1 = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
    const T s2 = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
    const T s3 = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
    const T s4 = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
    const T s5 = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
    const T c5 = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
    const T c4 = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
    const T c3 = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
    const T c2 = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
    const T c1 = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
    const T c0 = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
    const T det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    if (std::fabs(det) <= static_cast<T>(0.000001))
    {
        return false;
    }
    const T inv = T(1) / det;
    const T adjugate[16] = {
        a(1, 1) * c5 - a(1, 2) * c4 + a(1, 3) * c3,  -a(0, 1) * c5 + a(0, 2) * c4 - a(0, 3) * c3,
        a(3, 1) * s5 - a(3, 2) * s4 + a(3, 3) * s3,  -a(2, 1) * s5 + a(2, 2) * s4 - a(2, 3) * s3,
        -a(1, 0) * c5 + a(1, 2) * c2 - a(1, 3) * c1, a(0, 0) * c5 - a(0, 2) * c2 + a(0, 3) * c1,
        -a(3, 0) * s5 + a(3, 2) * s2 - a(3, 3) * s1, a(2, 0) * s5 - a(2, 2) * s2 + a(2, 3) * s1,
        a(1, 0) * c4 - a(1, 1) * c2 + a(1, 3) * c0,  -a(0, 0) * c4 + a(0, 1) * c2 - a(0, 3) * c0,
        a(3, 0) * s4 - a(3, 1) * s2 + a(3, 3) * s0,  -a(2, 0) * s4 + a(2, 1) * s2 - a(2, 3) * s0,
        -a(1, 0) * c3 + a(1, 1) * c1 - a(1, 2) * c0, a(0, 0) * c3 - a(0, 1) * c1 + a(0, 2) * c0,
        -a(3, 0) * s3 + a(3, 1) * s1 - a(3, 2) * s0, a(2, 0) * s3 - a(2, 1) * s1 + a(2, 2) * s0};
    for (u32 i = 0; i < 16; ++i)
    {
        out.m_elements[i] = adjugate[i] * inv;
    }
    out.m_definitelyIdentity = false;
    return true;
}

/// The float matrix used throughout the engine.
using matrix4 = CMatrix4<f32>;

/// The identity with its flag set; constant-initialised, so usable from any static initialiser.
extern const matrix4 IdentityMatrix;

}  // namespace ferrix::core
