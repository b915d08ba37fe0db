#pragma once

#include "ferrix/collada/IParticleSystemSceneNode.h"

namespace ferrix::collada
{

/// Node type of second-generation particle systems ('d', 'a', 'e', 'q').
constexpr scene::E_SCENE_NODE_TYPE ESNT_COLLADA_FNPS =
    static_cast<scene::E_SCENE_NODE_TYPE>(scene::makeSceneNodeTypeCode('d', 'a', 'e', 'q'));

/// A second-generation emitter of a scene file shown as particles. The record stays in the
/// file the database holds. One reference for the creator.
class CFerrixNewParticleSystemSceneNode : public IParticleSystemSceneNode
{
public:
    /// A node of emitter (a record of database's file) registered with root (may be null);
    /// forces as IParticleSystemSceneNode takes them.
    CFerrixNewParticleSystemSceneNode(const CColladaDatabase& database, const SFNPSEmitter* emitter,
                                      const vector<pointer<char>>* forces, CRootSceneNode* root);

    /// Emits from the record's domain at its birth rate, life, size, speed and direction.
    void initParticleSystem(video::IVideoDriver* driver, bool sprites) override;
    scene::E_SCENE_NODE_TYPE getType() const override { return ESNT_COLLADA_FNPS; }
    const SFNPSEmitter* getEmitter() const { return m_emitter; }

private:
    const SFNPSEmitter* m_emitter;
};

}  // namespace ferrix::collada
