#pragma once

#include "ferrix/ps/PDomain.h"

namespace ferrix::ps
{

/// A solid cylinder domain along an axis from a base point: points uniform along the axis and
/// in angle, the radius uniform (so points crowd toward the axis).
class PDCylinder : public PDomain
{
public:
    /// Height along y, centred on the origin, inner radius 0.
    PDCylinder(core::f32 height, core::f32 radius);

    /// True when the point projects onto the axis segment and its distance from the axis lies
    /// between the radii.
    bool within(const core::vector3df& point) const override;
    core::vector3df generate(PSRandom& random) const override;
    /// Rebuilds the cylinder around its own origin from its height and places it by world:
    /// rotation and scale turn the axis and radial directions, the translation moves the base
    /// point (as for the box and the sphere). invAxisLengthSq keeps its unscaled value.
    void transform(const core::CMatrix4<core::f32>& world) override;
    /// pi x radius^2 x height as built.
    core::f32 size() const override { return measure; }
    core::s32 getType() const override { return 2; }
    std::unique_ptr<PDomain> copy() const override;

    core::vector3df basePoint;
    /// From the bottom to the top centre; its length is the height.
    core::vector3df axis;
    core::vector3df radialU;
    core::vector3df radialV;
    core::f32 outerRadius;
    core::f32 innerRadius;
    core::f32 outerRadiusSq;
    core::f32 innerRadiusSq;
    core::f32 thickness;
    core::f32 invAxisLengthSq;
    core::f32 measure;
    core::f32 cylinderHeight;

private:
    /// basePoint, axis, the radial directions and invAxisLengthSq from cylinderHeight.
    void buildAxes();
};

}  // namespace ferrix::ps
