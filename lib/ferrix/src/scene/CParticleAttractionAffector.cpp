#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/IParticleAttractionAffector.h"
#include "ferrix/scene/SParticle.h"
#include "scene/particleSupport.h"

#include <cmath>

namespace ferrix::scene
{

namespace
{

class CParticleAttractionAffector : public IParticleAttractionAffector
{
public:
    CParticleAttractionAffector(const core::vector3df& point, core::f32 speed, bool attract,
                                bool affectX, bool affectY, bool affectZ)
        : Point(point),
          Speed(speed),
          AffectX(affectX),
          AffectY(affectY),
          AffectZ(affectZ),
          Attract(attract)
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
        for (core::u32 i = 0; i < count; ++i)
        {
            core::vector3df& position = particles[i].position;
            core::vector3df d = Point - position;
            const core::f32 lengthSquared = d.getLengthSQ();
            if (lengthSquared != 0.0f)
            {
                d *= 1.0f / std::sqrt(lengthSquared);
            }
            d *= Speed * seconds;
            if (!Attract)
            {
                d = -d;
            }
            position.x += AffectX ? d.x : 0.0f;
            position.y += AffectY ? d.y : 0.0f;
            position.z += AffectZ ? d.z : 0.0f;
        }
    }

    void setPoint(const core::vector3df& point) override { Point = point; }
    void setAttract(bool attract) override { Attract = attract; }
    void setAffectX(bool affect) override { AffectX = affect; }
    void setAffectY(bool affect) override { AffectY = affect; }
    void setAffectZ(bool affect) override { AffectZ = affect; }
    const core::vector3df& getPoint() const override { return Point; }
    bool getAttract() const override { return Attract; }
    bool getAffectX() const override { return AffectX; }
    bool getAffectY() const override { return AffectY; }
    bool getAffectZ() const override { return AffectZ; }
    void setSpeed(core::f32 speed) override { Speed = speed; }
    core::f32 getSpeed() const override { return Speed; }

private:
    core::vector3df Point;
    /// Units per second.
    core::f32 Speed;
    bool AffectX;
    bool AffectY;
    bool AffectZ;
    bool Attract;
    core::u32 LastTime = 0;
};

}  // namespace

boost::intrusive_ptr<IParticleAttractionAffector> createParticleAttractionAffector(
    const core::vector3df& point, core::f32 speed, bool attract, bool affectX, bool affectY,
    bool affectZ)
{
    return adopt<IParticleAttractionAffector>(new (memory::EMH_DEFAULT) CParticleAttractionAffector(
        point, speed, attract, affectX, affectY, affectZ));
}

}  // namespace ferrix::scene
