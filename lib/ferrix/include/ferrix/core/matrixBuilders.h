#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/types.h"
#include "ferrix/core/vector3d.h"

#include <cmath>

// Projection and view matrices of the cameras. View space looks along +z; the projections map
// view depth from near to far onto clip depth 0 to 1. Every builder writes all 16 elements
// (those not named are 0) and returns a matrix with the identity flag clear.

namespace ferrix::core
{

namespace detail
{

inline matrix4 zeroMatrix()
{
    matrix4 m(matrix4::EM4CONST_NOTHING);
    for (u32 i = 0; i < 16; ++i)
    {
        m[i] = 0.0f;
    }
    return m;
}

/// Elements 0 and 5 of the perspective builders: s ÷ aspect and s, s = 1 ÷ tan(fovy ÷ 2),
/// computed in double precision.
inline matrix4 perspectiveScale(f32 fovy, f32 aspect)
{
    matrix4 m = zeroMatrix();
    const f64 s = 1.0 / std::tan(static_cast<f64>(fovy) * 0.5);
    m[0] = static_cast<f32>(s / aspect);
    m[5] = static_cast<f32>(s);
    return m;
}

}  // namespace detail

/// Perspective with clip w = view z: elements 0 and 5 as above (fovy in radians, aspect =
/// width ÷ height), m10 = zFar ÷ (zFar − zNear), m11 = 1, m14 = −(zNear·zFar) ÷ (zFar − zNear).
inline matrix4 buildProjectionMatrixPerspectiveFov(f32 fovy, f32 aspect, f32 zNear, f32 zFar)
{
    matrix4 m = detail::perspectiveScale(fovy, aspect);
    m[10] = zFar / (zFar - zNear);
    m[11] = 1.0f;
    m[14] = -(zNear * zFar) / (zFar - zNear);
    return m;
}

/// Perspective without a far plane: as above with m10 = 1, m11 = 1, m14 = −zNear.
inline matrix4 buildProjectionMatrixPerspectiveFovInfinity(f32 fovy, f32 aspect, f32 zNear)
{
    matrix4 m = detail::perspectiveScale(fovy, aspect);
    m[10] = 1.0f;
    m[11] = 1.0f;
    m[14] = -zNear;
    return m;
}

/// Centred orthographic projection: m0 = 2 ÷ width, m5 = 2 ÷ height, m10 = 1 ÷ (zFar − zNear),
/// m14 = zNear ÷ (zNear − zFar), m15 = 1.
inline matrix4 buildProjectionMatrixOrtho(f32 width, f32 height, f32 zNear, f32 zFar)
{
    matrix4 m = detail::zeroMatrix();
    m[0] = 2.0f / width;
    m[5] = 2.0f / height;
    m[10] = 1.0f / (zFar - zNear);
    m[14] = zNear / (zNear - zFar);
    m[15] = 1.0f;
    return m;
}

/// Orthographic projection of the box left..right, bottom..top, zNear..zFar: m0 = 2 ÷ (r − l),
/// m5 = 2 ÷ (t − b), m10 = 1 ÷ (f − n), m12 = −(l + r) ÷ (r − l), m13 = −(b + t) ÷ (t − b),
/// m14 = n ÷ (n − f), m15 = 1.
inline matrix4 buildProjectionMatrixOrtho(f32 left, f32 right, f32 bottom, f32 top, f32 zNear,
                                          f32 zFar)
{
    matrix4 m = detail::zeroMatrix();
    m[0] = 2.0f / (right - left);
    m[5] = 2.0f / (top - bottom);
    m[10] = 1.0f / (zFar - zNear);
    m[12] = -(left + right) / (right - left);
    m[13] = -(bottom + top) / (top - bottom);
    m[14] = zNear / (zNear - zFar);
    m[15] = 1.0f;
    return m;
}

/// View matrix: z = target − position, x = z × up, y = x × z (usual cross products, each
/// normalised unless zero); rows (m0, m4, m8) = x, (m1, m5, m9) = y, (m2, m6, m10) = z;
/// m12..m14 = −(x, y, z · position), m15 = 1. Looking from the origin at (0, 0, 1) with up
/// (0, 1, 0) gives m0 = −1, m5 = 1, m10 = 1: world +x is drawn on the left.
inline matrix4 buildCameraLookAtMatrix(const vector3df& position, const vector3df& target,
                                       const vector3df& up)
{
    vector3df z = target - position;
    z.normalize();
    vector3df x = up.crossProduct(z);
    x.normalize();
    const vector3df y = z.crossProduct(x);
    matrix4 m = detail::zeroMatrix();
    const vector3df* rows[3] = {&x, &y, &z};
    for (u32 r = 0; r < 3; ++r)
    {
        m[r] = rows[r]->x;
        m[r + 4] = rows[r]->y;
        m[r + 8] = rows[r]->z;
        m[r + 12] = -rows[r]->dotProduct(position);
    }
    m[15] = 1.0f;
    return m;
}

}  // namespace ferrix::core
