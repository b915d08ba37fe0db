#pragma once

#include "ferrix/core/vector3d.h"
#include "ferrix/scene/IParticleAffector.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{

/// Turns particle positions about a pivot at speeds in degrees per second about X, Y and Z. Its
/// first call only records the time; the time is its own, even when shared.
class IParticleRotationAffector : public IParticleAffector
{
public:
    virtual void setPivotPoint(const core::vector3df& pivot) = 0;
    virtual void setSpeed(const core::vector3df& speed) = 0;
    virtual const core::vector3df& getPivotPoint() const = 0;
    virtual const core::vector3df& getSpeed() const = 0;
    E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_ROTATE; }
};

/// A rotation affector; one reference for the caller.
boost::intrusive_ptr<IParticleRotationAffector> createParticleRotationAffector(
    const core::vector3df& speed, const core::vector3df& pivotPoint);

}  // namespace ferrix::scene
