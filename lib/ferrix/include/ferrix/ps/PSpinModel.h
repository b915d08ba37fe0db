#pragma once

#include "ferrix/ps/IParticleContext.h"
#include "ferrix/ps/randomVariation.h"

namespace ferrix::ps
{

/// Spin: a period of "SpinTime" seconds per turn and a start angle of "SpinPhase" radians, each
/// with a spread ("SpinVariation", "SpinPhaseVariation", fractions of the value), about an axis
/// by "SpinAxisType": 0 a random axis, 2 the particle's velocity, other values "SpinAxis",
/// the latter two turned in a random cone of "SpinAxisVariation".
template <class P>
class PSpinModel : public virtual IParticleContext<P>
{
public:
    using typename IParticleContext<P>::ParticleItt;

    static constexpr core::s32 RANDOM_AXIS = 0;
    static constexpr core::s32 VELOCITY_AXIS = 2;

    PSpinModel()
    {
        this->registerPParameter(spinTime, "SpinTime");
        this->registerPParameter(spinVariation, "SpinVariation");
        this->registerPParameter(spinPhase, "SpinPhase");
        this->registerPParameter(spinPhaseVariation, "SpinPhaseVariation");
        this->registerPParameter(spinAxis, "SpinAxis");
        this->registerPParameter(spinAxisVariation, "SpinAxisVariation");
        this->registerPParameter(spinAxisType, "SpinAxisType");
    }

    void initPSpinModel() override {}

    void initPSpin(ParticleItt first, ParticleItt last) override
    {
        PSRandom& random = this->getPRand();
        for (ParticleItt p = first; p != last; ++p)
        {
            p->spinPeriod = spinTime + spread(spinTime, spinVariation, random);
            p->angle = spinPhase + spread(spinPhase, spinPhaseVariation, random);
            core::vector3df axis;
            if (spinAxisType == RANDOM_AXIS)
            {
                axis = randomCentredVector(random);
            }
            else
            {
                axis = spinAxisType == VELOCITY_AXIS ? p->velocity : spinAxis;
                if (spinAxisVariation * 180.0f > 0.0f)
                {
                    axis = rotateInRandomCone(axis, spinAxisVariation, random);
                }
            }
            p->spinAxis = axis.normalize();
        }
    }

    /// One turn (2 pi) per period; a period of 0 keeps the angle.
    void applyPSpin(ParticleItt first, ParticleItt last) override
    {
        constexpr core::f32 TWO_PI = 6.2831855f;
        const core::f32 dt = this->deltaTime;
        for (ParticleItt p = first; p != last; ++p)
        {
            if (p->spinPeriod != 0.0f)
            {
                p->angle += (TWO_PI / p->spinPeriod) * dt;
            }
        }
    }

    /// Seconds per turn.
    core::f32 spinTime = 0.0f;
    core::f32 spinVariation = 0.0f;
    /// Radians.
    core::f32 spinPhase = 0.0f;
    core::f32 spinPhaseVariation = 0.0f;
    core::vector3df spinAxis{0.0f, 0.0f, 0.0f};
    core::f32 spinAxisVariation = 0.0f;
    core::s32 spinAxisType = RANDOM_AXIS;
};

}  // namespace ferrix::ps
