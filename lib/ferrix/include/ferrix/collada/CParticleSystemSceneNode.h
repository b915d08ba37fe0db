#pragma once

#include "ferrix/collada/TParticleSystemSceneNode.h"
#include "ferrix/ps/SParticle.h"

namespace ferrix::collada
{

/// Node type of first-generation particle systems ('d', 'a', 'e', 'p').
constexpr scene::E_SCENE_NODE_TYPE ESNT_COLLADA_PARTICLE_SYSTEM =
    static_cast<scene::E_SCENE_NODE_TYPE>(scene::makeSceneNodeTypeCode('d', 'a', 'e', 'p'));

extern template class TParticleSystemSceneNode<ps::SParticle>;

/// A first-generation emitter of a scene file shown as particles. The record stays in the file
/// the database holds. Its system's world matrix is its parent's transformation. One reference
/// for the creator.
class CParticleSystemSceneNode : public TParticleSystemSceneNode<ps::SParticle>
{
public:
    /// A node of emitter (a record of database's file) registered with root (may be null);
    /// forces as IParticleSystemSceneNode takes them.
    CParticleSystemSceneNode(const CColladaDatabase& database, const SEmitter* emitter,
                             const vector<pointer<char>>* forces, CRootSceneNode* root);

    /// Copies the record into the system's parameters; billboards take the shared buffers.
    void initParticleSystem(video::IVideoDriver* driver, bool billboard) override;
    /// For a mesh system: the mesh and an index buffer of the node's own.
    void setParticleMesh(const boost::intrusive_ptr<scene::CMeshBuffer>& mesh) override;
    void init() override;
    /// Advances the system to timeMs; nothing without a system or a parent.
    void onAnimate(core::u32 timeMs) override;
    scene::E_SCENE_NODE_TYPE getType() const override { return ESNT_COLLADA_PARTICLE_SYSTEM; }
    const SEmitter* getEmitter() const { return m_emitter; }

protected:
    void bindForce(particle_system::CForceSceneNode& force) override;

private:
    const SEmitter* m_emitter;
};

}  // namespace ferrix::collada
