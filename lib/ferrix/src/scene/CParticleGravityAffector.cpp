#include "ferrix/io/IAttributes.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/IParticleGravityAffector.h"
#include "ferrix/scene/SParticle.h"
#include "scene/particleSupport.h"

namespace ferrix::scene
{

namespace
{

class CParticleGravityAffector : public IParticleGravityAffector
{
public:
    using IParticleAffector::deserializeAttributes;
    CParticleGravityAffector(const core::vector3df& gravity, core::u32 timeForceLostMs)
        : TimeForceLost(static_cast<core::f32>(timeForceLostMs)), Gravity(gravity)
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
            const core::f32 factor = forceFactor(particles::elapsedMs(now, p.startTime));
            p.vector = p.startVector + (Gravity - p.startVector) * factor;
        }
    }

    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const override
    {
        out->addVector3d("Gravity", Gravity, false);
        out->addFloat("TimeForceLost", TimeForceLost, false);
    }

    core::s32 deserializeAttributes(core::s32 index, io::IAttributes* in,
                                    io::SAttributeReadWriteOptions*) override
    {
        if (!particles::nameAt(in, index, "Gravity"))
        {
            return index;
        }
        Gravity = in->getVector3d(index++);
        if (!particles::nameAt(in, index, "TimeForceLost"))
        {
            return index;
        }
        TimeForceLost = in->getFloat(index++);
        return index;
    }

    void setTimeForceLost(core::f32 timeMs) override { TimeForceLost = timeMs; }
    void setGravity(const core::vector3df& gravity) override { Gravity = gravity; }
    core::f32 getTimeForceLost() const override { return TimeForceLost; }
    const core::vector3df& getGravity() const override { return Gravity; }

private:
    /// 1 at birth falling to 0 at TimeForceLost; a force lost at once (time 0) leaves only the
    /// newborn with the gravity.
    core::f32 forceFactor(core::f32 ageMs) const
    {
        if (TimeForceLost <= 0.0f)
        {
            return ageMs <= 0.0f ? 1.0f : 0.0f;
        }
        const core::f32 d = ageMs / TimeForceLost;
        return d > 1.0f ? 0.0f : (d < 0.0f ? 1.0f : 1.0f - d);
    }

    /// Milliseconds.
    core::f32 TimeForceLost;
    /// Movement per millisecond.
    core::vector3df Gravity;
};

}  // namespace

boost::intrusive_ptr<IParticleGravityAffector> createParticleGravityAffector(
    const core::vector3df& gravity, core::u32 timeForceLostMs)
{
    return adopt<IParticleGravityAffector>(new (memory::EMH_DEFAULT)
                                               CParticleGravityAffector(gravity, timeForceLostMs));
}

}  // namespace ferrix::scene
