#include "ferrix/io/IAttributes.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/IParticleFadeOutAffector.h"
#include "ferrix/scene/SParticle.h"
#include "scene/particleSupport.h"

#include <algorithm>

namespace ferrix::scene
{

namespace
{

/// start + (1 − t) × (target − start), limited to a channel and truncated.
core::u32 blendChannel(core::u32 start, core::u32 target, core::f32 t)
{
    const core::f32 v =
        static_cast<core::f32>(start) +
        (1.0f - t) * (static_cast<core::f32>(target) - static_cast<core::f32>(start));
    return static_cast<core::u32>(std::clamp(v, 0.0f, 255.0f));
}

class CParticleFadeOutAffector : public IParticleFadeOutAffector
{
public:
    using IParticleAffector::deserializeAttributes;
    CParticleFadeOutAffector(const video::SColor& targetColor, core::u32 fadeOutTimeMs)
        : TargetColor(targetColor),
          FadeOutTime(fadeOutTimeMs == 0 ? 1.0f : static_cast<core::f32>(fadeOutTimeMs))
    {
    }

    void affect(core::u32 now, SParticle* particles, core::u32 count) override
    {
        if (!Enabled)
        {
            return;
        }
        for (core::u32 i = 0; i < count; ++i)
        {
            SParticle& p = particles[i];
            // A particle past its end gives a huge remainder and is left alone.
            const core::f32 remaining = particles::elapsedMs(p.endTime, now);
            if (remaining >= FadeOutTime)
            {
                continue;
            }
            const core::f32 t = std::clamp(remaining / FadeOutTime, 0.0f, 1.0f);
            const video::SColor& s = p.startColor;
            p.color = video::SColor(blendChannel(s.getAlpha(), TargetColor.getAlpha(), t),
                                    blendChannel(s.getRed(), TargetColor.getRed(), t),
                                    blendChannel(s.getGreen(), TargetColor.getGreen(), t),
                                    blendChannel(s.getBlue(), TargetColor.getBlue(), t));
        }
    }

    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const override
    {
        out->addColor("TargetColor", TargetColor, false);
        out->addFloat("FadeOutTime", FadeOutTime, false);
    }

    core::s32 deserializeAttributes(core::s32 index, io::IAttributes* in,
                                    io::SAttributeReadWriteOptions*) override
    {
        if (!particles::nameAt(in, index, "TargetColor"))
        {
            return index;
        }
        TargetColor = in->getColor(index++);
        if (!particles::nameAt(in, index, "FadeOutTime"))
        {
            return index;
        }
        FadeOutTime = in->getFloat(index++);
        return index;
    }

    void setTargetColor(const video::SColor& color) override { TargetColor = color; }
    void setFadeOutTime(core::f32 timeMs) override { FadeOutTime = timeMs; }
    const video::SColor& getTargetColor() const override { return TargetColor; }
    core::f32 getFadeOutTime() const override { return FadeOutTime; }

private:
    video::SColor TargetColor;
    /// Milliseconds.
    core::f32 FadeOutTime;
};

}  // namespace

boost::intrusive_ptr<IParticleFadeOutAffector> createParticleFadeOutAffector(
    const video::SColor& targetColor, core::u32 fadeOutTimeMs)
{
    return adopt<IParticleFadeOutAffector>(
        new (memory::EMH_DEFAULT) CParticleFadeOutAffector(targetColor, fadeOutTimeMs));
}

}  // namespace ferrix::scene
