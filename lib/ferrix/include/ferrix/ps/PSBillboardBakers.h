#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/quaternion.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/ps/FNPSParticle.h"
#include "ferrix/ps/IParticleContext.h"
#include "ferrix/video/EVertexAttribute.h"
#include "ferrix/video/SColor.h"
#include "ferrix/video/SVertexStream.h"

#include <cstring>
#include <type_traits>

namespace ferrix::ps
{

/// The bakers of billboard particles: each particle becomes a quad of side size facing the
/// camera (or on fixed axes), turned by its angle, with its colour and texture rectangle. The
/// render mesh is a quad of at most MAX_MESH_VERTICES vertices.

/// a x b, the usual right-handed cross product.
inline core::vector3df cross(const core::vector3df& a, const core::vector3df& b)
{
    return b.crossProduct(a);
}

/// v scaled to length 0.5 (zero stays zero).
inline core::vector3df halfUnit(core::vector3df v)
{
    return v.normalize() * 0.5f;
}

/// Every vertex of the particle gets its colour.
template <class P>
struct PSBillboardColorBaker
{
    static constexpr core::u32 ATTRIBUTE = video::EVA_COLOR0;
    using Value = core::u8;

    PSBillboardColorBaker(const IParticleContext<P>&, const core::CMatrix4<core::f32>&) {}

    template <class Out>
    void bake(const P& p, const Out& out, core::u32 first, core::u32 count) const
    {
        static_assert(sizeof(video::SColor) == 4);
        for (core::u32 k = first; k < first + count; ++k)
        {
            std::memcpy(out.at(k), &p.color, sizeof(video::SColor));
        }
    }
};

/// Every vertex gets the direction toward the viewer.
template <class P>
struct PSBillboardNormalBaker
{
    static constexpr core::u32 ATTRIBUTE = video::EVA_NORMAL;
    using Value = core::f32;

    PSBillboardNormalBaker(const IParticleContext<P>&, const core::CMatrix4<core::f32>& view)
        : normal(-view[2], -view[6], -view[10])
    {
    }

    template <class Out>
    void bake(const P&, const Out& out, core::u32 first, core::u32 count) const
    {
        for (core::u32 k = first; k < first + count; ++k)
        {
            std::memcpy(out.at(k), &normal, sizeof(normal));
        }
    }

    core::vector3df normal;
};

/// Corner texture coordinates: the whole texture for SParticle, the particle's texRect for
/// FNPSParticle, corners in the order of the position baker's.
template <class P>
struct PSBillboardTexCoordsBaker
{
    static constexpr core::u32 ATTRIBUTE = video::EVA_TEXCOORD0;
    using Value = core::f32;

    PSBillboardTexCoordsBaker(const IParticleContext<P>&, const core::CMatrix4<core::f32>&) {}

    template <class Out>
    void bake(const P& p, const Out& out, core::u32 first, core::u32 count) const
    {
        core::f32 uv[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
        if constexpr (std::is_same_v<P, FNPSParticle>)
        {
            const core::f32* r = p.texRect;
            const core::f32 rect[4][2] = {{r[0], r[1]}, {r[0], r[3]}, {r[2], r[3]}, {r[2], r[1]}};
            std::memcpy(uv, rect, sizeof(uv));
        }
        for (core::u32 k = 0; k < count; ++k)
        {
            std::memcpy(out.at(first + k), uv[k], sizeof(uv[k]));
        }
    }
};

/// Corner positions. The right (R) and up (U) half-axes are set once per bake: facing the
/// camera, or the context's fixed axes; per particle they follow the velocity when
/// alignToVelocity is set and are turned by the particle's angle, and a second-generation
/// particle is offset by its pivot.
template <class P>
struct PSBillboardPositionBaker
{
    static constexpr core::u32 ATTRIBUTE = video::EVA_POSITION;
    static constexpr core::u32 MAX_MESH_VERTICES = 4;
    using Value = core::f32;

    PSBillboardPositionBaker(const IParticleContext<P>& context,
                             const core::CMatrix4<core::f32>& view)
        : toViewer(-view[2], -view[6], -view[10]), alignToVelocity(context.alignToVelocity)
    {
        right = context.fixedRight;
        up = context.fixedUp;
        const core::CMatrix4<core::f32>* world = context.getWorldMatrixPtr();
        if (context.fixedAxesLocal && world != nullptr)
        {
            world->rotateVect(right);
            world->rotateVect(up);
        }
        if (context.useFixedRight && context.useFixedUp)
        {
            return;
        }
        core::vector3df viewUp(view[1], view[5], view[9]);
        right = halfUnit(cross(viewUp, toViewer));
        up = halfUnit(viewUp);
        const core::vector3df normal = cross(up, right);
        if (context.useFixedRight)
        {
            right = halfUnit(context.fixedRight);
            up = halfUnit(cross(right, normal));
        }
        if (context.useFixedUp)
        {
            up = halfUnit(context.fixedUp);
            right = halfUnit(cross(normal, up));
        }
    }

    template <class Out>
    void bake(const P& p, const Out& out, core::u32 first, core::u32 count) const
    {
        core::vector3df r = right;
        core::vector3df u = up;
        if (alignToVelocity)
        {
            u = halfUnit(p.velocity);
            r = halfUnit(cross(u, toViewer));
        }
        core::vector3df pivot(0.0f, 0.0f, 0.0f);
        if constexpr (std::is_same_v<P, FNPSParticle>)
        {
            pivot = (r * p.pivot.x + u * p.pivot.y) * 2.0f;
        }
        if (p.angle != 0.0f)
        {
            core::vector3df n = cross(u, r).normalize();
            if (p.spinAxis.x > 0.0f)
            {
                n = -n;
            }
            core::quaternion turn;
            turn.fromAngleAxis(p.angle, n);
            r = turn * r;
            u = turn * u;
            pivot = turn * pivot;
        }
        const core::vector3df centre = p.position + pivot;
        const core::vector3df corners[MAX_MESH_VERTICES] = {u - r, -r - u, r - u, u + r};
        for (core::u32 k = 0; k < count; ++k)
        {
            const core::vector3df v = centre + corners[k] * p.size;
            std::memcpy(out.at(first + k), &v, sizeof(v));
        }
    }

    core::vector3df toViewer;
    bool alignToVelocity;
    core::vector3df right;
    core::vector3df up;
};

}  // namespace ferrix::ps
