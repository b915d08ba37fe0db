#pragma once

#include "ferrix/core/vector3d.h"
#include "ferrix/scene/IParticleAffector.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{

/// Moves particles toward (or away from) a point at a speed in units per second, on the chosen
/// axes. Its first call only records the time; the time is its own, even when shared.
class IParticleAttractionAffector : public IParticleAffector
{
public:
    virtual void setPoint(const core::vector3df& point) = 0;
    virtual void setAttract(bool attract) = 0;
    virtual void setAffectX(bool affect) = 0;
    virtual void setAffectY(bool affect) = 0;
    virtual void setAffectZ(bool affect) = 0;
    virtual const core::vector3df& getPoint() const = 0;
    virtual bool getAttract() const = 0;
    virtual bool getAffectX() const = 0;
    virtual bool getAffectY() const = 0;
    virtual bool getAffectZ() const = 0;
    virtual void setSpeed(core::f32 speed) = 0;
    virtual core::f32 getSpeed() const = 0;
    E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_ATTRACT; }
};

/// An attraction affector (attract false repels); one reference for the caller.
boost::intrusive_ptr<IParticleAttractionAffector> createParticleAttractionAffector(
    const core::vector3df& point, core::f32 speed, bool attract, bool affectX, bool affectY,
    bool affectZ);

}  // namespace ferrix::scene
