#include "ferrix/collada/CParticleSystemSceneNode.h"

#include "ferrix/os/Printer.h"
#include "ferrix/res/File.h"

// The record's birth and motion are read; the rest of it (animation, spin) is not read by
// this system.

namespace ferrix::collada
{

namespace
{

/// Direction type whose block holds x, y, z and the spread in degrees.
constexpr core::u32 DIRECTION_GIVEN = 1;

}  // namespace

CParticleSystemSceneNode::CParticleSystemSceneNode(const CColladaDatabase& database,
                                                   const SEmitter* emitter,
                                                   const vector<pointer<char>>* forces,
                                                   CRootSceneNode* root)
    : IParticleSystemSceneNode(database, database.getString(emitter->Id), forces, root),
      m_emitter(emitter)
{
}

void CParticleSystemSceneNode::initParticleSystem(video::IVideoDriver* driver, bool sprites)
{
    const SEmitter& e = *m_emitter;
    SEmission emission{e.EmitterType, e.Domain, e.BirthRate, e.Life, e.LifeVariation,
                       e.TargetSize,  e.Speed,  {},          0.0f};
    if (e.DirectionType == DIRECTION_GIVEN)
    {
        const res::File* file = getDatabase().getFile();
        const auto* values = file != nullptr ? static_cast<const core::f32*>(file->resolve(
                                                   e.Direction.Word, 4 * sizeof(core::f32), 4))
                                             : nullptr;
        if (values != nullptr)
        {
            emission.Direction = core::vector3df(values[0], values[1], values[2]);
            emission.Spread = values[3];
        }
        else
        {
            os::Printer::log("particle system: direction outside the file, none set", getUID(),
                             ELL_WARNING);
        }
    }
    createSystem(driver, sprites, emission);
}

}  // namespace ferrix::collada
