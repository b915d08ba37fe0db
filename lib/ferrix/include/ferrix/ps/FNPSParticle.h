#pragma once

#include "ferrix/core/vector3d.h"
#include "ferrix/video/SColor.h"

namespace ferrix::ps
{

/// One particle of a second-generation system; fields as in SParticle, plus its emission
/// direction, texture rectangle, spin about a pivot and random motion. Times in seconds,
/// angles in radians, spin speeds in degrees per second.
struct FNPSParticle
{
    core::vector3df position{0.0f, 0.0f, 0.0f};
    core::vector3df velocity{0.0f, 0.0f, 0.0f};
    /// Unit emission direction after jitter and world rotation.
    core::vector3df direction{0.0f, 0.0f, 0.0f};
    video::SColor color{255, 255, 255, 255};
    /// uStart, vStart, uEnd, vEnd: the whole texture by default.
    core::f32 texRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    core::f32 animOffset = 0.0f;
    core::f32 animLength = 0.0f;
    core::f32 age;
    core::f32 life;
    core::f32 size;
    core::f32 baseSize;
    core::f32 spinSpeed;
    core::f32 angle;
    core::vector3df spinAxis{0.0f, 0.0f, 0.0f};
    core::f32 startAngle;
    core::f32 baseSpinSpeed;
    /// Offset of the quad along its right and up axes.
    core::vector3df pivot{0.0f, 0.0f, 0.0f};
    core::f32 motionRandom;
    core::f32 sortKey;
};

}  // namespace ferrix::ps
