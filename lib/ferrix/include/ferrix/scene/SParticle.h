#pragma once

#include "ferrix/core/types.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/video/SColor.h"

namespace ferrix::scene
{

/// One particle of the classic particle system: emitters fill the first seven fields, the node
/// moves it, and affectors change it in place. Times are milliseconds of the virtual clock.
struct SParticle
{
    /// Node space for local particles, world space for global ones.
    core::vector3df position;
    /// Movement per millisecond.
    core::vector3df vector;
    core::u32 startTime;
    /// The particle is removed in the first tick after this time.
    core::u32 endTime;
    video::SColor color;
    video::SColor startColor;
    /// Movement at birth, turned into the node's orientation at birth.
    core::vector3df startVector;
    /// Written by the size affector.
    core::f32 size;
    /// Size variation in percent, drawn in the tick of birth.
    core::f32 sizeVariation;
    /// Radians, written by the spin affector.
    core::f32 spinAngle;
    /// Spin variation in percent, drawn in the tick of birth.
    core::f32 spinVariation;
};

static_assert(sizeof(SParticle) == 68, "eleven 32-bit fields without gaps");

}  // namespace ferrix::scene
