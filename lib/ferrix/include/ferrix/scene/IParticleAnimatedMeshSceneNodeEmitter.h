#pragma once

#include "ferrix/scene/IParticleEmitter.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{

class IAnimatedMeshSceneNode;

/// Holds an animated mesh scene node (not counted), its mesh and that mesh's first frame with
/// the emission settings; makes no particles.
class IParticleAnimatedMeshSceneNodeEmitter : public IParticleEmitter
{
public:
    /// Takes node's mesh and its frame 0 as the constructor does; node is not held.
    virtual void setAnimatedMeshSceneNode(IAnimatedMeshSceneNode* node) = 0;
    virtual void setUseNormalDirection(bool use) = 0;
    virtual void setNormalDirectionModifier(core::f32 modifier) = 0;
    virtual void setEveryMeshVertex(bool every) = 0;
    /// Not owned by the caller.
    virtual IAnimatedMeshSceneNode* getAnimatedMeshSceneNode() const = 0;
    virtual bool isUsingNormalDirection() const = 0;
    virtual core::f32 getNormalDirectionModifier() const = 0;
    virtual bool getEveryMeshVertex() const = 0;
    virtual core::s32 getMBNumber() const = 0;
    E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_ANIMATED_MESH; }
};

/// An animated-mesh emitter over node (not held; a node without a mesh gives no meshes and is
/// logged). One reference for the caller.
boost::intrusive_ptr<IParticleAnimatedMeshSceneNodeEmitter>
createParticleAnimatedMeshSceneNodeEmitter(
    IAnimatedMeshSceneNode* node, bool useNormalDirection, const core::vector3df& direction,
    core::f32 normalDirectionModifier, core::s32 mbNumber, bool everyMeshVertex,
    core::u32 minParticlesPerSecond, core::u32 maxParticlesPerSecond,
    const video::SColor& minStartColor, const video::SColor& maxStartColor, core::u32 lifeTimeMin,
    core::u32 lifeTimeMax, core::s32 maxAngleDegrees);

}  // namespace ferrix::scene
