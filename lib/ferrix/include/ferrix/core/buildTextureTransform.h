#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/vector2d.h"

namespace ferrix::core
{

/// The texture matrix that moves a coordinate so that center is at the origin, rotates it by
/// angle (radians), moves it back, scales it about the origin and translates it: u' = u·M[0] +
/// v·M[4] + M[8], v' = u·M[1] + v·M[5] + M[9]. The matrix is marked as not the identity.
template <class T>
CMatrix4<T> buildTextureTransform(T angle, const vector2d<T>& center, const vector2d<T>& translate,
                                  const vector2d<T>& scale)
{
    const T c = std::cos(angle);
    const T s = std::sin(angle);
    CMatrix4<T> m(CMatrix4<T>::EM4CONST_NOTHING);
    const T elements[16] = {c * scale.x,
                            s * scale.y,
                            0,
                            0,
                            -(s * scale.x),
                            c * scale.y,
                            0,
                            0,
                            translate.x + scale.x * (center.x - c * center.x + s * center.y),
                            translate.y + scale.y * (center.y - s * center.x - c * center.y),
                            1,
                            0,
                            0,
                            0,
                            0,
                            1};
    for (u32 i = 0; i < 16; ++i)
    {
        m[i] = elements[i];
    }
    return m;
}

}  // namespace ferrix::core
