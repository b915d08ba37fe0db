#pragma once

#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/scene/ISceneNode.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::scene
{
class CMeshBuffer;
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

/// How a particle system turns its billboards: the fixed right (A) and up (B) axes, stored
/// normalised and halved (a zero axis stays zero); whether the quads follow the velocity; and
/// whether the axes turn with the system's world matrix.
struct SParticleAxes
{
    bool UseAxisA = false;
    bool UseAxisB = false;
    core::vector3df AxisA{0.5f, 0.0f, 0.0f};
    core::vector3df AxisB{0.0f, 0.5f, 0.0f};
    bool Facing = false;
    bool LocalAxes = false;

    /// axis normalised then halved; zero stays zero.
    static core::vector3df prepare(const core::f32 (&axis)[3]);
};

/// The node showing one emitter of a scene file through a model-based particle system. The
/// factory makes it (registered with its root), calls initParticleSystem and, for mesh
/// particles, setParticleMesh; construction binds the instance's materials, calls init and
/// adds it under the node holding the instance; the root calls attach once the scene is
/// complete. A node without a system, a material or a parent animates and draws nothing. Not
/// cloned. Main thread only.
class IParticleSystemSceneNode : public scene::ISceneNode
{
public:
    ~IParticleSystemSceneNode() override;

    /// Creates the system for driver: billboards (true) or one mesh per particle (false), and
    /// copies the emitter record into its parameters. Called once, by the factory.
    virtual void initParticleSystem(video::IVideoDriver* driver, bool billboard) = 0;
    /// Live particles; 0 without a system.
    virtual core::s32 getParticleCount() const = 0;
    /// The address the system registered under name, or null (nothing is added).
    virtual void* getParticleSystemParameter(const char* name) const = 0;
    /// The mesh drawn for each particle (held).
    virtual void setParticleMesh(const boost::intrusive_ptr<scene::CMeshBuffer>& mesh) = 0;
    /// Binds the material tracks, hands material 0 to the system and starts it; called once
    /// after the materials are bound.
    virtual void init() = 0;
    /// Binds the forces of the nodes the instance names, found below root.
    void attach(scene::ISceneNode* root);
    /// Deletes one proxy of force from the system (the force is going away).
    virtual void unbindForce(const particle_system::CForceSceneNode& force) = 0;

    /// Writes the billboard turning into the system; nothing without one.
    virtual void setBillboardAxes(const SParticleAxes& axes) = 0;
    /// The system's billboard turning (the defaults without one).
    virtual SParticleAxes getBillboardAxes() const = 0;

    /// Appends a bound material (the instance's materials, in order).
    void addMaterial(const boost::intrusive_ptr<video::CMaterial>& material);
    const boost::intrusive_ptr<scene::CMeshBuffer>& getParticleMesh() const
    {
        return m_particleMesh;
    }
    /// The force nodes bound to this system and still alive, one entry per binding.
    const std::vector<particle_system::CForceSceneNode*>& getForces() const
    {
        return m_boundForces;
    }
    /// Records that force bound a proxy to this system (called by the force).
    void noteForce(particle_system::CForceSceneNode* force) { m_boundForces.push_back(force); }
    /// Whether the record asks for a size, speed, spin or random-motion curve over life; the
    /// scene's animator then leaves that parameter to the emitter.
    bool hasSizeScaleCurve() const { return m_hasSizeScaleCurve; }
    bool hasSpeedScaleCurve() const { return m_hasSpeedScaleCurve; }
    bool hasSpinScaleCurve() const { return m_hasSpinScaleCurve; }
    bool hasMotionRandomScaleCurve() const { return m_hasMotionRandomScaleCurve; }
    const CColladaDatabase& getDatabase() const { return m_database; }
    CRootSceneNode* getRootNode() const { return m_root; }

    // ---- ISceneNode ----

    /// The emitter record's id.
    const char* getUID() const override { return m_uid; }
    /// Bound material index, or null past the last.
    boost::intrusive_ptr<video::CMaterial> getMaterial(core::u32 index) const override;
    core::u32 getMaterialCount() const override
    {
        return static_cast<core::u32>(m_materials.size());
    }
    /// Null: these nodes are not cloned.
    boost::intrusive_ptr<scene::ISceneNode> clone() override { return nullptr; }

protected:
    /// A node over database's file with the instance's force ids (non-owning, inside the file;
    /// may be null), registered with root (may be null) until it dies; root must outlive it.
    /// uid is the emitter id.
    IParticleSystemSceneNode(const CColladaDatabase& database, const char* uid,
                             const vector<pointer<char>>* forces, CRootSceneNode* root);

    /// Asks force to bind itself to this node's system.
    virtual void bindForce(particle_system::CForceSceneNode& force) = 0;
    /// Forgets one binding of force.
    void forgetForce(const particle_system::CForceSceneNode& force);

    /// count floats of this file at p, or null (logged with what) when they leave the file.
    const core::f32* recordFloats(pointer<core::f32> p, core::u32 count, const char* what) const;

    const std::vector<boost::intrusive_ptr<video::CMaterial>>& materials() const
    {
        return m_materials;
    }
    void setMeshReference(const boost::intrusive_ptr<scene::CMeshBuffer>& mesh);
    void setCurveFlags(bool size, bool speed, bool spin, bool motionRandom)
    {
        m_hasSizeScaleCurve = size;
        m_hasSpeedScaleCurve = speed;
        m_hasSpinScaleCurve = spin;
        m_hasMotionRandomScaleCurve = motionRandom;
    }

private:
    CColladaDatabase m_database;
    const char* m_uid;
    bool m_hasSizeScaleCurve = false;
    bool m_hasSpeedScaleCurve = false;
    bool m_hasSpinScaleCurve = false;
    bool m_hasMotionRandomScaleCurve = false;
    boost::intrusive_ptr<scene::CMeshBuffer> m_particleMesh;
    const vector<pointer<char>>* m_forceReferences;
    CRootSceneNode* m_root;
    std::vector<boost::intrusive_ptr<video::CMaterial>> m_materials;
    std::vector<particle_system::CForceSceneNode*> m_boundForces;
};

}  // namespace ferrix::collada
