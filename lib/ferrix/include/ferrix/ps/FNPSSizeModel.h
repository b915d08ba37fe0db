#pragma once

#include "ferrix/ps/FNPSScale.h"
#include "ferrix/ps/IParticleContext.h"

namespace ferrix::ps
{

/// Sizes of second-generation particles: a base size of "TargetSize" spread by up to
/// "SizeVariation" either way, times "SizeScale" (a factor, or a curve over the life when
/// "SizeScaleOverLife" is positive).
template <class P>
class FNPSSizeModel : public virtual IParticleContext<P>
{
public:
    using typename IParticleContext<P>::ParticleItt;

    FNPSSizeModel()
    {
        this->registerPParameter(targetSize, "TargetSize");
        this->registerPParameter(sizeVariation, "SizeVariation");
        this->registerPParameter(sizeScale, "SizeScale");
        this->registerPParameter(sizeScaleOverLife, "SizeScaleOverLife");
    }

    void initPSizeModel() override {}

    void initPSize(ParticleItt first, ParticleItt last) override
    {
        PSRandom& random = this->getPRand();
        for (ParticleItt p = first; p != last; ++p)
        {
            const core::f32 u = random.frand();
            p->baseSize = targetSize + sizeVariation * (2.0f * u - 1.0f);
            p->size = p->baseSize * scale(0.0f, p->life);
        }
    }

    void applyPSize(ParticleItt first, ParticleItt last) override
    {
        for (ParticleItt p = first; p != last; ++p)
        {
            p->size = p->baseSize * scale(p->age, p->life);
        }
    }

    core::f32 targetSize = 1.0f;
    core::f32 sizeVariation = 0.0f;
    core::s32 sizeScaleOverLife = 0;
    SScaleSlot sizeScale;

private:
    core::f32 scale(core::f32 age, core::f32 life)
    {
        return m_scale.at(age, life, sizeScaleOverLife, sizeScale, this->animationDatabase);
    }

    FNPSScale m_scale;
};

}  // namespace ferrix::ps
