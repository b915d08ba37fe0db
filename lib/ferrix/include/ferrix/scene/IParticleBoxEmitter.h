#pragma once

#include "ferrix/core/aabbox3d.h"
#include "ferrix/scene/IParticleEmitter.h"

namespace ferrix::scene
{

/// Emits at random points of a box, the maximum edges excluded.
class IParticleBoxEmitter : public IParticleEmitter
{
public:
    virtual void setBox(const core::aabbox3df& box) = 0;
    virtual const core::aabbox3df& getBox() const = 0;
    E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_BOX; }
};

/// A box emitter; one reference for the caller.
boost::intrusive_ptr<IParticleBoxEmitter> createParticleBoxEmitter(
    const core::aabbox3df& box, const core::vector3df& direction, core::u32 minParticlesPerSecond,
    core::u32 maxParticlesPerSecond, const video::SColor& minStartColor,
    const video::SColor& maxStartColor, core::u32 lifeTimeMin, core::u32 lifeTimeMax,
    core::s32 maxAngleDegrees);

}  // namespace ferrix::scene
