#pragma once

#include "ferrix/core/mathHelpers.h"
#include "ferrix/ps/FNPSScale.h"
#include "ferrix/ps/IParticleContext.h"
#include "ferrix/ps/randomVariation.h"

#include <algorithm>
#include <cmath>

namespace ferrix::ps
{

/// Spin of second-generation particles: "SpinTime" degrees per second (spread "SpinVariation")
/// times "SpinScale", from a start angle that is random, "SpinPhase" degrees, or aligned to
/// the motion as seen through "ViewRotMatrix"; with "SpinKeepAlignedToMotion" the angle keeps
/// following the motion instead. The quad is offset by "SpinPivotPoint" scaled with the size.
template <class P>
class FNPSSpinModel : public virtual IParticleContext<P>
{
public:
    using typename IParticleContext<P>::ParticleItt;

    static constexpr core::s32 RANDOM_START = 0;
    static constexpr core::s32 PHASE_START = 1;
    static constexpr core::s32 ALIGNED_START = 2;
    static constexpr core::s32 RANDOM_AXIS = 0;
    static constexpr core::s32 VELOCITY_AXIS = 2;

    FNPSSpinModel()
    {
        this->registerPParameter(spinTime, "SpinTime");
        this->registerPParameter(spinVariation, "SpinVariation");
        this->registerPParameter(spinPhase, "SpinPhase");
        this->registerPParameter(spinPhaseVariation, "SpinPhaseVariation");
        this->registerPParameter(spinAxis, "SpinAxis");
        this->registerPParameter(spinAxisVariation, "SpinAxisVariation");
        this->registerPParameter(startAngleType, "StartAngleType");
        this->registerPParameter(spinKeepAlignedToMotion, "SpinKeepAlignedToMotion");
        this->registerPParameter(viewRotMatrix, "ViewRotMatrix");
        this->registerPParameter(spinPivotPoint, "SpinPivotPoint");
        this->registerPParameter(spinScaleOverLife, "SpinScaleOverLife");
        this->registerPParameter(spinScale, "SpinScale");
        this->registerPParameter(spinAxisType, "SpinAxisType");
    }

    void initPSpinModel() override {}

    void initPSpin(ParticleItt first, ParticleItt last) override
    {
        PSRandom& random = this->getPRand();
        for (ParticleItt p = first; p != last; ++p)
        {
            p->baseSpinSpeed = spinTime + absoluteSpread(spinVariation, random);
            p->spinSpeed = p->baseSpinSpeed * scale(0.0f, p->life);
            p->pivot = pivotOf(*p);
            const core::f32 phase =
                (spinPhase + absoluteSpread(spinPhaseVariation, random)) / 180.0f * core::PI;
            if (startAngleType == ALIGNED_START)
            {
                p->angle = alignedAngle(p->velocity) + phase;
                p->startAngle = phase;
            }
            else
            {
                // A start type other than the three known ones starts at 0.
                p->angle = startAngleType == RANDOM_START  ? 2.0f * random.frand() * core::PI
                           : startAngleType == PHASE_START ? phase
                                                           : 0.0f;
                p->startAngle = 0.0f;
                if (spinKeepAlignedToMotion > 0)
                {
                    p->startAngle = p->angle - alignedAngle(p->velocity);
                }
            }
            core::vector3df axis;
            if (spinAxisType == RANDOM_AXIS)
            {
                axis = randomCentredVector(random);
            }
            else if (spinAxisType == VELOCITY_AXIS)
            {
                axis = p->velocity;
            }
            else
            {
                axis = spinAxis + spinAxisVariation * (randomCentredVector(random) * 2.0f);
            }
            p->spinAxis = axis.normalize();
        }
    }

    void applyPSpin(ParticleItt first, ParticleItt last) override
    {
        const core::f32 dt = this->deltaTime;
        for (ParticleItt p = first; p != last; ++p)
        {
            p->pivot = pivotOf(*p);
            if (spinKeepAlignedToMotion > 0)
            {
                p->angle = p->startAngle + alignedAngle(p->velocity);
                continue;
            }
            p->spinSpeed = p->baseSpinSpeed * scale(p->age, p->life);
            if (p->spinSpeed != 0.0f)
            {
                p->angle += p->spinSpeed / 180.0f * core::PI * dt;
            }
        }
    }

    /// Degrees per second and degrees.
    core::f32 spinTime = 0.0f;
    core::f32 spinVariation = 0.0f;
    core::f32 spinPhase = 0.0f;
    core::f32 spinPhaseVariation = 0.0f;
    core::vector3df spinAxis{0.0f, 0.0f, 0.0f};
    core::vector3df spinAxisVariation{0.0f, 0.0f, 0.0f};
    core::s32 startAngleType = PHASE_START;
    core::s32 spinKeepAlignedToMotion = 0;
    core::CMatrix4<core::f32> viewRotMatrix;
    core::vector3df spinPivotPoint{0.0f, 0.0f, 0.0f};
    core::s32 spinScaleOverLife = 0;
    SScaleSlot spinScale;
    core::s32 spinAxisType = RANDOM_AXIS;

private:
    /// "SpinPivotPoint" scaled by the particle's size over its base size (none for a base
    /// size of 0, which would give no finite offset).
    core::vector3df pivotOf(const P& p) const
    {
        return p.baseSize != 0.0f ? spinPivotPoint * (p.size / p.baseSize)
                                  : core::vector3df(0.0f, 0.0f, 0.0f);
    }

    /// The angle of velocity projected through the view rotation, from the screen's up axis.
    core::f32 alignedAngle(const core::vector3df& velocity) const
    {
        const core::f32* m = viewRotMatrix.pointer();
        core::f32 wx = velocity.x * m[0] + velocity.y * m[4] + velocity.z * m[8];
        core::f32 wy = velocity.x * m[1] + velocity.y * m[5] + velocity.z * m[9];
        const core::f32 length = std::sqrt(wx * wx + wy * wy);
        if (length != 0.0f)
        {
            wx /= length;
            wy /= length;
        }
        const core::f32 angle = std::acos(std::clamp(wy, -1.0f, 1.0f));
        return wx > 0.0f ? -angle : angle;
    }

    core::f32 scale(core::f32 age, core::f32 life)
    {
        return m_scale.at(age, life, spinScaleOverLife, spinScale, this->animationDatabase);
    }

    FNPSScale m_scale;
};

}  // namespace ferrix::ps
