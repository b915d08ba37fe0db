#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/vector3d.h"

#include <cmath>
#include <type_traits>

/// A 3D point or direction; Point3D<float> is the game's position type.
template <class T>
class Point3D
{
public:
    /// Components closer than this compare equal (floating-point points only).
    static constexpr float EQUAL_TOLERANCE = 0.0001f;

    constexpr Point3D() : x(0), y(0), z(0) {}
    constexpr Point3D(T nx, T ny, T nz) : x(nx), y(ny), z(nz) {}
    /// From and to the engine's vector of the same components.
    constexpr explicit Point3D(const ferrix::core::vector3d<T>& v) : x(v.x), y(v.y), z(v.z) {}
    constexpr ferrix::core::vector3d<T> toVector() const
    {
        return ferrix::core::vector3d<T>(x, y, z);
    }

    constexpr Point3D operator+(const Point3D& o) const
    {
        return Point3D(x + o.x, y + o.y, z + o.z);
    }
    constexpr Point3D operator-(const Point3D& o) const
    {
        return Point3D(x - o.x, y - o.y, z - o.z);
    }
    constexpr Point3D operator*(T v) const { return Point3D(x * v, y * v, z * v); }

    /// For floating-point points: each component differs by less than 0.0001; otherwise exact.
    bool operator==(const Point3D& o) const
    {
        if constexpr (std::is_floating_point_v<T>)
        {
            return std::fabs(x - o.x) < EQUAL_TOLERANCE && std::fabs(y - o.y) < EQUAL_TOLERANCE &&
                   std::fabs(z - o.z) < EQUAL_TOLERANCE;
        }
        else
        {
            return x == o.x && y == o.y && z == o.z;
        }
    }

    constexpr T dot(const Point3D& o) const { return x * o.x + y * o.y + z * o.z; }
    T length() const { return static_cast<T>(std::sqrt(dot(*this))); }

    /// The angle to o in radians; not defined for a zero-length vector (the quotient is not
    /// clamped).
    float angle(const Point3D& o) const
    {
        return std::acos(static_cast<float>(dot(o)) / static_cast<float>(length() * o.length()));
    }

    /// Replaces the point by the matrix applied to it as a position (elements in storage order).
    void transform(const ferrix::core::CMatrix4<float>& m)
    {
        const T nx = static_cast<T>(x * m[0] + y * m[4] + z * m[8] + m[12]);
        const T ny = static_cast<T>(x * m[1] + y * m[5] + z * m[9] + m[13]);
        const T nz = static_cast<T>(x * m[2] + y * m[6] + z * m[10] + m[14]);
        x = nx;
        y = ny;
        z = nz;
    }

    T x;
    T y;
    T z;
};

/// The origin and the three unit axes.
inline constexpr Point3D<float> Vec3f_Origin(0.0f, 0.0f, 0.0f);
inline constexpr Point3D<float> Vec3f_I(1.0f, 0.0f, 0.0f);
inline constexpr Point3D<float> Vec3f_J(0.0f, 1.0f, 0.0f);
inline constexpr Point3D<float> Vec3f_K(0.0f, 0.0f, 1.0f);
