#pragma once

#include "ferrix/ps/IParticleContext.h"
#include "ferrix/ps/SForceParameters.h"
#include "ferrix/ps/forceField.h"
#include "ferrix/ps/randomVariation.h"

namespace ferrix::ps
{

/// Wind: pushes positions (never velocities) along the field as gravity would accelerate them,
/// plus a turbulence term centred on zero drawn from the system's generator (x, y, z in that
/// order, only when turbulence is above 0).
template <class P>
struct PWind
{
    void apply(typename IParticleContext<P>::ParticleItt first,
               typename IParticleContext<P>::ParticleItt last, IParticleContext<P>& context)
    {
        const SForceField field(*parameters->transform, parameters->type, parameters->strength,
                                parameters->decay);
        const core::f32 dt = context.deltaTime;
        const bool turbulent = parameters->turbulence > 0.0f;
        const core::f32 gust = parameters->turbulence * (parameters->frequency * dt);
        PSRandom& random = context.getPRand();
        core::vector3df direction;
        for (auto p = first; p != last; ++p)
        {
            const core::f32 a = field.at(p->position, direction);
            core::vector3df push = direction * (a * dt);
            if (turbulent)
            {
                push += randomCentredVector(random) * gust;
            }
            p->position += push * dt;
        }
    }

    /// The force node's settings; not owned, they outlive the kernel.
    const SWindForceParameters* parameters;
};

}  // namespace ferrix::ps
