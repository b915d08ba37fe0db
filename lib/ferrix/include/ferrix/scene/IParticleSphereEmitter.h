#pragma once

#include "ferrix/scene/IParticleEmitter.h"

namespace ferrix::scene
{

/// Emits at random turns of a random offset from a centre.
class IParticleSphereEmitter : public IParticleEmitter
{
public:
    virtual void setCenter(const core::vector3df& center) = 0;
    virtual void setRadius(core::f32 radius) = 0;
    virtual const core::vector3df& getCenter() const = 0;
    virtual core::f32 getRadius() const = 0;
    E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_SPHERE; }
};

/// A sphere emitter; one reference for the caller.
boost::intrusive_ptr<IParticleSphereEmitter> createParticleSphereEmitter(
    const core::vector3df& center, core::f32 radius, const core::vector3df& direction,
    core::u32 minParticlesPerSecond, core::u32 maxParticlesPerSecond,
    const video::SColor& minStartColor, const video::SColor& maxStartColor, core::u32 lifeTimeMin,
    core::u32 lifeTimeMax, core::s32 maxAngleDegrees);

}  // namespace ferrix::scene
