#pragma once

#include "ferrix/scene/IParticleEmitter.h"

namespace ferrix::scene
{

/// Emits on a horizontal circle (or disc) about a centre, shifted along a normal by a random
/// part of a length.
class IParticleCylinderEmitter : public IParticleEmitter
{
public:
    virtual void setCenter(const core::vector3df& center) = 0;
    virtual void setNormal(const core::vector3df& normal) = 0;
    virtual void setRadius(core::f32 radius) = 0;
    virtual void setLength(core::f32 length) = 0;
    virtual void setOutlineOnly(bool outlineOnly) = 0;
    virtual const core::vector3df& getCenter() const = 0;
    virtual const core::vector3df& getNormal() const = 0;
    virtual core::f32 getRadius() const = 0;
    virtual core::f32 getLength() const = 0;
    virtual bool getOutlineOnly() const = 0;
    E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_CYLINDER; }
};

/// A cylinder emitter; one reference for the caller.
boost::intrusive_ptr<IParticleCylinderEmitter> createParticleCylinderEmitter(
    const core::vector3df& center, core::f32 radius, const core::vector3df& normal,
    core::f32 length, bool outlineOnly, const core::vector3df& direction,
    core::u32 minParticlesPerSecond, core::u32 maxParticlesPerSecond,
    const video::SColor& minStartColor, const video::SColor& maxStartColor, core::u32 lifeTimeMin,
    core::u32 lifeTimeMax, core::s32 maxAngleDegrees);

}  // namespace ferrix::scene
