#pragma once

#include "ferrix/core/vector3d.h"
#include "ferrix/scene/IParticleAffector.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{

/// Bends each particle's movement from a gravity (movement per ms) at birth back to its start
/// vector over a time.
class IParticleGravityAffector : public IParticleAffector
{
public:
    virtual void setTimeForceLost(core::f32 timeMs) = 0;
    virtual void setGravity(const core::vector3df& gravity) = 0;
    virtual core::f32 getTimeForceLost() const = 0;
    virtual const core::vector3df& getGravity() const = 0;
    E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_GRAVITY; }
};

/// A gravity affector; one reference for the caller.
boost::intrusive_ptr<IParticleGravityAffector> createParticleGravityAffector(
    const core::vector3df& gravity, core::u32 timeForceLostMs);

}  // namespace ferrix::scene
