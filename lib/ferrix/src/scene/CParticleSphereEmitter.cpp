#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/IParticleSphereEmitter.h"
#include "scene/CParticleEmitterBase.h"

namespace ferrix::scene
{

namespace
{

class CParticleSphereEmitter : public CParticleShapeEmitter<IParticleSphereEmitter>
{
public:
    CParticleSphereEmitter(const core::vector3df& center, core::f32 radius,
                           const core::vector3df& direction, core::u32 minPerSecond,
                           core::u32 maxPerSecond, const video::SColor& minColor,
                           const video::SColor& maxColor, core::u32 lifeMin, core::u32 lifeMax,
                           core::s32 maxAngle)
        : CParticleShapeEmitter(direction, minPerSecond, maxPerSecond, minColor, maxColor, lifeMin,
                                lifeMax, maxAngle),
          Center(center),
          Radius(radius)
    {
    }

    void setCenter(const core::vector3df& center) override { Center = center; }
    void setRadius(core::f32 radius) override { Radius = radius; }
    const core::vector3df& getCenter() const override { return Center; }
    core::f32 getRadius() const override { return Radius; }

protected:
    // The offset is d on all three axes, so particles lie up to the radius times the square
    // root of 3 from the centre.
    void place(SParticle& p) override
    {
        const core::f32 d = particles::remainder(randomFloat(), Radius * 1000.0f) * 0.001f;
        p.position = Center + core::vector3df(d, d, d);
        particles::turnXY(p.position, Center, particles::STurn(os::Randomizer::rand() % 360));
        particles::turnYZ(p.position, Center, particles::STurn(os::Randomizer::rand() % 360));
        particles::turnXZ(p.position, Center, particles::STurn(os::Randomizer::rand() % 360));
    }

private:
    core::vector3df Center;
    core::f32 Radius;
};

}  // namespace

boost::intrusive_ptr<IParticleSphereEmitter> createParticleSphereEmitter(
    const core::vector3df& center, core::f32 radius, const core::vector3df& direction,
    core::u32 minParticlesPerSecond, core::u32 maxParticlesPerSecond,
    const video::SColor& minStartColor, const video::SColor& maxStartColor, core::u32 lifeTimeMin,
    core::u32 lifeTimeMax, core::s32 maxAngleDegrees)
{
    return adopt<IParticleSphereEmitter>(new (memory::EMH_DEFAULT) CParticleSphereEmitter(
        center, radius, direction, minParticlesPerSecond, maxParticlesPerSecond, minStartColor,
        maxStartColor, lifeTimeMin, lifeTimeMax, maxAngleDegrees));
}

}  // namespace ferrix::scene
