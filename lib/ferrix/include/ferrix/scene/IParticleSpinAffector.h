#pragma once

#include "ferrix/scene/IParticleAffector.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{

/// Turns each particle's spin angle from 0 to 2 pi once per period, the period reduced by a
/// random percentage.
class IParticleSpinAffector : public IParticleAffector
{
public:
    /// Truncated to whole milliseconds.
    virtual void setSpinTime(core::f32 timeMs) = 0;
    virtual void setVariation(core::f32 percent) = 0;
    virtual core::f32 getSpinTime() const = 0;
    virtual core::f32 getVariation() const = 0;
    E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_SPIN; }
};

/// A spin affector; a spin time of 0 ms is stored as 1000 ms. One reference for the caller.
boost::intrusive_ptr<IParticleSpinAffector> createParticleSpinAffector(core::u32 spinTimeMs,
                                                                       core::f32 variationPercent);

}  // namespace ferrix::scene
