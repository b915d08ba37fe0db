#pragma once

#include "ferrix/scene/IParticleEmitter.h"

namespace ferrix::scene
{

/// Emits in a horizontal band about a centre; turns directions about that centre.
class IParticleRingEmitter : public IParticleEmitter
{
public:
    virtual void setCenter(const core::vector3df& center) = 0;
    virtual void setRadius(core::f32 radius) = 0;
    virtual void setRingThickness(core::f32 thickness) = 0;
    virtual const core::vector3df& getCenter() const = 0;
    virtual core::f32 getRadius() const = 0;
    virtual core::f32 getRingThickness() const = 0;
    E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_RING; }
};

/// A ring emitter; one reference for the caller.
boost::intrusive_ptr<IParticleRingEmitter> createParticleRingEmitter(
    const core::vector3df& center, core::f32 radius, core::f32 ringThickness,
    const core::vector3df& direction, core::u32 minParticlesPerSecond,
    core::u32 maxParticlesPerSecond, const video::SColor& minStartColor,
    const video::SColor& maxStartColor, core::u32 lifeTimeMin, core::u32 lifeTimeMax,
    core::s32 maxAngleDegrees);

}  // namespace ferrix::scene
