#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/ps/IParticleContext.h"
#include "ferrix/ps/SForceParameters.h"
#include "ferrix/ps/randomVariation.h"

#include <cmath>

namespace ferrix::ps
{

/// Deflector: a particle whose step of this update crosses the rectangle (from either side)
/// is put 0.3 units in front of it with its normal speed bounced, its tangential speed
/// rubbed by friction, optionally scattered by chaos and given part of the deflector's own
/// displacement since the previous application. A rectangle of width or length 0 deflects
/// nothing.
template <class P>
struct PDeflector
{
    void apply(typename IParticleContext<P>::ParticleItt first,
               typename IParticleContext<P>::ParticleItt last, IParticleContext<P>& context)
    {
        const core::CMatrix4<core::f32>& m = *parameters->transform;
        if (parameters->width != 0.0f && parameters->length != 0.0f)
        {
            deflect(first, last, context);
        }
        previousTransform = m;
    }

    /// The deflector's settings; not owned, they outlive the kernel.
    const SDeflectorForceParameters* parameters;
    /// The deflector's transformation at the previous application.
    core::CMatrix4<core::f32> previousTransform;

private:
    static constexpr core::f32 CLEARANCE = 0.3f;
    /// Normal speed over tangential speed above which a hit is a clear bounce, and below
    /// which it is sliding.
    static constexpr core::f32 BOUNCE_RATIO = 0.07f;
    static constexpr core::f32 SLIDE_RATIO = 0.035f;

    void deflect(typename IParticleContext<P>::ParticleItt first,
                 typename IParticleContext<P>::ParticleItt last, IParticleContext<P>& context)
    {
        const SDeflectorForceParameters& d = *parameters;
        const core::CMatrix4<core::f32>& m = *d.transform;
        const core::vector3df origin(m[12], m[13], m[14]);
        const core::vector3df axisX(m[0], m[1], m[2]);
        const core::vector3df axisY(m[4], m[5], m[6]);
        core::vector3df normal(m[8], m[9], m[10]);
        normal.normalize();
        const core::f32 halfLength = axisY.getLength() * d.length * 0.5f;
        const core::f32 halfWidth = axisX.getLength() * d.width * 0.5f;
        const core::f32 bounceRange = d.bounce * d.variation;
        const core::vector3df previousOrigin(previousTransform[12], previousTransform[13],
                                             previousTransform[14]);
        const core::vector3df previousX(previousTransform[0], previousTransform[1],
                                        previousTransform[2]);
        const core::vector3df previousY(previousTransform[4], previousTransform[5],
                                        previousTransform[6]);
        const core::f32 dt = context.deltaTime;
        PSRandom& random = context.getPRand();
        for (auto p = first; p != last; ++p)
        {
            const core::vector3df step = p->velocity * dt;
            const core::f32 s = step.dotProduct(normal);
            if (s == 0.0f)
            {
                continue;
            }
            const core::f32 t = (origin - p->position).dotProduct(normal) / s;
            if (!(t > 0.0f && t <= 1.0f))
            {
                continue;
            }
            const core::vector3df hit = p->position + step * t;
            const core::vector3df offset = hit - origin;
            const core::f32 u = -offset.dotProduct(axisY) / halfLength;
            if (u > 1.0f || u < -1.0f)
            {
                continue;
            }
            const core::f32 w = offset.dotProduct(axisX) / halfWidth;
            if (w > 1.0f || w < -1.0f)
            {
                continue;
            }
            const core::f32 bounce =
                bounceRange != 0.0f ? d.bounce + bounceRange * (random.frand() - 0.5f) : d.bounce;
            const core::vector3df& v = p->velocity;
            const core::f32 vn = v.dotProduct(normal);
            const core::vector3df tangential = v - normal * vn;
            const core::f32 outNormal = -vn * bounce;
            const core::f32 f =
                tangentialFactor(outNormal, tangential.getLength(), dt * (1.0f - t));
            core::vector3df out = tangential * f + normal * outNormal;
            if (d.chaos > 0.0f)
            {
                out = rotateInRandomCone(out, d.chaos, random);
                const core::f32 side = out.dotProduct(normal);
                if (side < 0.0f)
                {
                    out -= normal * (2.0f * side);
                }
            }
            if (d.inheritVelocity > 0.0f)
            {
                const core::vector3df before = previousOrigin +
                                               previousX * offset.dotProduct(axisX) +
                                               previousY * offset.dotProduct(axisY);
                out += (hit - before) * d.inheritVelocity;
            }
            p->position = hit + normal * CLEARANCE;
            p->velocity = out;
        }
    }

    /// The share of the tangential speed kept (none from a friction of 1 or more, which would
    /// leave the logarithm's domain): 1 - friction on a clear bounce, the friction
    /// compounded over the rest of the step (remaining seconds) when sliding, a blend between.
    core::f32 tangentialFactor(core::f32 outNormal, core::f32 tangentialSpeed,
                               core::f32 remaining) const
    {
        const core::f32 friction = parameters->friction;
        if (friction == 0.0f)
        {
            return 1.0f;
        }
        if (friction >= 1.0f)
        {
            return 0.0f;
        }
        const core::f32 keep = 1.0f - friction;
        if (outNormal >= BOUNCE_RATIO * tangentialSpeed)
        {
            return keep;
        }
        const auto slide = static_cast<core::f32>(
            std::exp(static_cast<core::f64>(remaining) * std::log(static_cast<core::f64>(keep))));
        if (outNormal < SLIDE_RATIO * tangentialSpeed)
        {
            return slide;
        }
        const core::f32 k = outNormal / (SLIDE_RATIO * tangentialSpeed) - 1.0f;
        return k * keep + (1.0f - k) * slide;
    }
};

}  // namespace ferrix::ps
