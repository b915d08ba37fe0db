#include "ferrix/collada/CFerrixNewParticleSystemSceneNode.h"

// The record's birth and motion are read; its scale curves, spin and atlas settings are not
// read by this system.

namespace ferrix::collada
{

CFerrixNewParticleSystemSceneNode::CFerrixNewParticleSystemSceneNode(
    const CColladaDatabase& database, const SFNPSEmitter* emitter,
    const vector<pointer<char>>* forces, CRootSceneNode* root)
    : IParticleSystemSceneNode(database, database.getString(emitter->Id), forces, root),
      m_emitter(emitter)
{
}

void CFerrixNewParticleSystemSceneNode::initParticleSystem(video::IVideoDriver* driver,
                                                           bool sprites)
{
    const SFNPSEmitter& e = *m_emitter;
    const SEmission emission{e.EmitterType,
                             e.Domain,
                             e.BirthRate,
                             e.Life,
                             e.LifeVariation,
                             e.TargetSize,
                             e.Speed,
                             core::vector3df(e.Direction[0], e.Direction[1], e.Direction[2]),
                             0.0f};
    createSystem(driver, sprites, emission);
}

}  // namespace ferrix::collada
