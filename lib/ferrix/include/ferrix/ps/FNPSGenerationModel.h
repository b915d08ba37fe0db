#pragma once

#include "ferrix/ps/IParticleContext.h"
#include "ferrix/ps/PGenerationModel.h"
#include "ferrix/ps/truncate.h"

#include <algorithm>

namespace ferrix::ps
{

/// Births of a second-generation system: as the first generation's, with a random change of up
/// to "BirthRateVariation" particles per second in every update (one draw per update, births
/// or not) and of up to "MaxParticlesVariation" added to "MaxParticles" at every init.
template <class P>
class FNPSGenerationModel : public virtual IParticleContext<P>
{
public:
    using typename IParticleContext<P>::ParticleItt;

    FNPSGenerationModel()
    {
        this->registerPParameter(birthRate, "BirthRate");
        this->registerPParameter(birthRateVariation, "BirthRateVariation");
        this->registerPParameter(maxParticlesVariation, "MaxParticlesVariation");
        this->registerPParameter(maxParticles, "MaxParticles");
    }

    void initGenerationModel() override
    {
        birthAccumulator = 0.0f;
        const core::f32 u = this->getPRand().frand();
        const core::f32 change = (u + u - 1.0f) * static_cast<core::f32>(maxParticlesVariation);
        maxParticles = static_cast<core::s32>(std::clamp<core::s64>(
            static_cast<core::s64>(maxParticles) + truncate(change), 0, 0x7FFFFFFF));
        resetForBirths(this->particles, maxParticles);
    }

    ParticleItt generateParticles() override
    {
        const core::f32 dt = this->deltaTime;
        const core::f32 a = birthAccumulator + dt * birthRate;
        const core::f32 u = this->getPRand().frand();
        const core::f32 v = (u + u - 1.0f) * dt * birthRateVariation;
        const core::s32 n = truncate(a) + truncate(v);
        birthAccumulator = (a + v) - static_cast<core::f32>(n);
        return appendBirths(this->particles, n, maxParticles);
    }

    core::f32 birthRate = 1.0f;
    core::f32 birthRateVariation = 0.0f;
    core::s32 maxParticlesVariation = 0;
    core::s32 maxParticles = 1;
    core::f32 birthAccumulator = 0.0f;
};

}  // namespace ferrix::ps
