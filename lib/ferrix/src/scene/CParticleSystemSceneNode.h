#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/scene/IParticleSystemSceneNode.h"
#include "ferrix/scene/SParticle.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CVertexStreams.h"
#include "scene/CBillboardSceneNode.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::video
{
class IBuffer;
class IVideoDriver;
}  // namespace ferrix::video

namespace ferrix::scene
{

/// The classic particle system node. Each tick of the virtual clock it takes the emitter's new
/// particles (up to MaxParticleCount), runs the affectors in list order, moves the particles,
/// drops the expired ones and boxes the rest in node space. It draws its particles as camera-
/// facing quads of the particle size (times the size an affector gave them, turned by their
/// spin angle) in their colours, with its one material. Type "ptcl". Main thread only.
class CParticleSystemSceneNode : public IParticleSystemSceneNode
{
public:
    /// The most particles a node holds: their quads still fit 16-bit indices.
    static constexpr core::u32 MaxParticleCount = 16250;

    /// A node without emitter; rotation holds Euler angles in radians. The leading flag has no
    /// effect. One reference for the creator.
    CParticleSystemSceneNode(bool createDefaultEmitter, core::s32 id,
                             const core::vector3df& position, const core::vector3df& rotation,
                             const core::vector3df& scale);
    ~CParticleSystemSceneNode() override;

    // ---- IParticleSystemSceneNode ----

    void setParticleSize(const core::dimension2d<core::f32>& size) override;
    void setParticlesAreGlobal(bool global) override;
    IParticleEmitter* getEmitter() override { return Emitter.get(); }
    void setEmitter(IParticleEmitter* emitter) override;
    void addAffector(IParticleAffector* affector) override;
    void removeAllAffectors() override;
    boost::intrusive_ptr<IParticleAnimatedMeshSceneNodeEmitter> createAnimatedMeshSceneNodeEmitter(
        IAnimatedMeshSceneNode* node, bool useNormalDirection, const core::vector3df& direction,
        core::f32 normalDirectionModifier, core::s32 mbNumber, bool everyMeshVertex,
        core::u32 minParticlesPerSecond, core::u32 maxParticlesPerSecond,
        const video::SColor& minStartColor, const video::SColor& maxStartColor,
        core::u32 lifeTimeMin, core::u32 lifeTimeMax, core::s32 maxAngleDegrees) override;
    boost::intrusive_ptr<IParticleBoxEmitter> createBoxEmitter(
        const core::aabbox3df& box, const core::vector3df& direction,
        core::u32 minParticlesPerSecond, core::u32 maxParticlesPerSecond,
        const video::SColor& minStartColor, const video::SColor& maxStartColor,
        core::u32 lifeTimeMin, core::u32 lifeTimeMax, core::s32 maxAngleDegrees) override;
    boost::intrusive_ptr<IParticleCylinderEmitter> createCylinderEmitter(
        const core::vector3df& center, core::f32 radius, const core::vector3df& normal,
        core::f32 length, bool outlineOnly, const core::vector3df& direction,
        core::u32 minParticlesPerSecond, core::u32 maxParticlesPerSecond,
        const video::SColor& minStartColor, const video::SColor& maxStartColor,
        core::u32 lifeTimeMin, core::u32 lifeTimeMax, core::s32 maxAngleDegrees) override;
    boost::intrusive_ptr<IParticleMeshEmitter> createMeshEmitter(
        const boost::intrusive_ptr<const IMesh>& mesh, bool useNormalDirection,
        const core::vector3df& direction, core::f32 normalDirectionModifier, core::s32 mbNumber,
        bool everyMeshVertex, core::u32 minParticlesPerSecond, core::u32 maxParticlesPerSecond,
        const video::SColor& minStartColor, const video::SColor& maxStartColor,
        core::u32 lifeTimeMin, core::u32 lifeTimeMax, core::s32 maxAngleDegrees) override;
    boost::intrusive_ptr<IParticleEmitter> createPointEmitter(
        const core::vector3df& direction, core::u32 minParticlesPerSecond,
        core::u32 maxParticlesPerSecond, const video::SColor& minStartColor,
        const video::SColor& maxStartColor, core::u32 lifeTimeMin, core::u32 lifeTimeMax,
        core::s32 maxAngleDegrees) override;
    boost::intrusive_ptr<IParticleRingEmitter> createRingEmitter(
        const core::vector3df& center, core::f32 radius, core::f32 ringThickness,
        const core::vector3df& direction, core::u32 minParticlesPerSecond,
        core::u32 maxParticlesPerSecond, const video::SColor& minStartColor,
        const video::SColor& maxStartColor, core::u32 lifeTimeMin, core::u32 lifeTimeMax,
        core::s32 maxAngleDegrees) override;
    boost::intrusive_ptr<IParticleSphereEmitter> createSphereEmitter(
        const core::vector3df& center, core::f32 radius, const core::vector3df& direction,
        core::u32 minParticlesPerSecond, core::u32 maxParticlesPerSecond,
        const video::SColor& minStartColor, const video::SColor& maxStartColor,
        core::u32 lifeTimeMin, core::u32 lifeTimeMax, core::s32 maxAngleDegrees) override;
    boost::intrusive_ptr<IParticleAttractionAffector> createAttractionAffector(
        const core::vector3df& point, core::f32 speed, bool attract, bool affectX, bool affectY,
        bool affectZ) override;
    boost::intrusive_ptr<IParticleFadeOutAffector> createFadeOutParticleAffector(
        const video::SColor& targetColor, core::u32 fadeOutTimeMs) override;
    boost::intrusive_ptr<IParticleGravityAffector> createGravityAffector(
        const core::vector3df& gravity, core::u32 timeForceLostMs) override;
    boost::intrusive_ptr<IParticleRotationAffector> createRotationAffector(
        const core::vector3df& speed, const core::vector3df& pivotPoint) override;
    boost::intrusive_ptr<IParticleSizeAffector> createSizeAffector(
        core::f32 targetSize, core::f32 variationPercent, core::u32 growForTimeMs,
        core::u32 fadeForTimeMs) override;
    boost::intrusive_ptr<IParticleSpinAffector> createSpinAffector(
        core::u32 spinTimeMs, core::f32 variationPercent) override;
    core::u32 getNumberOfParticles() const override
    {
        return static_cast<core::u32>(Particles.size());
    }
    void setBillboardType(E_PARTICLE_BILLBOARD_TYPE type) override { BillboardType = type; }
    void setTransparency(core::f32 transparency) override { Transparency = transparency; }

    // ---- ISceneNode ----

    /// Registers for the automatic pass while the node holds particles; always true.
    bool onRegisterSceneNode() override;
    /// Animates the base, then ticks the particles at the virtual time unless it is stopped.
    void onAnimate(core::u32 timeMs) override;
    /// Draws the particles when renderData is not null; nothing without a driver, a camera or
    /// particles.
    void render(void* renderData) override;
    const core::aabbox3df& getBoundingBox() const override { return BoundingBox; }
    /// The material whatever the index (may be null).
    boost::intrusive_ptr<video::CMaterial> getMaterial(core::u32 index) const override;
    /// The material reference whatever the index; callers assign the node's material through it.
    boost::intrusive_ptr<video::CMaterial>& getMaterial(core::u32 index);
    core::u32 getMaterialCount() const override { return 1; }
    E_SCENE_NODE_TYPE getType() const override;
    /// A node of the same settings sharing the affectors, with an emitter of the same kind and
    /// values and no particles.
    boost::intrusive_ptr<ISceneNode> clone() override;
    /// The base attributes, the size and global flag, the emitter and each affector.
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    /// Reads them back; without an "Emitter" the emitter and affectors stay as they are.
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    /// One tick at now (ms of the virtual clock); the first only records the time.
    void doParticleSystem(core::u32 now);
    /// The live particles, oldest first.
    const SParticle* getParticles() const { return Particles.data(); }

private:
    using ParticleArray = std::vector<SParticle, core::SAllocator<SParticle>>;
    using Vertex = CBillboardSceneNode::SVertex;

    void addNewParticles(core::u32 now, core::u32 elapsedMs);
    void moveAndBox(core::u32 now, core::u32 elapsedMs);
    /// A new emitter of the kind and values of Emitter for copy; null without one. An
    /// animated-mesh emitter gets a clone of its node, which copy keeps alive.
    boost::intrusive_ptr<IParticleEmitter> cloneEmitter(CParticleSystemSceneNode& copy) const;
    /// Grows the vertex and index arrays (and their buffers) to quads; false when driver cannot
    /// make a buffer.
    [[nodiscard]] bool reserveQuads(video::IVideoDriver& driver, core::u32 quads);

    std::vector<boost::intrusive_ptr<IParticleAffector>,
                core::SAllocator<boost::intrusive_ptr<IParticleAffector>>>
        AffectorList;
    boost::intrusive_ptr<IParticleEmitter> Emitter;
    ParticleArray Particles;
    core::dimension2d<core::f32> ParticleSize{5.0f, 5.0f};
    /// 0 until the first tick.
    core::u32 LastEmitTime = 0;
    core::aabbox3df BoundingBox{-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    boost::intrusive_ptr<video::CMaterial> Material;
    /// The copy of an animated mesh node that a clone's emitter reads; the emitter does not hold
    /// its node, so the clone does.
    boost::intrusive_ptr<ISceneNode> m_emitterNode;
    E_PARTICLE_BILLBOARD_TYPE BillboardType = EPBT_CAMERA_FACING;
    bool ParticlesAreGlobal = true;
    core::f32 Transparency = 1.0f;

    // Drawing storage, grown on demand and wrapped by client-memory buffers.
    std::vector<Vertex, core::SAllocator<Vertex>> m_vertices;
    std::vector<core::u16, core::SAllocator<core::u16>> m_indices;
    boost::intrusive_ptr<video::CVertexStreams> m_streams;
    boost::intrusive_ptr<video::IBuffer> m_indexBuffer;
};

}  // namespace ferrix::scene
