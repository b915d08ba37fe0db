#pragma once

#include "ferrix/ps/IParticleContext.h"

namespace ferrix::ps
{

/// Sizes: a base size of "TargetSize" with a spread of "SizeVariation" (a fraction of it),
/// grown from 0 over "SizeGrowthTime" seconds after birth and shrunk to 0 over the last
/// "SizeFadeTime" seconds of life (0 turns either off; the shrink wins where both apply).
template <class P>
class PSizeModel : public virtual IParticleContext<P>
{
public:
    using typename IParticleContext<P>::ParticleItt;

    PSizeModel()
    {
        this->registerPParameter(targetSize, "TargetSize");
        this->registerPParameter(sizeVariation, "SizeVariation");
        this->registerPParameter(sizeGrowthTime, "SizeGrowthTime");
        this->registerPParameter(sizeFadeTime, "SizeFadeTime");
    }

    void initPSizeModel() override {}

    void initPSize(ParticleItt first, ParticleItt last) override
    {
        PSRandom& random = this->getPRand();
        for (ParticleItt p = first; p != last; ++p)
        {
            const core::f32 u = random.frand();
            p->baseSize = targetSize + targetSize * sizeVariation * (u - 0.5f);
            p->size = sizeGrowthTime > 0.0f ? 0.0f : p->baseSize;
        }
    }

    void applyPSize(ParticleItt first, ParticleItt last) override
    {
        for (ParticleItt p = first; p != last; ++p)
        {
            p->size = p->baseSize;
            if (sizeGrowthTime > 0.0f && p->age < sizeGrowthTime)
            {
                p->size = p->baseSize * p->age / sizeGrowthTime;
            }
            if (sizeFadeTime > 0.0f && p->life - p->age < sizeFadeTime)
            {
                p->size = p->baseSize * (p->life - p->age) / sizeFadeTime;
            }
        }
    }

    core::f32 targetSize = 1.0f;
    core::f32 sizeVariation = 0.0f;
    /// Seconds.
    core::f32 sizeGrowthTime = 0.0f;
    core::f32 sizeFadeTime = 0.0f;
};

}  // namespace ferrix::ps
