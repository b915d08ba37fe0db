#pragma once

#include "ferrix/ps/PDomain.h"

namespace ferrix::ps
{

/// A spherical shell domain between two radii around a centre: directions uniform over the
/// sphere, radii uniform between the two (so points crowd toward the inner radius).
class PDSphere : public PDomain
{
public:
    /// Radii in either order.
    PDSphere(const core::vector3df& centre, core::f32 radiusA, core::f32 radiusB);

    /// True when the point's squared distance to the centre lies between the squared radii.
    bool within(const core::vector3df& point) const override;
    core::vector3df generate(PSRandom& random) const override;
    /// Moves the centre to the translation of world; rotation and scale are ignored.
    void transform(const core::CMatrix4<core::f32>& world) override;
    /// Volume of the shell, or the surface of a thin shell.
    core::f32 size() const override { return measure; }
    core::s32 getType() const override { return 1; }
    std::unique_ptr<PDomain> copy() const override;

    core::vector3df center;
    core::f32 outerRadius;
    core::f32 innerRadius;
    core::f32 outerRadiusSq;
    core::f32 innerRadiusSq;
    core::f32 thickness;
    core::f32 measure;
    bool thinShell;
};

}  // namespace ferrix::ps
