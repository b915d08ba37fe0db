#pragma once

#include "ferrix/core/vector3d.h"
#include "ferrix/video/SColor.h"

namespace ferrix::ps
{

/// One particle of a first-generation system: plain, trivially copyable data that the models
/// of its system read and write. Times in seconds, angles in radians. A particle is alive while
/// 0 <= age < life.
struct SParticle
{
    core::vector3df position{0.0f, 0.0f, 0.0f};
    /// Units per second.
    core::vector3df velocity{0.0f, 0.0f, 0.0f};
    video::SColor color{255, 255, 255, 255};
    /// Start offset into the particle's colour animation.
    core::f32 animOffset = 0.0f;
    /// Length of the particle's colour animation.
    core::f32 animLength = 0.0f;
    core::f32 age;
    core::f32 life;
    core::f32 size;
    core::f32 baseSize;
    /// Seconds per full turn; 0 = no spin.
    core::f32 spinPeriod;
    core::f32 angle;
    /// Unit spin axis.
    core::vector3df spinAxis{0.0f, 0.0f, 0.0f};
    /// Squared distance to the camera, for the back-to-front order.
    core::f32 sortKey;
};

}  // namespace ferrix::ps
