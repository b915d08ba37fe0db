#pragma once

#include "ferrix/ps/IParticleContext.h"
#include "ferrix/ps/SForceParameters.h"
#include "ferrix/ps/forceField.h"

namespace ferrix::ps
{

/// Gravity: accelerates each particle along the field (toward the node, or along its Z axis),
/// by strength x 1000 units per second squared, weakened by e^(-decay x distance).
template <class P>
struct PGravity
{
    void apply(typename IParticleContext<P>::ParticleItt first,
               typename IParticleContext<P>::ParticleItt last, IParticleContext<P>& context)
    {
        const SForceField field(*parameters->transform, parameters->type, parameters->strength,
                                parameters->decay);
        const core::f32 dt = context.deltaTime;
        core::vector3df direction;
        for (auto p = first; p != last; ++p)
        {
            const core::f32 a = field.at(p->position, direction);
            p->velocity += direction * (a * dt);
        }
    }

    /// The force node's settings; not owned, they outlive the kernel.
    const SGravityForceParameters* parameters;
};

}  // namespace ferrix::ps
