#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/types.h"

namespace ferrix::ps
{

/// Field shapes of gravity and wind.
enum E_FORCE_FIELD_TYPE : core::s32
{
    /// Along the owning node's Z axis, weakening with the distance from the plane across it.
    EFFT_DIRECTIONAL = 0,
    /// Toward the owning node's position (any value other than EFFT_DIRECTIONAL).
    EFFT_RADIAL = 1
};

/// The settings of a gravity field, kept by its force node and read by every bound kernel at
/// each update. transform is the node's absolute transformation; not owned.
struct SGravityForceParameters
{
    const core::CMatrix4<core::f32>* transform = nullptr;
    core::f32 strength = 0.0f;
    /// Exponential falloff per world unit of distance; 0 or less: none.
    core::f32 decay = 0.0f;
    core::s32 type = EFFT_RADIAL;
};

/// The settings of a wind field; as gravity, plus a random term.
struct SWindForceParameters
{
    const core::CMatrix4<core::f32>* transform = nullptr;
    core::f32 strength = 0.0f;
    core::f32 decay = 0.0f;
    /// Amplitude of the random term; 0 or less: none.
    core::f32 turbulence = 0.0f;
    /// Multiplies the random term.
    core::f32 frequency = 0.0f;
    /// Kept for the node's attributes; no kernel reads it.
    core::f32 scale = 0.0f;
    core::s32 type = EFFT_RADIAL;
};

/// The settings of a deflector: the rectangle of width x length world units centred on the
/// node, across its X and Y axes, its normal along Z.
struct SDeflectorForceParameters
{
    const core::CMatrix4<core::f32>* transform = nullptr;
    /// Factor on the normal speed after a hit, and its relative random variation.
    core::f32 bounce = 0.0f;
    core::f32 variation = 0.0f;
    /// Scattering of the outgoing direction; 1 = up to 90 degrees either way about each axis.
    core::f32 chaos = 0.0f;
    /// Share of the tangential speed lost, 0 to 1.
    core::f32 friction = 0.0f;
    /// Share of the deflector's own displacement given to a deflected particle.
    core::f32 inheritVelocity = 0.0f;
    /// World units along the node's X and Y axes.
    core::f32 width = 0.0f;
    core::f32 length = 0.0f;
};

}  // namespace ferrix::ps
