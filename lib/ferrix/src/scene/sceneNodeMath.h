#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/aabbox3d.h"
#include "ferrix/core/quaternion.h"
#include "ferrix/core/vector3d.h"

namespace ferrix::scene
{

/// translation × rotation × scale of a node's local components (flag clear).
core::matrix4 buildLocalMatrix(const core::vector3df& position, const core::quaternion& rotation,
                               const core::vector3df& scale);

/// parent × child for matrices without projection: the 3×3 parts multiplied, the translation
/// the parent applied to the child's; elements 3, 7, 11 of the inputs are not read.
core::matrix4 multiplyAffine(const core::matrix4& parent, const core::matrix4& child);

/// Lengths of the images of the x, y and z axes.
core::vector3df axisLengths(const core::matrix4& m);

/// Rotation of the upper 3×3 part, optionally with each axis first divided by its length;
/// normalised unless its squared length is exactly 1. A zero axis is left as it is.
core::quaternion rotationFromAxes(const core::matrix4& m, bool normaliseAxes);

/// Unit directions across and up a quad that faces along view (a unit vector) under a camera
/// whose up vector is up. When up and view are parallel, up with x and y swapped gives the side.
struct SFacingAxes
{
    core::vector3df Side;
    core::vector3df Vertical;
};
SFacingAxes facingAxes(const core::vector3df& up, const core::vector3df& view);

/// box moved by m and enclosed in a world axis-aligned box.
core::aabbox3df transformBoxAxisAligned(const core::matrix4& m, const core::aabbox3df& box);

}  // namespace ferrix::scene
