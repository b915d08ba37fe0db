#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/quaternion.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/ps/IParticleContext.h"
#include "ferrix/video/EVertexAttribute.h"

#include <cmath>

namespace ferrix::ps
{

/// Positions of mesh particles: each copy of the render mesh is turned by the world matrix
/// (rotation and scale only), by the particle's spin and then so that the mesh's +z axis
/// points along the particle's motion, and moved to the particle. Sizes are not applied.
template <class P>
struct PSGenericPositionBaker
{
    static constexpr core::u32 ATTRIBUTE = video::EVA_POSITION;
    /// Any mesh can be copied.
    static constexpr core::u32 MAX_MESH_VERTICES = 0xFFFFFFFFu;
    using Value = core::f32;

    PSGenericPositionBaker(const IParticleContext<P>& context, const core::CMatrix4<core::f32>&)
    {
        const core::CMatrix4<core::f32>* world = context.getWorldMatrixPtr();
        if (world != nullptr)
        {
            sceneNodeWorldMat = *world;
        }
    }

    template <class Out>
    void bake(const P& p, const Out& out, core::u32 first, core::u32 count) const
    {
        core::vector3df motion = p.velocity;
        motion.normalize();
        const core::quaternion rotMat =
            turn(std::acos(motion.z), core::vector3df(-motion.y, motion.x, 0.0f).normalize());
        core::vector3df axis = p.spinAxis;
        if (axis.x > 0.0f)
        {
            axis = -axis;
        }
        const core::quaternion spinMat = p.angle != 0.0f ? turn(p.angle, axis) : core::quaternion();
        for (core::u32 k = first; k < first + count; ++k)
        {
            core::f32* xyz = out.at(k);
            core::vector3df v(xyz[0], xyz[1], xyz[2]);
            sceneNodeWorldMat.rotateVect(v);
            v = rotMat * (spinMat * v) + p.position;
            xyz[0] = v.x;
            xyz[1] = v.y;
            xyz[2] = v.z;
        }
    }

    /// The right-handed turn by angle radians about axis; the identity for a zero axis.
    static core::quaternion turn(core::f32 angle, const core::vector3df& axis)
    {
        core::quaternion q;
        if (axis.getLengthSQ() != 0.0f)
        {
            // The engine's quaternions turn the other way round their axis.
            q.fromAngleAxis(-angle, axis);
        }
        return q;
    }

    /// The system's world matrix (identity when it has none).
    core::CMatrix4<core::f32> sceneNodeWorldMat;
};

}  // namespace ferrix::ps
