#include "ferrix/io/IAttributes.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/IParticleSizeAffector.h"
#include "ferrix/scene/SParticle.h"
#include "scene/particleSupport.h"

namespace ferrix::scene
{

namespace
{

constexpr const char* NAMES[] = {"TargetSize", "Variation", "GrowForTime", "FadeForTime"};

class CParticleSizeAffector : public IParticleSizeAffector
{
public:
    using IParticleAffector::deserializeAttributes;
    CParticleSizeAffector(core::f32 targetSize, core::f32 variation, core::u32 growForTimeMs,
                          core::u32 fadeForTimeMs)
        : m_values{targetSize, variation, static_cast<core::f32>(growForTimeMs),
                   static_cast<core::f32>(fadeForTimeMs)}
    {
    }

    void affect(core::u32 now, SParticle* particles, core::u32 count) override
    {
        if (!Enabled)
        {
            return;
        }
        const core::f32 target = m_values[TARGET];
        const core::f32 grow = m_values[GROW];
        const core::f32 fade = m_values[FADE];
        for (core::u32 i = 0; i < count; ++i)
        {
            SParticle& p = particles[i];
            if (p.startTime == now)
            {
                p.sizeVariation = particles::drawVariation(m_values[VARIATION]);
            }
            const core::f32 full = target + target * p.sizeVariation / -100.0f;
            p.size = full;
            if (grow > 0.0f)
            {
                const core::f32 age = particles::elapsedMs(now, p.startTime);
                if (age < grow)
                {
                    p.size = full * age / grow;
                }
            }
            if (fade > 0.0f)
            {
                const core::f32 remaining = particles::elapsedMs(p.endTime, now);
                if (remaining < fade)
                {
                    p.size = full * remaining / fade;
                }
            }
        }
    }

    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const override
    {
        for (core::u32 k = 0; k < COUNT; ++k)
        {
            out->addFloat(NAMES[k], m_values[k], false);
        }
    }

    core::s32 deserializeAttributes(core::s32 index, io::IAttributes* in,
                                    io::SAttributeReadWriteOptions*) override
    {
        for (core::u32 k = 0; k < COUNT && particles::nameAt(in, index, NAMES[k]); ++k)
        {
            m_values[k] = in->getFloat(index++);
        }
        return index;
    }

    void setTargetSize(core::f32 size) override { m_values[TARGET] = size; }
    void setVariation(core::f32 percent) override { m_values[VARIATION] = percent; }
    void setGrowForTime(core::f32 timeMs) override { m_values[GROW] = timeMs; }
    void setFadeForTime(core::f32 timeMs) override { m_values[FADE] = timeMs; }
    core::f32 getTargetSize() const override { return m_values[TARGET]; }
    core::f32 getVariation() const override { return m_values[VARIATION]; }
    core::f32 getGrowForTime() const override { return m_values[GROW]; }
    core::f32 getFadeForTime() const override { return m_values[FADE]; }

private:
    enum : core::u32
    {
        TARGET,
        VARIATION,
        GROW,
        FADE,
        COUNT
    };
    /// Target size, variation (percent), grow-for and fade-for times (ms), in attribute order.
    core::f32 m_values[COUNT];
};

}  // namespace

boost::intrusive_ptr<IParticleSizeAffector> createParticleSizeAffector(core::f32 targetSize,
                                                                       core::f32 variationPercent,
                                                                       core::u32 growForTimeMs,
                                                                       core::u32 fadeForTimeMs)
{
    return adopt<IParticleSizeAffector>(new (memory::EMH_DEFAULT) CParticleSizeAffector(
        targetSize, variationPercent, growForTimeMs, fadeForTimeMs));
}

}  // namespace ferrix::scene
