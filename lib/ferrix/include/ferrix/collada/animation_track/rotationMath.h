#pragma once

#include "ferrix/core/quaternion.h"
#include "ferrix/core/vector3d.h"

// Rotation arithmetic of the rotation tracks. Rotations are not normalised unless stated: keys
// are used as decoded, and blends keep the length their formula gives.

namespace ferrix::collada::animation_track
{

/// p ∘ q: q applied first, then p.
core::quaternion compose(const core::quaternion& p, const core::quaternion& q);
/// (−x, −y, −z, w).
core::quaternion conjugate(const core::quaternion& q);
/// Spherical interpolation at s (not clamped) the shorter way: from is negated when the dot
/// product is negative. Nearly equal rotations (1 − dot < 0.05) are interpolated linearly and
/// scaled to unit length; otherwise the result keeps the length the formula gives.
core::quaternion slerp(core::quaternion from, const core::quaternion& to, core::f32 s);
/// Weighted blend of count rotations: the first non-zero weight starts, a weight of exactly 1
/// ends it, and each later non-zero weight is slerped in by its share of the running sum.
/// The identity for count ≤ 0 or all weights 0.
core::quaternion blendRotations(const core::quaternion* values, const core::f32* weights,
                                int count);
/// Composition of the weighted rotations, later ones on the left; a negative weight applies
/// the inverse rotation. The identity for count ≤ 0.
core::quaternion addRotations(const core::quaternion* values, const core::f32* weights, int count);
/// The rotation of angle radians about axis (not normalised).
core::quaternion angleRotation(const core::vector3df& axis, core::f32 angle);

}  // namespace ferrix::collada::animation_track
