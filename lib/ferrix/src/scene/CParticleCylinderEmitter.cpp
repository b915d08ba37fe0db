#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/IParticleCylinderEmitter.h"
#include "scene/CParticleEmitterBase.h"

namespace ferrix::scene
{

namespace
{

class CParticleCylinderEmitter : public CParticleShapeEmitter<IParticleCylinderEmitter>
{
public:
    CParticleCylinderEmitter(const core::vector3df& center, core::f32 radius,
                             const core::vector3df& normal, core::f32 length, bool outlineOnly,
                             const core::vector3df& direction, core::u32 minPerSecond,
                             core::u32 maxPerSecond, const video::SColor& minColor,
                             const video::SColor& maxColor, core::u32 lifeMin, core::u32 lifeMax,
                             core::s32 maxAngle)
        : CParticleShapeEmitter(direction, minPerSecond, maxPerSecond, minColor, maxColor, lifeMin,
                                lifeMax, maxAngle),
          Center(center),
          Normal(normal),
          Radius(radius),
          Length(length),
          OutlineOnly(outlineOnly)
    {
    }

    void setCenter(const core::vector3df& center) override { Center = center; }
    void setNormal(const core::vector3df& normal) override { Normal = normal; }
    void setRadius(core::f32 radius) override { Radius = radius; }
    void setLength(core::f32 length) override { Length = length; }
    void setOutlineOnly(bool outlineOnly) override { OutlineOnly = outlineOnly; }
    const core::vector3df& getCenter() const override { return Center; }
    const core::vector3df& getNormal() const override { return Normal; }
    core::f32 getRadius() const override { return Radius; }
    core::f32 getLength() const override { return Length; }
    bool getOutlineOnly() const override { return OutlineOnly; }

protected:
    // The start is shifted by the distance on both X and Z, so the circle's radius is the
    // distance times the square root of 2; it lies in the horizontal plane of the centre and
    // the normal only gives the direction of the length offset.
    void place(SParticle& p) override
    {
        const core::f32 d =
            OutlineOnly ? Radius : particles::remainder(randomFloat(), Radius * 1000.0f) * 0.001f;
        p.position = Center + core::vector3df(d, 0.0f, d);
        particles::turnXZ(p.position, Center, particles::STurn(os::Randomizer::rand() % 360));
        const core::f32 l = particles::remainder(randomFloat(), Length * 1000.0f) * 0.001f;
        p.position += Normal * l;
    }

private:
    core::vector3df Center;
    core::vector3df Normal;
    core::f32 Radius;
    core::f32 Length;
    bool OutlineOnly;
};

}  // namespace

boost::intrusive_ptr<IParticleCylinderEmitter> createParticleCylinderEmitter(
    const core::vector3df& center, core::f32 radius, const core::vector3df& normal,
    core::f32 length, bool outlineOnly, const core::vector3df& direction,
    core::u32 minParticlesPerSecond, core::u32 maxParticlesPerSecond,
    const video::SColor& minStartColor, const video::SColor& maxStartColor, core::u32 lifeTimeMin,
    core::u32 lifeTimeMax, core::s32 maxAngleDegrees)
{
    return adopt<IParticleCylinderEmitter>(new (memory::EMH_DEFAULT) CParticleCylinderEmitter(
        center, radius, normal, length, outlineOnly, direction, minParticlesPerSecond,
        maxParticlesPerSecond, minStartColor, maxStartColor, lifeTimeMin, lifeTimeMax,
        maxAngleDegrees));
}

}  // namespace ferrix::scene
