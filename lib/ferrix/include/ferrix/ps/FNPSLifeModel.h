#pragma once

#include "ferrix/ps/IParticleContext.h"
#include "ferrix/ps/removeDeadParticles.h"

#include <algorithm>

namespace ferrix::ps
{

/// Lifetimes of second-generation particles: "Life" seconds with a spread of "LifeVariation"
/// (no stretching for long steps); the ageing step also removes the dead, keeping the order
/// of the living.
template <class P>
class FNPSLifeModel : public virtual IParticleContext<P>
{
public:
    using typename IParticleContext<P>::ParticleItt;

    FNPSLifeModel()
    {
        this->registerPParameter(life, "Life");
        this->registerPParameter(lifeVariation, "LifeVariation");
    }

    void initPLifeModel() override {}

    void initPLife(ParticleItt first, ParticleItt last) override
    {
        PSRandom& random = this->getPRand();
        for (ParticleItt p = first; p != last; ++p)
        {
            const core::f32 u = random.frand();
            p->age = 0.0f;
            p->life = life + lifeVariation * (u - 0.5f);
        }
    }

    void applyPLife(ParticleItt first, ParticleItt last) override
    {
        const ParticleItt kept = std::remove_if(first, last, AgeNKillCheck<P>(this->deltaTime));
        this->particles.erase(kept, last);
    }

    /// Seconds.
    core::f32 life = 0.0f;
    core::f32 lifeVariation = 0.0f;
};

}  // namespace ferrix::ps
