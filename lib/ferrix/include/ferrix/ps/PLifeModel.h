#pragma once

#include "ferrix/ps/IParticleContext.h"

namespace ferrix::ps
{

/// Lifetimes: "Life" seconds with a spread of "LifeVariation"; particles age by the update's
/// elapsed time (the system removes the dead).
template <class P>
class PLifeModel : public virtual IParticleContext<P>
{
public:
    using typename IParticleContext<P>::ParticleItt;

    PLifeModel()
    {
        this->registerPParameter(life, "Life");
        this->registerPParameter(lifeVariation, "LifeVariation");
    }

    void initPLifeModel() override {}

    /// Age 0 and a drawn lifetime; a lifetime shorter than a long step (but above a quarter of
    /// it) becomes 1.5 steps, so the particle outlives the update that made it.
    void initPLife(ParticleItt first, ParticleItt last) override
    {
        PSRandom& random = this->getPRand();
        const core::f32 dt = this->deltaTime;
        for (ParticleItt p = first; p != last; ++p)
        {
            const core::f32 u = random.frand();
            p->age = 0.0f;
            p->life = life + lifeVariation * (u - 0.5f);
            if (dt > p->life && dt < 4.0f * p->life)
            {
                p->life = 1.5f * dt;
            }
        }
    }

    void applyPLife(ParticleItt first, ParticleItt last) override
    {
        const core::f32 dt = this->deltaTime;
        for (ParticleItt p = first; p != last; ++p)
        {
            p->age += dt;
        }
    }

    /// Seconds.
    core::f32 life = 0.0f;
    core::f32 lifeVariation = 0.0f;
};

}  // namespace ferrix::ps
