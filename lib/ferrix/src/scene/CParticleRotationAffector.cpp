#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/IParticleRotationAffector.h"
#include "ferrix/scene/SParticle.h"
#include "scene/particleSupport.h"

namespace ferrix::scene
{

namespace
{

class CParticleRotationAffector : public IParticleRotationAffector
{
public:
    CParticleRotationAffector(const core::vector3df& speed, const core::vector3df& pivotPoint)
        : PivotPoint(pivotPoint), Speed(speed)
    {
    }

    void affect(core::u32 now, SParticle* particles, core::u32 count) override
    {
        // The time is taken even while disabled, so re-enabling does not make a jump.
        core::f32 seconds = 0.0f;
        if (!particles::stepSeconds(LastTime, now, seconds) || !Enabled || count == 0)
        {
            return;
        }
        // The three turns are the same for every particle of this call.
        const particles::STurn aboutX(Speed.x * seconds);
        const particles::STurn aboutY(Speed.y * seconds);
        const particles::STurn aboutZ(Speed.z * seconds);
        for (core::u32 i = 0; i < count; ++i)
        {
            core::vector3df& position = particles[i].position;
            if (Speed.x != 0.0f)
            {
                particles::turnYZ(position, PivotPoint, aboutX);
            }
            if (Speed.y != 0.0f)
            {
                particles::turnXZ(position, PivotPoint, aboutY);
            }
            if (Speed.z != 0.0f)
            {
                particles::turnXY(position, PivotPoint, aboutZ);
            }
        }
    }

    void setPivotPoint(const core::vector3df& pivot) override { PivotPoint = pivot; }
    void setSpeed(const core::vector3df& speed) override { Speed = speed; }
    const core::vector3df& getPivotPoint() const override { return PivotPoint; }
    const core::vector3df& getSpeed() const override { return Speed; }

private:
    core::vector3df PivotPoint;
    /// Degrees per second about X, Y and Z.
    core::vector3df Speed;
    core::u32 LastTime = 0;
};

}  // namespace

boost::intrusive_ptr<IParticleRotationAffector> createParticleRotationAffector(
    const core::vector3df& speed, const core::vector3df& pivotPoint)
{
    return adopt<IParticleRotationAffector>(new (memory::EMH_DEFAULT)
                                                CParticleRotationAffector(speed, pivotPoint));
}

}  // namespace ferrix::scene
