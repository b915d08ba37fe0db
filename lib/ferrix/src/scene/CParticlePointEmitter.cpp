#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/IParticleEmitter.h"
#include "scene/CParticleEmitterBase.h"

namespace ferrix::scene
{

namespace
{

/// Makes at most one particle per call, at the node's origin, in a record of its own.
class CParticlePointEmitter : public CParticleEmitterBase<IParticleEmitter>
{
public:
    using IParticleEmitter::deserializeAttributes;
    using CParticleEmitterBase<IParticleEmitter>::CParticleEmitterBase;

    core::s32 emitt(core::u32 now, core::u32 timeSinceLastCall, SParticle*& outArray) override
    {
        if (takeDue(timeSinceLastCall, true) == 0)
        {
            return 0;
        }
        bear(Particle, now, core::vector3df(0.0f, 0.0f, 0.0f));
        outArray = &Particle;
        return 1;
    }

    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const override
    {
        writeShared(out);
    }
    core::s32 deserializeAttributes(core::s32, io::IAttributes* in,
                                    io::SAttributeReadWriteOptions*) override
    {
        return readShared(in);
    }

private:
    SParticle Particle{};
};

}  // namespace

boost::intrusive_ptr<IParticleEmitter> createParticlePointEmitter(
    const core::vector3df& direction, core::u32 minParticlesPerSecond,
    core::u32 maxParticlesPerSecond, const video::SColor& minStartColor,
    const video::SColor& maxStartColor, core::u32 lifeTimeMin, core::u32 lifeTimeMax,
    core::s32 maxAngleDegrees)
{
    return adopt<IParticleEmitter>(new (memory::EMH_DEFAULT) CParticlePointEmitter(
        direction, minParticlesPerSecond, maxParticlesPerSecond, minStartColor, maxStartColor,
        lifeTimeMin, lifeTimeMax, maxAngleDegrees));
}

}  // namespace ferrix::scene
