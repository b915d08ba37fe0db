#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/IAnimatedMesh.h"
#include "ferrix/scene/IAnimatedMeshSceneNode.h"
#include "ferrix/scene/IParticleAnimatedMeshSceneNodeEmitter.h"
#include "scene/CParticleEmitterBase.h"

namespace ferrix::scene
{

namespace
{

/// Keeps an animated mesh scene node's mesh, its first frame and the emission settings for
/// tools and clones; it emits nothing.
class CParticleAnimatedMeshSceneNodeEmitter
    : public CParticleEmitterBase<IParticleAnimatedMeshSceneNodeEmitter>
{
public:
    CParticleAnimatedMeshSceneNodeEmitter(IAnimatedMeshSceneNode* node, bool useNormalDirection,
                                          const core::vector3df& direction,
                                          core::f32 normalDirectionModifier, core::s32 mbNumber,
                                          bool everyMeshVertex, core::u32 minPerSecond,
                                          core::u32 maxPerSecond, const video::SColor& minColor,
                                          const video::SColor& maxColor, core::u32 lifeMin,
                                          core::u32 lifeMax, core::s32 maxAngle)
        : CParticleEmitterBase(direction, minPerSecond, maxPerSecond, minColor, maxColor, lifeMin,
                               lifeMax, maxAngle),
          MBNumber(mbNumber),
          EveryMeshVertex(everyMeshVertex),
          UseNormalDirection(useNormalDirection),
          NormalDirectionModifier(normalDirectionModifier)
    {
        CParticleAnimatedMeshSceneNodeEmitter::setAnimatedMeshSceneNode(node);
    }

    core::s32 emitt(core::u32, core::u32, SParticle*&) override { return 0; }

    void setAnimatedMeshSceneNode(IAnimatedMeshSceneNode* node) override
    {
        Node = node;
        // New references are taken before the old ones go.
        boost::intrusive_ptr<IAnimatedMesh> animated = node != nullptr ? node->getMesh() : nullptr;
        boost::intrusive_ptr<IMesh> base = animated ? animated->getMesh(0, 255, -1, -1) : nullptr;
        if (!animated)
        {
            os::Printer::log("animated mesh particle emitter: the node has no mesh", ELL_WARNING);
        }
        AnimatedMesh = std::move(animated);
        BaseMesh = std::move(base);
    }
    void setUseNormalDirection(bool use) override { UseNormalDirection = use; }
    void setNormalDirectionModifier(core::f32 modifier) override
    {
        NormalDirectionModifier = modifier;
    }
    void setEveryMeshVertex(bool every) override { EveryMeshVertex = every; }
    IAnimatedMeshSceneNode* getAnimatedMeshSceneNode() const override { return Node; }
    bool isUsingNormalDirection() const override { return UseNormalDirection; }
    core::f32 getNormalDirectionModifier() const override { return NormalDirectionModifier; }
    bool getEveryMeshVertex() const override { return EveryMeshVertex; }
    core::s32 getMBNumber() const override { return MBNumber; }

private:
    /// Not held.
    IAnimatedMeshSceneNode* Node = nullptr;
    boost::intrusive_ptr<IAnimatedMesh> AnimatedMesh;
    boost::intrusive_ptr<IMesh> BaseMesh;
    core::s32 MBNumber;
    bool EveryMeshVertex;
    bool UseNormalDirection;
    core::f32 NormalDirectionModifier;
};

}  // namespace

boost::intrusive_ptr<IParticleAnimatedMeshSceneNodeEmitter>
createParticleAnimatedMeshSceneNodeEmitter(
    IAnimatedMeshSceneNode* node, bool useNormalDirection, const core::vector3df& direction,
    core::f32 normalDirectionModifier, core::s32 mbNumber, bool everyMeshVertex,
    core::u32 minParticlesPerSecond, core::u32 maxParticlesPerSecond,
    const video::SColor& minStartColor, const video::SColor& maxStartColor, core::u32 lifeTimeMin,
    core::u32 lifeTimeMax, core::s32 maxAngleDegrees)
{
    return adopt<IParticleAnimatedMeshSceneNodeEmitter>(
        new (memory::EMH_DEFAULT) CParticleAnimatedMeshSceneNodeEmitter(
            node, useNormalDirection, direction, normalDirectionModifier, mbNumber, everyMeshVertex,
            minParticlesPerSecond, maxParticlesPerSecond, minStartColor, maxStartColor, lifeTimeMin,
            lifeTimeMax, maxAngleDegrees));
}

}  // namespace ferrix::scene
