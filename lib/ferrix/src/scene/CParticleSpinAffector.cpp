#include "ferrix/io/IAttributes.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/IParticleSpinAffector.h"
#include "ferrix/scene/SParticle.h"
#include "scene/particleSupport.h"

namespace ferrix::scene
{

namespace
{

constexpr core::f32 PI = 3.14159274f;

class CParticleSpinAffector : public IParticleSpinAffector
{
public:
    using IParticleAffector::deserializeAttributes;
    CParticleSpinAffector(core::u32 spinTimeMs, core::f32 variation)
        : SpinTime(spinTimeMs == 0 ? 1000u : spinTimeMs), Variation(variation)
    {
    }

    void affect(core::u32 now, SParticle* particles, core::u32 count) override
    {
        if (!Enabled)
        {
            return;
        }
        const auto spin = static_cast<core::f32>(SpinTime);
        for (core::u32 i = 0; i < count; ++i)
        {
            SParticle& p = particles[i];
            if (p.startTime == now)
            {
                p.spinVariation = particles::drawVariation(Variation);
            }
            p.spinAngle = 0.0f;
            const auto period = static_cast<core::s32>(spin + spin * p.spinVariation / -100.0f);
            if (period >= 1)
            {
                const core::s32 phase = static_cast<core::s32>(now - p.startTime) % period;
                p.spinAngle =
                    static_cast<core::f32>(phase) / static_cast<core::f32>(period) * PI * 2.0f;
            }
        }
    }

    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const override
    {
        out->addFloat("SpinTime", static_cast<core::f32>(SpinTime), false);
        out->addFloat("Variation", Variation, false);
    }

    core::s32 deserializeAttributes(core::s32 index, io::IAttributes* in,
                                    io::SAttributeReadWriteOptions*) override
    {
        if (!particles::nameAt(in, index, "SpinTime"))
        {
            return index;
        }
        setSpinTime(in->getFloat(index++));
        if (!particles::nameAt(in, index, "Variation"))
        {
            return index;
        }
        Variation = in->getFloat(index++);
        return index;
    }

    void setSpinTime(core::f32 timeMs) override
    {
        SpinTime = timeMs > 0.0f ? static_cast<core::u32>(timeMs) : 0u;
    }
    void setVariation(core::f32 percent) override { Variation = percent; }
    core::f32 getSpinTime() const override { return static_cast<core::f32>(SpinTime); }
    core::f32 getVariation() const override { return Variation; }

private:
    /// Milliseconds per turn.
    core::u32 SpinTime;
    /// Percent.
    core::f32 Variation;
};

}  // namespace

boost::intrusive_ptr<IParticleSpinAffector> createParticleSpinAffector(core::u32 spinTimeMs,
                                                                       core::f32 variationPercent)
{
    return adopt<IParticleSpinAffector>(new (memory::EMH_DEFAULT)
                                            CParticleSpinAffector(spinTimeMs, variationPercent));
}

}  // namespace ferrix::scene
