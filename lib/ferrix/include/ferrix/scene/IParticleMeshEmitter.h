#pragma once

#include "ferrix/scene/IMesh.h"
#include "ferrix/scene/IParticleEmitter.h"

namespace ferrix::scene
{

/// Holds a mesh and its emission settings; makes no particles.
class IParticleMeshEmitter : public IParticleEmitter
{
public:
    virtual void setMesh(const boost::intrusive_ptr<const IMesh>& mesh) = 0;
    virtual void setUseNormalDirection(bool use) = 0;
    virtual void setNormalDirectionModifier(core::f32 modifier) = 0;
    virtual void setEveryMeshVertex(bool every) = 0;
    virtual const boost::intrusive_ptr<const IMesh>& getMesh() const = 0;
    virtual bool isUsingNormalDirection() const = 0;
    virtual core::f32 getNormalDirectionModifier() const = 0;
    virtual bool getEveryMeshVertex() const = 0;
    virtual core::s32 getMBNumber() const = 0;
    E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_MESH; }
};

/// A mesh emitter holding a reference on mesh; one reference for the caller.
boost::intrusive_ptr<IParticleMeshEmitter> createParticleMeshEmitter(
    const boost::intrusive_ptr<const IMesh>& mesh, bool useNormalDirection,
    const core::vector3df& direction, core::f32 normalDirectionModifier, core::s32 mbNumber,
    bool everyMeshVertex, core::u32 minParticlesPerSecond, core::u32 maxParticlesPerSecond,
    const video::SColor& minStartColor, const video::SColor& maxStartColor, core::u32 lifeTimeMin,
    core::u32 lifeTimeMax, core::s32 maxAngleDegrees);

}  // namespace ferrix::scene
