#pragma once

#include "ferrix/scene/IParticleAffector.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{

/// Gives particles a target size reduced by a random percentage, grown in over the first and
/// shrunk out over the last milliseconds of their life.
class IParticleSizeAffector : public IParticleAffector
{
public:
    virtual void setTargetSize(core::f32 size) = 0;
    virtual void setVariation(core::f32 percent) = 0;
    virtual void setGrowForTime(core::f32 timeMs) = 0;
    virtual void setFadeForTime(core::f32 timeMs) = 0;
    virtual core::f32 getTargetSize() const = 0;
    virtual core::f32 getVariation() const = 0;
    virtual core::f32 getGrowForTime() const = 0;
    virtual core::f32 getFadeForTime() const = 0;
    E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_SIZE; }
};

/// A size affector; one reference for the caller.
boost::intrusive_ptr<IParticleSizeAffector> createParticleSizeAffector(core::f32 targetSize,
                                                                       core::f32 variationPercent,
                                                                       core::u32 growForTimeMs,
                                                                       core::u32 fadeForTimeMs);

}  // namespace ferrix::scene
