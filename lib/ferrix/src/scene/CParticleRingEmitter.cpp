#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/IParticleRingEmitter.h"
#include "scene/CParticleEmitterBase.h"

namespace ferrix::scene
{

namespace
{

class CParticleRingEmitter : public CParticleShapeEmitter<IParticleRingEmitter>
{
public:
    CParticleRingEmitter(const core::vector3df& center, core::f32 radius, core::f32 ringThickness,
                         const core::vector3df& direction, core::u32 minPerSecond,
                         core::u32 maxPerSecond, const video::SColor& minColor,
                         const video::SColor& maxColor, core::u32 lifeMin, core::u32 lifeMax,
                         core::s32 maxAngle)
        : CParticleShapeEmitter(direction, minPerSecond, maxPerSecond, minColor, maxColor, lifeMin,
                                lifeMax, maxAngle),
          Center(center),
          Radius(radius),
          RingThickness(ringThickness)
    {
    }

    void setCenter(const core::vector3df& center) override { Center = center; }
    void setRadius(core::f32 radius) override { Radius = radius; }
    void setRingThickness(core::f32 thickness) override { RingThickness = thickness; }
    const core::vector3df& getCenter() const override { return Center; }
    core::f32 getRadius() const override { return Radius; }
    core::f32 getRingThickness() const override { return RingThickness; }

protected:
    void place(SParticle& p) override
    {
        core::f32 u = particles::remainder(randomFloat(), RingThickness * 0.5f * 1000.0f) * 0.001f;
        if (os::Randomizer::rand() % 2 != 0)
        {
            u = -u;
        }
        const core::f32 d = u + Radius;
        p.position = Center + core::vector3df(d, 0.0f, d);
        const core::f32 degrees = static_cast<core::f32>(os::Randomizer::rand() % 3600) * 0.1f;
        particles::turnXZ(p.position, Center, particles::STurn(degrees));
    }

    /// The ring turns directions about its centre, as if they were points.
    core::vector3df turnCentre() const override { return Center; }

private:
    core::vector3df Center;
    core::f32 Radius;
    /// The full width of the band.
    core::f32 RingThickness;
};

}  // namespace

boost::intrusive_ptr<IParticleRingEmitter> createParticleRingEmitter(
    const core::vector3df& center, core::f32 radius, core::f32 ringThickness,
    const core::vector3df& direction, core::u32 minParticlesPerSecond,
    core::u32 maxParticlesPerSecond, const video::SColor& minStartColor,
    const video::SColor& maxStartColor, core::u32 lifeTimeMin, core::u32 lifeTimeMax,
    core::s32 maxAngleDegrees)
{
    return adopt<IParticleRingEmitter>(new (memory::EMH_DEFAULT) CParticleRingEmitter(
        center, radius, ringThickness, direction, minParticlesPerSecond, maxParticlesPerSecond,
        minStartColor, maxStartColor, lifeTimeMin, lifeTimeMax, maxAngleDegrees));
}

}  // namespace ferrix::scene
