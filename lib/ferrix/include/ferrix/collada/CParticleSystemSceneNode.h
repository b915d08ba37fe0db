#pragma once

#include "ferrix/collada/IParticleSystemSceneNode.h"

namespace ferrix::collada
{

/// Node type of first-generation particle systems ('d', 'a', 'e', 'p').
constexpr scene::E_SCENE_NODE_TYPE ESNT_COLLADA_PARTICLE_SYSTEM =
    static_cast<scene::E_SCENE_NODE_TYPE>(scene::makeSceneNodeTypeCode('d', 'a', 'e', 'p'));

/// A first-generation emitter of a scene file shown as particles. The record stays in the file
/// the database holds. One reference for the creator.
class CParticleSystemSceneNode : public IParticleSystemSceneNode
{
public:
    /// A node of emitter (a record of database's file) registered with root (may be null);
    /// forces as IParticleSystemSceneNode takes them.
    CParticleSystemSceneNode(const CColladaDatabase& database, const SEmitter* emitter,
                             const vector<pointer<char>>* forces, CRootSceneNode* root);

    /// Emits from the record's domain at its birth rate, life, size, speed and direction.
    void initParticleSystem(video::IVideoDriver* driver, bool sprites) override;
    scene::E_SCENE_NODE_TYPE getType() const override { return ESNT_COLLADA_PARTICLE_SYSTEM; }
    const SEmitter* getEmitter() const { return m_emitter; }

private:
    const SEmitter* m_emitter;
};

}  // namespace ferrix::collada
