#pragma once

#include "ferrix/core/mathHelpers.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/ps/PSRandom.h"

#include <cmath>

namespace ferrix::ps
{

/// value x variation x (u - 0.5): a spread of variation / 2 of value either side of 0; draws
/// nothing and gives 0 when value x variation is 0.
inline core::f32 spread(core::f32 value, core::f32 variation, PSRandom& random)
{
    const core::f32 width = value * variation;
    return width != 0.0f ? width * (random.frand() - 0.5f) : 0.0f;
}

/// variation x (2u - 1), uniform over (-variation, variation]; draws nothing and gives 0 when
/// variation is 0.
inline core::f32 absoluteSpread(core::f32 variation, PSRandom& random)
{
    return variation != 0.0f ? variation * (2.0f * random.frand() - 1.0f) : 0.0f;
}

/// v turned by three random angles of up to 90 x variation degrees either way, about z, x and
/// then y, each drawn just before its turn; trigonometry in double precision.
inline core::vector3df rotateInRandomCone(const core::vector3df& v, core::f32 variation,
                                          PSRandom& random)
{
    const auto angle = [&random, variation] {
        return static_cast<core::f64>(variation * 180.0f * (random.frand() - 0.5f)) *
               core::DEGTORAD64;
    };
    const core::f64 a = angle();
    const auto cosA = static_cast<core::f32>(std::cos(a));
    const auto sinA = static_cast<core::f32>(std::sin(a));
    const core::f32 x1 = v.x * cosA - v.y * sinA;
    const core::f32 y1 = v.x * sinA + v.y * cosA;
    const core::f64 b = angle();
    const auto cosB = static_cast<core::f32>(std::cos(b));
    const auto sinB = static_cast<core::f32>(std::sin(b));
    const core::f32 y2 = y1 * cosB - v.z * sinB;
    const core::f32 z2 = y1 * sinB + v.z * cosB;
    const core::f64 c = angle();
    const auto cosC = static_cast<core::f32>(std::cos(c));
    const auto sinC = static_cast<core::f32>(std::sin(c));
    return core::vector3df(x1 * cosC - z2 * sinC, y2, x1 * sinC + z2 * cosC);
}

/// (u1 - 0.5, u2 - 0.5, u3 - 0.5), drawn in that order.
inline core::vector3df randomCentredVector(PSRandom& random)
{
    const core::f32 u1 = random.frand();
    const core::f32 u2 = random.frand();
    const core::f32 u3 = random.frand();
    return core::vector3df(u1 - 0.5f, u2 - 0.5f, u3 - 0.5f);
}

}  // namespace ferrix::ps
