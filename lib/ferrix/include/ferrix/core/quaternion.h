#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/mathHelpers.h"
#include "ferrix/core/types.h"
#include "ferrix/core/vector3d.h"

#include <cmath>

namespace ferrix::core
{

/// Rotation quaternion x, y, z, w: vector part first, scalar last. Its rotation is the one of
/// getMatrix(), which is the transpose of the usual right-handed matrix of (x, y, z, w): the
/// quaternion (0, 0, sin 45°, cos 45°) turns +x onto −y. Operations keep that convention.
class quaternion
{
public:
    /// The identity (0, 0, 0, 1).
    constexpr quaternion() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    /// From the four components, taken as given.
    constexpr quaternion(f32 nx, f32 ny, f32 nz, f32 nw) : x(nx), y(ny), z(nz), w(nw) {}
    /// From Euler angles in radians; see set(f32, f32, f32).
    quaternion(f32 ex, f32 ey, f32 ez) { set(ex, ey, ez); }
    explicit quaternion(const vector3df& euler) { set(euler.x, euler.y, euler.z); }
    /// From the rotation in a matrix's 3×3 part; see set(const matrix4&).
    explicit quaternion(const matrix4& m) { set(m); }

    /// Exact equality of the four components.
    constexpr bool operator==(const quaternion& o) const = default;

    /// Every component within tolerance of the other's (q and −q are not equal here).
    bool equals(const quaternion& o, f32 tolerance = ROUNDING_ERROR_F32) const
    {
        return core::equals(x, o.x, tolerance) && core::equals(y, o.y, tolerance) &&
               core::equals(z, o.z, tolerance) && core::equals(w, o.w, tolerance);
    }

    /// Component-wise sum and scaling (no normalisation).
    quaternion operator+(const quaternion& o) const
    {
        return quaternion(x + o.x, y + o.y, z + o.z, w + o.w);
    }
    quaternion operator*(f32 s) const { return quaternion(x * s, y * s, z * s, w * s); }

    /// The composition that applies o first, then this rotation, so that
    /// (a * b).getMatrix() equals a.getMatrix() * b.getMatrix().
    quaternion operator*(const quaternion& o) const
    {
        return quaternion(
            o.w * x + w * o.x + o.y * z - o.z * y, o.w * y + w * o.y + o.z * x - o.x * z,
            o.w * z + w * o.z + o.x * y - o.y * x, o.w * w - o.x * x - o.y * y - o.z * z);
    }
    /// this = this * o.
    quaternion& operator*=(const quaternion& o) { return *this = *this * o; }

    /// v rotated as getMatrix().rotateVect would: with q = (x, y, z) and k = v × q,
    /// v + 2w·k + 2·(k × q) (usual cross products).
    vector3df operator*(const vector3df& v) const
    {
        const vector3df q(x, y, z);
        const vector3df k = q.crossProduct(v);
        return v + k * (2.0f * w) + q.crossProduct(k) * 2.0f;
    }

    /// Four-component dot product.
    constexpr f32 dotProduct(const quaternion& o) const
    {
        return x * o.x + y * o.y + z * o.z + w * o.w;
    }

    /// Sets the four components as given.
    quaternion& set(f32 nx, f32 ny, f32 nz, f32 nw)
    {
        x = nx;
        y = ny;
        z = nz;
        w = nw;
        return *this;
    }

    /// From Euler angles in radians, computed in double precision: with sr, cr, sp, cp, sy, cy
    /// the sines and cosines of ex/2, ey/2, ez/2: x = sr cp cy − cr sp sy, y = cr sp cy +
    /// sr cp sy, z = cr cp sy − sr sp cy, w = cr cp cy + sr sp sy; then normalize().
    quaternion& set(f32 ex, f32 ey, f32 ez)
    {
        const f64 sr = std::sin(ex * 0.5);
        const f64 cr = std::cos(ex * 0.5);
        const f64 sp = std::sin(ey * 0.5);
        const f64 cp = std::cos(ey * 0.5);
        const f64 sy = std::sin(ez * 0.5);
        const f64 cy = std::cos(ez * 0.5);
        x = static_cast<f32>(sr * cp * cy - cr * sp * sy);
        y = static_cast<f32>(cr * sp * cy + sr * cp * sy);
        z = static_cast<f32>(cr * cp * sy - sr * sp * cy);
        w = static_cast<f32>(cr * cp * cy + sr * sp * sy);
        return normalize();
    }

    /// From m's 3×3 part, used as it is (axes not divided by their lengths). With
    /// T = m0 + m5 + m10 and s' = 0.5 ÷ s: T > 0: s = √(T + 1), w = s/2, x = (m9 − m6)s',
    /// y = (m2 − m8)s', z = (m4 − m1)s'; else the largest of m0, m5, m10 (strict comparisons,
    /// ties to the later one) picks the component found first. Then normalize().
    quaternion& set(const matrix4& m)
    {
        const f32 t = m[0] + m[5] + m[10];
        if (t > 0.0f)
        {
            const f32 s = std::sqrt(t + 1.0f);
            w = s * 0.5f;
            const f32 h = 0.5f / s;
            set((m[9] - m[6]) * h, (m[2] - m[8]) * h, (m[4] - m[1]) * h, w);
        }
        else if (m[0] > m[5] && m[0] > m[10])
        {
            const f32 s = std::sqrt(1.0f + m[0] - m[5] - m[10]);
            const f32 h = 0.5f / s;
            set(s * 0.5f, (m[1] + m[4]) * h, (m[2] + m[8]) * h, (m[9] - m[6]) * h);
        }
        else if (m[5] > m[10])
        {
            const f32 s = std::sqrt(1.0f + m[5] - m[0] - m[10]);
            const f32 h = 0.5f / s;
            set((m[1] + m[4]) * h, s * 0.5f, (m[6] + m[9]) * h, (m[2] - m[8]) * h);
        }
        else
        {
            const f32 s = std::sqrt(1.0f + m[10] - m[0] - m[5]);
            const f32 h = 0.5f / s;
            set((m[2] + m[8]) * h, (m[6] + m[9]) * h, s * 0.5f, (m[4] - m[1]) * h);
        }
        return normalize();
    }

    /// Unless x² + y² + z² + w² is exactly 1 (or 0, which is left alone), multiplies all four
    /// components by reciprocal_squareroot of it.
    quaternion& normalize()
    {
        const f32 n = dotProduct(*this);
        if (n == 1.0f || n == 0.0f)
        {
            return *this;
        }
        return *this = *this * reciprocal_squareroot(n);
    }

    /// Sets (0, 0, 0, 1).
    quaternion& makeIdentity() { return set(0.0f, 0.0f, 0.0f, 1.0f); }
    /// Conjugates: (−x, −y, −z, w), the inverse rotation of a unit quaternion.
    quaternion& makeInverse() { return set(-x, -y, -z, w); }

    /// dest = the rotation matrix, not normalising first: M0 = 1 − 2(y² + z²),
    /// M1 = 2(xy − zw), M2 = 2(xz + yw), M4 = 2(xy + zw), M5 = 1 − 2(x² + z²), M6 = 2(yz − xw),
    /// M8 = 2(xz − yw), M9 = 2(yz + xw), M10 = 1 − 2(x² + y²), M15 = 1, all else 0; flag clear.
    void getMatrix(matrix4& dest) const
    {
        const f32 values[16] = {1.0f - 2.0f * (y * y + z * z),
                                2.0f * (x * y - z * w),
                                2.0f * (x * z + y * w),
                                0.0f,
                                2.0f * (x * y + z * w),
                                1.0f - 2.0f * (x * x + z * z),
                                2.0f * (y * z - x * w),
                                0.0f,
                                2.0f * (x * z - y * w),
                                2.0f * (y * z + x * w),
                                1.0f - 2.0f * (x * x + y * y),
                                0.0f,
                                0.0f,
                                0.0f,
                                0.0f,
                                1.0f};
        dest.setM(values);
    }
    /// The rotation matrix as above, by value.
    matrix4 getMatrix() const
    {
        matrix4 m(matrix4::EM4CONST_NOTHING);
        getMatrix(m);
        return m;
    }

    /// Sets this to the spherical interpolation from q1 (s = 0) to q2 (s = 1), s not clamped.
    /// With d = q1 · q2, q1 is negated first when d < 0 (the shorter way). When 1 − d ≥ 0.05:
    /// θ = acos d and the result q1·sin((1 − s)θ)/sin θ + q2·sin(sθ)/sin θ, not normalised;
    /// else q1·(1 − s) + q2·s, normalised.
    quaternion& slerp(quaternion q1, const quaternion& q2, f32 s)
    {
        f32 d = q1.dotProduct(q2);
        if (d < 0.0f)
        {
            q1 = q1 * -1.0f;
            d = -d;
        }
        if (1.0f - d >= 0.05f)
        {
            const f32 theta = std::acos(d);
            const f32 k = 1.0f / std::sin(theta);
            return *this = q1 * (std::sin((1.0f - s) * theta) * k) + q2 * (std::sin(s * theta) * k);
        }
        *this = q1 * (1.0f - s) + q2 * s;
        return normalize();
    }

    /// (axis·sin(angle/2), cos(angle/2)) for a unit axis; angle in radians.
    quaternion& fromAngleAxis(f32 angle, const vector3df& axis)
    {
        const f32 h = 0.5f * angle;
        const f32 s = std::sin(h);
        return set(s * axis.x, s * axis.y, s * axis.z, std::cos(h));
    }

    /// The inverse of fromAngleAxis for a unit quaternion: angle 2·acos(w) in radians and the
    /// normalised vector part; no rotation gives angle 0 and axis (0, 1, 0).
    void toAngleAxis(f32& angle, vector3df& axis) const
    {
        const f32 scale = std::sqrt(x * x + y * y + z * z);
        if (scale == 0.0f || w > 1.0f || w < -1.0f)
        {
            angle = 0.0f;
            axis.set(0.0f, 1.0f, 0.0f);
            return;
        }
        angle = 2.0f * std::acos(w);
        axis.set(x / scale, y / scale, z / scale);
    }

    /// The Euler angles in radians that set(f32, f32, f32) turns into this unit quaternion,
    /// computed in double precision; euler.y lies in [−π/2, π/2].
    void toEuler(vector3df& euler) const
    {
        const f64 qx = x;
        const f64 qy = y;
        const f64 qz = z;
        const f64 qw = w;
        f64 sp = 2.0 * (qw * qy - qz * qx);
        sp = sp > 1.0 ? 1.0 : (sp < -1.0 ? -1.0 : sp);
        euler.set(static_cast<f32>(
                      std::atan2(2.0 * (qw * qx + qy * qz), 1.0 - 2.0 * (qx * qx + qy * qy))),
                  static_cast<f32>(std::asin(sp)),
                  static_cast<f32>(
                      std::atan2(2.0 * (qw * qz + qx * qy), 1.0 - 2.0 * (qy * qy + qz * qz))));
    }

    /// Components, vector part first.
    f32 x;
    f32 y;
    f32 z;
    f32 w;
};

}  // namespace ferrix::core
