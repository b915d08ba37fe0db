#pragma once

#include "ferrix/core/types.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/io/IAttributeExchangingObject.h"
#include "ferrix/video/SColor.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{

struct SParticle;

/// Kinds of classic particle emitters; names in ParticleEmitterTypeNames. EPET_COUNT is written
/// for a node without emitter.
enum E_PARTICLE_EMITTER_TYPE : core::u32
{
    EPET_POINT = 0,
    EPET_ANIMATED_MESH,
    EPET_BOX,
    EPET_CYLINDER,
    EPET_MESH,
    EPET_RING,
    EPET_SPHERE,
    EPET_COUNT
};

/// "Point", "AnimatedMesh", "Box", "Cylinder", "Mesh", "Ring", "Sphere", then null.
extern const char* const ParticleEmitterTypeNames[];

/// Gives a classic particle system its new particles from an emission rate, a direction turned
/// by a random angle, a life and a start colour range. Starts with one reference for its
/// creator; draws from the engine's shared random generator. Main thread only.
class IParticleEmitter : public io::IAttributeExchangingObject
{
public:
    using io::IAttributeExchangingObject::deserializeAttributes;

    /// The number of particles made for the time now after timeSinceLastCall ms; outArray then
    /// points at the first, in storage of the emitter valid until its next emitt.
    virtual core::s32 emitt(core::u32 now, core::u32 timeSinceLastCall, SParticle*& outArray) = 0;

    virtual void setDirection(const core::vector3df& direction) = 0;
    virtual void setMinParticlesPerSecond(core::u32 count) = 0;
    virtual void setMaxParticlesPerSecond(core::u32 count) = 0;
    virtual void setMinStartColor(const video::SColor& color) = 0;
    virtual void setMaxStartColor(const video::SColor& color) = 0;
    virtual const core::vector3df& getDirection() const = 0;
    virtual core::u32 getMinParticlesPerSecond() const = 0;
    virtual core::u32 getMaxParticlesPerSecond() const = 0;
    virtual const video::SColor& getMinStartColor() const = 0;
    virtual const video::SColor& getMaxStartColor() const = 0;

    /// Reads the emitter's attributes by name; returns the index of its last one (0 here).
    virtual core::s32 deserializeAttributes(core::s32 startIndex, io::IAttributes* in,
                                            io::SAttributeReadWriteOptions* options = nullptr)
    {
        (void)startIndex;
        (void)in;
        (void)options;
        return 0;
    }
    virtual E_PARTICLE_EMITTER_TYPE getType() const { return EPET_POINT; }

    /// Life range in ms and the largest random turn of the direction in whole degrees.
    virtual core::u32 getMinLifeTime() const = 0;
    virtual core::u32 getMaxLifeTime() const = 0;
    virtual core::s32 getMaxAngleDegrees() const = 0;
};

}  // namespace ferrix::scene

namespace ferrix::scene
{

/// An emitter that makes at most one particle per call, at the node's origin, whenever a
/// period of the rate has passed. One reference for the caller.
boost::intrusive_ptr<IParticleEmitter> createParticlePointEmitter(
    const core::vector3df& direction, core::u32 minParticlesPerSecond,
    core::u32 maxParticlesPerSecond, const video::SColor& minStartColor,
    const video::SColor& maxStartColor, core::u32 lifeTimeMin, core::u32 lifeTimeMax,
    core::s32 maxAngleDegrees);

}  // namespace ferrix::scene
