#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/SAllocator.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/ps/PSRandom.h"
#include "ferrix/video/SColor.h"

#include <boost/intrusive_ptr.hpp>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace ferrix::video
{
class CPrimitiveStream;
class CVertexStreams;
}  // namespace ferrix::video

namespace ferrix::ps
{

template <class P>
class PForce;

/// What a system's baked particles are drawn from: its vertex streams and index stream, both
/// owned by the system and valid until its next bake or init; null when nothing can be drawn.
struct SParticleRenderData
{
    video::CVertexStreams* vertexStreams = nullptr;
    const video::CPrimitiveStream* primitiveStream = nullptr;
};

/// The state a particle system shares with its models, over particle record P: the particles,
/// the clock, the registry of named parameters and the billboard settings, and every model
/// operation. A system is a composition deriving from IParticleSystem and one model of each
/// kind, all sharing this class as virtual base; each operation is implemented by exactly one
/// of them. Model steps take a half-open range [first, last) of particles. Not copyable (the
/// registry points into the object). Main thread only.
template <class P>
class IParticleContext
{
public:
    using ParticleArray = std::vector<P, core::SAllocator<P>>;
    using ParticleItt = typename ParticleArray::iterator;
    using ParameterMap = std::map<core::u32, void*, std::less<core::u32>,
                                  core::SAllocator<std::pair<const core::u32, void*>>>;

    IParticleContext(const IParticleContext&) = delete;
    IParticleContext& operator=(const IParticleContext&) = delete;
    virtual ~IParticleContext() = default;

    /// Bakes the live particles and returns what to draw; empty before an init with a render
    /// mesh and material. The argument is unused.
    virtual SParticleRenderData getRenderData(int unused) = 0;
    /// The streams particles are baked into (a new reference), or null before init.
    virtual boost::intrusive_ptr<video::CVertexStreams> getRenderVertexStreams() = 0;
    /// Bytes of vertex memory the maximum particle count needs.
    virtual core::u32 getRenderBufferSizeNeeded() const = 0;
    /// Hands the system size bytes at block for its vertices, not owned (a null block is
    /// ignored); it must outlive the system's use of it.
    virtual void setRenderBuffer(void* block, unsigned long size) = 0;

    /// The generator every model of the system draws from.
    virtual PSRandom& getPRand() = 0;
    /// True when a colour track is bound.
    virtual bool hasColorAnimationTrack() const = 0;
    /// The owner's world transformation, or null; not owned.
    virtual const core::CMatrix4<core::f32>* getWorldMatrixPtr() const = 0;

    /// Generation: empties the storage at init; appends this update's births and returns the
    /// first of them (the end when none was born).
    virtual void initGenerationModel() = 0;
    virtual ParticleItt generateParticles() = 0;
    virtual void initPSizeModel() = 0;
    virtual void initPSize(ParticleItt first, ParticleItt last) = 0;
    virtual void applyPSize(ParticleItt first, ParticleItt last) = 0;
    virtual void initPColorModel() = 0;
    virtual void initPColor(ParticleItt first, ParticleItt last) = 0;
    /// color is the colour the owner handed to the update.
    virtual void applyPColor(ParticleItt first, ParticleItt last, video::SColor& color) = 0;
    virtual void initPEmitterModel() = 0;
    virtual void initPPosition(ParticleItt first, ParticleItt last) = 0;
    virtual void initPMotionModel() = 0;
    virtual void initPMotion(ParticleItt first, ParticleItt last) = 0;
    virtual void applyPMotion(ParticleItt first, ParticleItt last) = 0;
    /// Takes a force; returns the number of forces held.
    virtual core::s32 addPForce(std::unique_ptr<PForce<P>> force) = 0;
    /// Deletes the held force with pattern's id (the pattern itself is untouched), or nothing.
    virtual void removePForce(const PForce<P>* pattern) = 0;
    /// Deletes the force at index (0 first), or nothing when index is out of range.
    virtual void removePForce(core::s32 index) = 0;
    virtual void initPForcesModel() = 0;
    virtual void initPForces(ParticleItt first, ParticleItt last) = 0;
    virtual void applyPForces(ParticleItt first, ParticleItt last) = 0;
    virtual void initPSpinModel() = 0;
    virtual void initPSpin(ParticleItt first, ParticleItt last) = 0;
    virtual void applyPSpin(ParticleItt first, ParticleItt last) = 0;
    virtual void initPLifeModel() = 0;
    virtual void initPLife(ParticleItt first, ParticleItt last) = 0;
    virtual void applyPLife(ParticleItt first, ParticleItt last) = 0;
    virtual void initPRenderDataModel() = 0;
    virtual void initPRenderData(ParticleItt first, ParticleItt last) = 0;
    virtual void applyPRenderData(ParticleItt first, ParticleItt last) = 0;

    /// The 32-bit key of a parameter name; characters count as signed bytes; "" gives 0.
    static core::u32 hashString(const char* name)
    {
        core::u32 h = 0;
        for (const char* c = name; c != nullptr && *c != '\0'; ++c)
        {
            const auto v =
                static_cast<core::u32>(static_cast<core::s32>(static_cast<core::s8>(*c)));
            h ^= v + 0x9E3779B9u + (h << 6) + (h >> 2);
        }
        return h;
    }

    /// Registers the address of value under the hash of name; a key already present (the same
    /// name, or another with the same hash) keeps its first address.
    template <class T>
    void registerPParameter(T& value, const char* name)
    {
        parameterMap.emplace(hashString(name), static_cast<void*>(&value));
    }

    /// The address registered under name, or null when no model registered it. The caller
    /// reads and writes it with the type the registering model gives the parameter.
    void* getParameter(const char* name) const
    {
        const auto found = parameterMap.find(hashString(name));
        return found != parameterMap.end() ? found->second : nullptr;
    }
    template <class T>
    T* getParameter(const char* name) const
    {
        return static_cast<T*>(getParameter(name));
    }

    // ---- Billboard settings (written by the owner, read by the bakers) ----

    bool useFixedRight = false;
    bool useFixedUp = false;
    core::vector3df fixedRight{0.5f, 0.0f, 0.0f};
    core::vector3df fixedUp{0.0f, 0.5f, 0.0f};
    bool alignToVelocity = false;
    bool fixedAxesLocal = false;

    // ---- Storage, clock, registry ----

    /// The live particles, by value.
    ParticleArray particles;
    ParameterMap parameterMap;
    /// Seconds: the time of the last update, of the one before, and their difference.
    core::f32 currentTime = 0.0f;
    core::f32 previousTime = 0.0f;
    core::f32 deltaTime = 0.0f;
    /// The particles live in the emitter's own space rather than the world.
    bool localSpace = false;
    /// "AnimationDatabase": the animation data the colour tracks are read from (a
    /// collada::CAnimationSegmentData), or null; not owned.
    void* animationDatabase = nullptr;

protected:
    IParticleContext() { registerPParameter(animationDatabase, "AnimationDatabase"); }
};

}  // namespace ferrix::ps
