#pragma once

#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/scene/ISceneNode.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::scene
{
class CMeshBuffer;
class CParticleSystemSceneNode;
}  // namespace ferrix::scene

namespace ferrix::video
{
class CMaterial;
class IVideoDriver;
}  // namespace ferrix::video

namespace ferrix::collada
{

class CRootSceneNode;

namespace particle_system
{
class CForceSceneNode;
}  // namespace particle_system

/// How a particle system turns its sprites: the axes it uses (stored normalised and halved; a
/// zero axis stays zero), whether the sprites face the viewer about axis B, and whether the
/// axes turn with the system's rotation (local) or stay as stored.
struct SParticleAxes
{
    bool UseAxisA = false;
    bool UseAxisB = false;
    core::vector3df AxisA;
    core::vector3df AxisB;
    bool Facing = false;
    bool LocalAxes = false;

    /// axis normalised then halved; zero stays zero.
    static core::vector3df prepare(const core::f32 (&axis)[3]);
};

/// The node showing one emitter of a scene file. The factory makes it (registered with its
/// root), calls initParticleSystem and, for mesh particles, setParticleMesh; construction binds
/// the instance's materials, calls init and adds it under the node holding the instance; the
/// root calls attach once the scene is complete. Its particles live in a classic particle
/// system kept as its only child, fed from the emitter record. Not cloned. Main thread only.
class IParticleSystemSceneNode : public scene::ISceneNode
{
public:
    ~IParticleSystemSceneNode() override;

    /// Creates the particle system for driver: sprites (true) or one mesh per particle
    /// (false). Called once, by the factory.
    virtual void initParticleSystem(video::IVideoDriver* driver, bool sprites) = 0;
    /// Live particles; 0 before initParticleSystem.
    virtual core::s32 getParticleCount() const;
    /// The mesh drawn for each particle (held).
    virtual void setParticleMesh(const boost::intrusive_ptr<scene::CMeshBuffer>& mesh);
    /// Hands material 0 to the particle system; called once after the materials are bound.
    virtual void init();
    /// Binds the forces of the nodes the instance names, found below root.
    virtual void attach(scene::ISceneNode* root);

    /// Appends a bound material (the instance's materials, in order).
    void addMaterial(const boost::intrusive_ptr<video::CMaterial>& material);
    /// The sprite turning the factory writes; meaningful after initParticleSystem.
    SParticleAxes& getAxes() { return m_axes; }
    const SParticleAxes& getAxes() const { return m_axes; }
    /// Whether initParticleSystem ran, and whether for sprites.
    bool isInitialised() const { return m_system != nullptr; }
    bool hasSprites() const { return m_sprites; }
    const boost::intrusive_ptr<scene::CMeshBuffer>& getParticleMesh() const
    {
        return m_particleMesh;
    }
    /// The force nodes attach bound, in binding order.
    const std::vector<boost::intrusive_ptr<particle_system::CForceSceneNode>>& getForces() const
    {
        return m_forces;
    }
    const CColladaDatabase& getDatabase() const { return m_database; }
    CRootSceneNode* getRootNode() const { return m_root; }

    // ---- ISceneNode ----

    /// The emitter record's id.
    const char* getUID() const override { return m_uid; }
    const core::aabbox3df& getBoundingBox() const override;
    /// Bound material index, or null past the last.
    boost::intrusive_ptr<video::CMaterial> getMaterial(core::u32 index) const override;
    core::u32 getMaterialCount() const override
    {
        return static_cast<core::u32>(m_materials.size());
    }
    /// Draws nothing itself: its particle system child does.
    void render(void*) override {}
    /// Null: these nodes are not cloned.
    boost::intrusive_ptr<scene::ISceneNode> clone() override { return nullptr; }

protected:
    /// A node over database's file with the instance's force ids (non-owning, inside the file;
    /// may be null), registered with root (may be null) until it dies; root must outlive it.
    /// uid is the emitter id.
    IParticleSystemSceneNode(const CColladaDatabase& database, const char* uid,
                             const vector<pointer<char>>* forces, CRootSceneNode* root);

    /// What a record asks of its particles: birth domain, rate, life, size and motion.
    struct SEmission
    {
        core::u32 EmitterType;
        pointer<core::f32> Domain;
        core::f32 BirthRate;
        core::f32 Life;
        core::f32 LifeVariation;
        core::f32 Size;
        core::f32 Speed;
        /// Zero when the record sets no direction.
        core::vector3df Direction;
        /// Degrees.
        core::f32 Spread;
    };
    /// Creates the classic system child emitting as emission asks.
    void createSystem(video::IVideoDriver* driver, bool sprites, const SEmission& emission);

private:
    CColladaDatabase m_database;
    const char* m_uid;
    const vector<pointer<char>>* m_forceReferences;
    CRootSceneNode* m_root;
    std::vector<boost::intrusive_ptr<video::CMaterial>> m_materials;
    boost::intrusive_ptr<scene::CMeshBuffer> m_particleMesh;
    std::vector<boost::intrusive_ptr<particle_system::CForceSceneNode>> m_forces;
    SParticleAxes m_axes;
    core::aabbox3df m_emptyBox{-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    boost::intrusive_ptr<scene::CParticleSystemSceneNode> m_system;
    bool m_sprites = false;
};

}  // namespace ferrix::collada
