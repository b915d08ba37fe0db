#pragma once

#include "ferrix/scene/IParticleAffector.h"
#include "ferrix/video/SColor.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{

/// Blends each particle's colour from its start colour toward a target colour over the last
/// milliseconds of its life.
class IParticleFadeOutAffector : public IParticleAffector
{
public:
    virtual void setTargetColor(const video::SColor& color) = 0;
    virtual void setFadeOutTime(core::f32 timeMs) = 0;
    virtual const video::SColor& getTargetColor() const = 0;
    virtual core::f32 getFadeOutTime() const = 0;
    E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_FADE_OUT; }
};

/// A fade-out affector; a fade-out time of 0 ms is stored as 1 ms. One reference for the
/// caller.
boost::intrusive_ptr<IParticleFadeOutAffector> createParticleFadeOutAffector(
    const video::SColor& targetColor, core::u32 fadeOutTimeMs);

}  // namespace ferrix::scene
