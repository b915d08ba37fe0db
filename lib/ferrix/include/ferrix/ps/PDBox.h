#pragma once

#include "ferrix/ps/PDomain.h"

namespace ferrix::ps
{

/// A box domain: points uniform in the box spanned by three edges from minCorner.
class PDBox : public PDomain
{
public:
    /// A box of width (x), height (y) and depth (z) centred on the origin.
    PDBox(core::f32 width, core::f32 height, core::f32 depth);
    /// The box between two opposite corners, in any order.
    PDBox(const core::vector3df& a, const core::vector3df& b);

    /// True when minCorner <= point <= maxCorner in every coordinate.
    bool within(const core::vector3df& point) const override;
    core::vector3df generate(PSRandom& random) const override;
    /// Rebuilds the box from its dimensions around its own origin (a box from corners loses its
    /// offset) and places it by world: corners as points, edges as directions.
    void transform(const core::CMatrix4<core::f32>& world) override;
    /// Sum of the three sides as built.
    core::f32 size() const override { return measure; }
    core::s32 getType() const override { return 0; }
    std::unique_ptr<PDomain> copy() const override;

    core::vector3df minCorner;
    core::vector3df maxCorner;
    core::vector3df extent;
    core::f32 measure;
    /// Width, height and depth in the domain's own space.
    core::vector3df dimensions;
    core::vector3df edgeX;
    core::vector3df edgeY;
    core::vector3df edgeZ;
};

}  // namespace ferrix::ps
