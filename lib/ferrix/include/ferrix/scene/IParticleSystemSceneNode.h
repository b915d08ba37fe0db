#pragma once

#include "ferrix/core/aabbox3d.h"
#include "ferrix/core/dimension2d.h"
#include "ferrix/scene/IParticleAnimatedMeshSceneNodeEmitter.h"
#include "ferrix/scene/IParticleAttractionAffector.h"
#include "ferrix/scene/IParticleBoxEmitter.h"
#include "ferrix/scene/IParticleCylinderEmitter.h"
#include "ferrix/scene/IParticleFadeOutAffector.h"
#include "ferrix/scene/IParticleGravityAffector.h"
#include "ferrix/scene/IParticleMeshEmitter.h"
#include "ferrix/scene/IParticleRingEmitter.h"
#include "ferrix/scene/IParticleRotationAffector.h"
#include "ferrix/scene/IParticleSizeAffector.h"
#include "ferrix/scene/IParticleSphereEmitter.h"
#include "ferrix/scene/IParticleSpinAffector.h"
#include "ferrix/scene/ISceneNode.h"

namespace ferrix::scene
{

/// How particles face the camera; the node stores it for its drawing.
enum E_PARTICLE_BILLBOARD_TYPE : core::u32
{
    EPBT_CAMERA_FACING = 0
};

/// The classic particle system: one emitter and an ordered list of affectors run over the
/// node's particles every animation tick. Emitters and affectors may be shared between nodes.
/// The create operations return new objects with one reference for the caller, not attached.
/// Main thread only.
class IParticleSystemSceneNode : public ISceneNode
{
public:
    using ISceneNode::ISceneNode;

    /// Width and height of every particle's quad.
    virtual void setParticleSize(const core::dimension2d<core::f32>& size) = 0;
    /// World-space (true) or node-space particles; live particles keep their coordinates.
    virtual void setParticlesAreGlobal(bool global) = 0;
    /// The emitter or null; adds no reference.
    virtual IParticleEmitter* getEmitter() = 0;
    /// Holds emitter (may be null) and releases the previous one.
    virtual void setEmitter(IParticleEmitter* emitter) = 0;
    /// Holds affector and appends it to the list.
    virtual void addAffector(IParticleAffector* affector) = 0;
    virtual void removeAllAffectors() = 0;

    /// node is not held by the emitter.
    virtual boost::intrusive_ptr<IParticleAnimatedMeshSceneNodeEmitter>
    createAnimatedMeshSceneNodeEmitter(IAnimatedMeshSceneNode* node, bool useNormalDirection,
                                       const core::vector3df& direction,
                                       core::f32 normalDirectionModifier, core::s32 mbNumber,
                                       bool everyMeshVertex, core::u32 minParticlesPerSecond,
                                       core::u32 maxParticlesPerSecond,
                                       const video::SColor& minStartColor,
                                       const video::SColor& maxStartColor, core::u32 lifeTimeMin,
                                       core::u32 lifeTimeMax, core::s32 maxAngleDegrees) = 0;
    virtual boost::intrusive_ptr<IParticleBoxEmitter> createBoxEmitter(
        const core::aabbox3df& box, const core::vector3df& direction,
        core::u32 minParticlesPerSecond, core::u32 maxParticlesPerSecond,
        const video::SColor& minStartColor, const video::SColor& maxStartColor,
        core::u32 lifeTimeMin, core::u32 lifeTimeMax, core::s32 maxAngleDegrees) = 0;
    virtual boost::intrusive_ptr<IParticleCylinderEmitter> createCylinderEmitter(
        const core::vector3df& center, core::f32 radius, const core::vector3df& normal,
        core::f32 length, bool outlineOnly, const core::vector3df& direction,
        core::u32 minParticlesPerSecond, core::u32 maxParticlesPerSecond,
        const video::SColor& minStartColor, const video::SColor& maxStartColor,
        core::u32 lifeTimeMin, core::u32 lifeTimeMax, core::s32 maxAngleDegrees) = 0;
    virtual boost::intrusive_ptr<IParticleMeshEmitter> createMeshEmitter(
        const boost::intrusive_ptr<const IMesh>& mesh, bool useNormalDirection,
        const core::vector3df& direction, core::f32 normalDirectionModifier, core::s32 mbNumber,
        bool everyMeshVertex, core::u32 minParticlesPerSecond, core::u32 maxParticlesPerSecond,
        const video::SColor& minStartColor, const video::SColor& maxStartColor,
        core::u32 lifeTimeMin, core::u32 lifeTimeMax, core::s32 maxAngleDegrees) = 0;
    virtual boost::intrusive_ptr<IParticleEmitter> createPointEmitter(
        const core::vector3df& direction, core::u32 minParticlesPerSecond,
        core::u32 maxParticlesPerSecond, const video::SColor& minStartColor,
        const video::SColor& maxStartColor, core::u32 lifeTimeMin, core::u32 lifeTimeMax,
        core::s32 maxAngleDegrees) = 0;
    virtual boost::intrusive_ptr<IParticleRingEmitter> createRingEmitter(
        const core::vector3df& center, core::f32 radius, core::f32 ringThickness,
        const core::vector3df& direction, core::u32 minParticlesPerSecond,
        core::u32 maxParticlesPerSecond, const video::SColor& minStartColor,
        const video::SColor& maxStartColor, core::u32 lifeTimeMin, core::u32 lifeTimeMax,
        core::s32 maxAngleDegrees) = 0;
    virtual boost::intrusive_ptr<IParticleSphereEmitter> createSphereEmitter(
        const core::vector3df& center, core::f32 radius, const core::vector3df& direction,
        core::u32 minParticlesPerSecond, core::u32 maxParticlesPerSecond,
        const video::SColor& minStartColor, const video::SColor& maxStartColor,
        core::u32 lifeTimeMin, core::u32 lifeTimeMax, core::s32 maxAngleDegrees) = 0;

    virtual boost::intrusive_ptr<IParticleAttractionAffector> createAttractionAffector(
        const core::vector3df& point, core::f32 speed, bool attract, bool affectX, bool affectY,
        bool affectZ) = 0;
    virtual boost::intrusive_ptr<IParticleFadeOutAffector> createFadeOutParticleAffector(
        const video::SColor& targetColor, core::u32 fadeOutTimeMs) = 0;
    virtual boost::intrusive_ptr<IParticleGravityAffector> createGravityAffector(
        const core::vector3df& gravity, core::u32 timeForceLostMs) = 0;
    virtual boost::intrusive_ptr<IParticleRotationAffector> createRotationAffector(
        const core::vector3df& speed, const core::vector3df& pivotPoint) = 0;
    virtual boost::intrusive_ptr<IParticleSizeAffector> createSizeAffector(
        core::f32 targetSize, core::f32 variationPercent, core::u32 growForTimeMs,
        core::u32 fadeForTimeMs) = 0;
    virtual boost::intrusive_ptr<IParticleSpinAffector> createSpinAffector(
        core::u32 spinTimeMs, core::f32 variationPercent) = 0;

    virtual core::u32 getNumberOfParticles() const = 0;
    virtual void setBillboardType(E_PARTICLE_BILLBOARD_TYPE type) = 0;
    virtual void setTransparency(core::f32 transparency) = 0;
};

}  // namespace ferrix::scene
