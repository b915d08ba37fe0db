#pragma once

#include "ferrix/ps/psCompositions.h"

#include <initializer_list>

namespace testing_support
{

/// A first-generation system holding particles at the given positions with velocity, and a
/// time step of dt seconds; nothing is born.
inline void placeParticles(ferrix::ps::PBillboardSystem& system,
                           std::initializer_list<ferrix::core::vector3df> positions,
                           const ferrix::core::vector3df& velocity, ferrix::core::f32 dt)
{
    system.particles.clear();
    for (const ferrix::core::vector3df& position : positions)
    {
        ferrix::ps::SParticle p;
        p.position = position;
        p.velocity = velocity;
        p.age = 0.0f;
        p.life = 100.0f;
        system.particles.push_back(p);
    }
    system.deltaTime = dt;
}

}  // namespace testing_support
