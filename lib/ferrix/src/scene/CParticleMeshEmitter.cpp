#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/IParticleMeshEmitter.h"
#include "scene/CParticleEmitterBase.h"

namespace ferrix::scene
{

namespace
{

/// Keeps a mesh and its emission settings for tools and clones; it emits nothing, so a node
/// with it never gains particles.
class CParticleMeshEmitter : public CParticleEmitterBase<IParticleMeshEmitter>
{
public:
    CParticleMeshEmitter(const boost::intrusive_ptr<const IMesh>& mesh, bool useNormalDirection,
                         const core::vector3df& direction, core::f32 normalDirectionModifier,
                         core::s32 mbNumber, bool everyMeshVertex, core::u32 minPerSecond,
                         core::u32 maxPerSecond, const video::SColor& minColor,
                         const video::SColor& maxColor, core::u32 lifeMin, core::u32 lifeMax,
                         core::s32 maxAngle)
        : CParticleEmitterBase(direction, minPerSecond, maxPerSecond, minColor, maxColor, lifeMin,
                               lifeMax, maxAngle),
          Mesh(mesh),
          MBNumber(mbNumber),
          EveryMeshVertex(everyMeshVertex),
          UseNormalDirection(useNormalDirection),
          NormalDirectionModifier(normalDirectionModifier)
    {
    }

    core::s32 emitt(core::u32, core::u32, SParticle*&) override { return 0; }

    void setMesh(const boost::intrusive_ptr<const IMesh>& mesh) override { Mesh = mesh; }
    void setUseNormalDirection(bool use) override { UseNormalDirection = use; }
    void setNormalDirectionModifier(core::f32 modifier) override
    {
        NormalDirectionModifier = modifier;
    }
    void setEveryMeshVertex(bool every) override { EveryMeshVertex = every; }
    const boost::intrusive_ptr<const IMesh>& getMesh() const override { return Mesh; }
    bool isUsingNormalDirection() const override { return UseNormalDirection; }
    core::f32 getNormalDirectionModifier() const override { return NormalDirectionModifier; }
    bool getEveryMeshVertex() const override { return EveryMeshVertex; }
    core::s32 getMBNumber() const override { return MBNumber; }

private:
    boost::intrusive_ptr<const IMesh> Mesh;
    core::s32 MBNumber;
    bool EveryMeshVertex;
    bool UseNormalDirection;
    core::f32 NormalDirectionModifier;
};

}  // namespace

boost::intrusive_ptr<IParticleMeshEmitter> createParticleMeshEmitter(
    const boost::intrusive_ptr<const IMesh>& mesh, bool useNormalDirection,
    const core::vector3df& direction, core::f32 normalDirectionModifier, core::s32 mbNumber,
    bool everyMeshVertex, core::u32 minParticlesPerSecond, core::u32 maxParticlesPerSecond,
    const video::SColor& minStartColor, const video::SColor& maxStartColor, core::u32 lifeTimeMin,
    core::u32 lifeTimeMax, core::s32 maxAngleDegrees)
{
    return adopt<IParticleMeshEmitter>(new (memory::EMH_DEFAULT) CParticleMeshEmitter(
        mesh, useNormalDirection, direction, normalDirectionModifier, mbNumber, everyMeshVertex,
        minParticlesPerSecond, maxParticlesPerSecond, minStartColor, maxStartColor, lifeTimeMin,
        lifeTimeMax, maxAngleDegrees));
}

}  // namespace ferrix::scene
