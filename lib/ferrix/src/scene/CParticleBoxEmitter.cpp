#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/IParticleBoxEmitter.h"
#include "scene/CParticleEmitterBase.h"

namespace ferrix::scene
{

namespace
{

class CParticleBoxEmitter : public CParticleShapeEmitter<IParticleBoxEmitter>
{
public:
    using IParticleEmitter::deserializeAttributes;
    CParticleBoxEmitter(const core::aabbox3df& box, const core::vector3df& direction,
                        core::u32 minPerSecond, core::u32 maxPerSecond,
                        const video::SColor& minColor, const video::SColor& maxColor,
                        core::u32 lifeMin, core::u32 lifeMax, core::s32 maxAngle)
        : CParticleShapeEmitter(direction, minPerSecond, maxPerSecond, minColor, maxColor, lifeMin,
                                lifeMax, maxAngle),
          Box(box)
    {
    }

    void setBox(const core::aabbox3df& box) override { Box = box; }
    const core::aabbox3df& getBox() const override { return Box; }

    /// "Box" holds the half extent: the box is read back centred on the origin.
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const override
    {
        out->addVector3d("Box", (Box.maxEdge - Box.minEdge) * 0.5f, false);
        writeShared(out);
    }
    core::s32 deserializeAttributes(core::s32, io::IAttributes* in,
                                    io::SAttributeReadWriteOptions*) override
    {
        const core::vector3df half = in->getVector3d("Box");
        const auto extent = [](core::f32 h) { return h > 0.0f ? h : 1.0f; };
        const core::vector3df e(extent(half.x), extent(half.y), extent(half.z));
        Box = core::aabbox3df(-e.x, -e.y, -e.z, e.x, e.y, e.z);
        return readShared(in);
    }

protected:
    void place(SParticle& p) override
    {
        const core::vector3df size = Box.maxEdge - Box.minEdge;
        p.position.x = Box.minEdge.x + particles::remainder(randomFloat(), size.x);
        p.position.y = Box.minEdge.y + particles::remainder(randomFloat(), size.y);
        p.position.z = Box.minEdge.z + particles::remainder(randomFloat(), size.z);
    }

private:
    core::aabbox3df Box;
};

}  // namespace

boost::intrusive_ptr<IParticleBoxEmitter> createParticleBoxEmitter(
    const core::aabbox3df& box, const core::vector3df& direction, core::u32 minParticlesPerSecond,
    core::u32 maxParticlesPerSecond, const video::SColor& minStartColor,
    const video::SColor& maxStartColor, core::u32 lifeTimeMin, core::u32 lifeTimeMax,
    core::s32 maxAngleDegrees)
{
    return adopt<IParticleBoxEmitter>(new (memory::EMH_DEFAULT) CParticleBoxEmitter(
        box, direction, minParticlesPerSecond, maxParticlesPerSecond, minStartColor, maxStartColor,
        lifeTimeMin, lifeTimeMax, maxAngleDegrees));
}

}  // namespace ferrix::scene
