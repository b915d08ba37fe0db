#pragma once

#include "ferrix/ps/FNPSScale.h"
#include "ferrix/ps/IParticleContext.h"
#include "ferrix/ps/randomVariation.h"

namespace ferrix::ps
{

/// Motion of second-generation particles: each leaves at "Speed" (spread "SpeedVariation")
/// along "Direction" jittered per component by "DirectionVariation" and turned by the world
/// (a random direction when both are zero), then moves at its velocity times "SpeedScale"
/// plus a random jitter of amplitude "MotionRandom" (spread per birth step by
/// "MotionRandomVariation") times "MotionRandomScale".
template <class P>
class FNPSMotionModel : public virtual IParticleContext<P>
{
public:
    using typename IParticleContext<P>::ParticleItt;

    FNPSMotionModel()
    {
        this->registerPParameter(direction, "Direction");
        this->registerPParameter(directionVariation, "DirectionVariation");
        this->registerPParameter(speedScale, "SpeedScale");
        this->registerPParameter(motionRandom, "MotionRandom");
        this->registerPParameter(motionRandomVariation, "MotionRandomVariation");
        this->registerPParameter(motionRandomScale, "MotionRandomScale");
        this->registerPParameter(speedScaleOverLife, "SpeedScaleOverLife");
        this->registerPParameter(motionRandomScaleOverLife, "MotionRandomScaleOverLife");
        this->registerPParameter(speed, "Speed");
        this->registerPParameter(speedVariation, "SpeedVariation");
    }

    void initPMotionModel() override {}

    void initPMotion(ParticleItt first, ParticleItt last) override
    {
        PSRandom& random = this->getPRand();
        const core::CMatrix4<core::f32>* worldPtr = this->getWorldMatrixPtr();
        const core::CMatrix4<core::f32> world =
            worldPtr != nullptr ? *worldPtr : core::CMatrix4<core::f32>();
        const core::f32 mr = motionRandomVariation * (2.0f * random.frand() - 1.0f);
        const core::vector3df zero(0.0f, 0.0f, 0.0f);
        const bool randomDirection = direction == zero && directionVariation == zero;
        for (ParticleItt p = first; p != last; ++p)
        {
            const core::f32 dS = absoluteSpread(speedVariation, random);
            if (randomDirection)
            {
                p->velocity = randomCentredVector(random).normalize() * (speed + dS);
            }
            else
            {
                const core::vector3df u = randomCentredVector(random) * 2.0f;
                core::vector3df d = direction + directionVariation * u;
                world.rotateVect(d);
                p->direction = d.normalize();
                p->velocity = p->direction * (speed + dS);
            }
            p->motionRandom = motionRandom + mr;
        }
    }

    void applyPMotion(ParticleItt first, ParticleItt last) override
    {
        PSRandom& random = this->getPRand();
        const core::f32 dt = this->deltaTime;
        for (ParticleItt p = first; p != last; ++p)
        {
            const core::f32 k = m_speedScale.at(p->age, p->life, speedScaleOverLife, speedScale,
                                                this->animationDatabase);
            p->position += (p->velocity * dt) * k;
            const core::f32 m = m_motionRandomScale.at(p->age, p->life, motionRandomScaleOverLife,
                                                       motionRandomScale, this->animationDatabase);
            p->position += randomCentredVector(random) * (p->motionRandom * m * dt);
        }
    }

    core::vector3df direction{0.0f, 0.0f, 0.0f};
    core::vector3df directionVariation{0.0f, 0.0f, 0.0f};
    SScaleSlot speedScale;
    core::f32 motionRandom = 0.0f;
    core::f32 motionRandomVariation = 0.0f;
    /// No random motion until the owner writes a factor or binds a curve.
    SScaleSlot motionRandomScale;
    core::s32 speedScaleOverLife = 0;
    core::s32 motionRandomScaleOverLife = 0;
    /// Units per second.
    core::f32 speed = 0.0f;
    core::f32 speedVariation = 0.0f;

private:
    FNPSScale m_speedScale;
    FNPSScale m_motionRandomScale;
};

}  // namespace ferrix::ps
