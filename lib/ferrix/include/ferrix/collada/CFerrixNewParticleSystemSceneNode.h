#pragma once

#include "ferrix/collada/TParticleSystemSceneNode.h"
#include "ferrix/ps/FNPSParticle.h"

namespace ferrix::collada
{

/// Node type of second-generation particle systems ('d', 'a', 'e', 'q').
constexpr scene::E_SCENE_NODE_TYPE ESNT_COLLADA_FNPS =
    static_cast<scene::E_SCENE_NODE_TYPE>(scene::makeSceneNodeTypeCode('d', 'a', 'e', 'q'));

extern template class TParticleSystemSceneNode<ps::FNPSParticle>;

/// A second-generation emitter of a scene file shown as particles. The record stays in the
/// file the database holds. Its system's world matrix is the node's own transformation; its
/// scale curves are the file's animations named after the emitter id and "_particle_size_scale",
/// "_particle_speed_scale", "_spin_scale" and "_motion_random_scale". One reference for the
/// creator.
class CFerrixNewParticleSystemSceneNode : public TParticleSystemSceneNode<ps::FNPSParticle>
{
public:
    /// A node of emitter (a record of database's file) registered with root (may be null);
    /// forces as IParticleSystemSceneNode takes them.
    CFerrixNewParticleSystemSceneNode(const CColladaDatabase& database, const SFNPSEmitter* emitter,
                                      const vector<pointer<char>>* forces, CRootSceneNode* root);

    /// Copies the record into the system's parameters; billboards take this generation's
    /// shared buffers, sized for the maximum plus its variation.
    void initParticleSystem(video::IVideoDriver* driver, bool billboard) override;
    /// The mesh and, for a mesh system, an index buffer of the node's own.
    void setParticleMesh(const boost::intrusive_ptr<scene::CMeshBuffer>& mesh) override;
    /// The material tracks, the scale curves, then the system starts.
    void init() override;
    /// The camera's view to "ViewRotMatrix", then the system advances to timeMs.
    void onAnimate(core::u32 timeMs) override;
    scene::E_SCENE_NODE_TYPE getType() const override { return ESNT_COLLADA_FNPS; }
    const SFNPSEmitter* getEmitter() const { return m_emitter; }

protected:
    void bindForce(particle_system::CForceSceneNode& force) override;

private:
    /// Particles the system may keep: the maximum plus its variation.
    core::s64 mostParticles() const;

    const SFNPSEmitter* m_emitter;
    core::CMatrix4<core::f32>* m_viewRotMatrixParameter = nullptr;
};

}  // namespace ferrix::collada
