#pragma once

#include "ferrix/ps/IParticleContext.h"
#include "ferrix/ps/randomVariation.h"

namespace ferrix::ps
{

/// Motion: each particle leaves at "Speed" units per second (spread "SpeedVariation", a
/// fraction of it) along "Direction" in the system's local space, jittered in a random cone of
/// "DirectionVariation" and turned by the world matrix; a zero direction gives random
/// directions that ignore the world's rotation. Particles then move in straight lines.
template <class P>
class PMotionModel : public virtual IParticleContext<P>
{
public:
    using typename IParticleContext<P>::ParticleItt;

    PMotionModel()
    {
        this->registerPParameter(direction, "Direction");
        this->registerPParameter(directionVariation, "DirectionVariation");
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
        const bool randomDirection =
            direction.x == 0.0f && direction.y == 0.0f && direction.z == 0.0f;
        for (ParticleItt p = first; p != last; ++p)
        {
            const core::f32 dS = spread(speed, speedVariation, random);
            core::vector3df d;
            if (randomDirection)
            {
                d = randomCentredVector(random);
            }
            else
            {
                d = directionVariation > 0.0f
                        ? rotateInRandomCone(direction, directionVariation, random)
                        : direction;
                world.rotateVect(d);
            }
            p->velocity = d.normalize() * (speed + dS);
        }
    }

    void applyPMotion(ParticleItt first, ParticleItt last) override
    {
        const core::f32 dt = this->deltaTime;
        for (ParticleItt p = first; p != last; ++p)
        {
            p->position += p->velocity * dt;
        }
    }

    core::vector3df direction{0.0f, 0.0f, 0.0f};
    core::f32 directionVariation = 0.0f;
    /// Units per second.
    core::f32 speed = 0.0f;
    core::f32 speedVariation = 0.0f;
};

}  // namespace ferrix::ps
