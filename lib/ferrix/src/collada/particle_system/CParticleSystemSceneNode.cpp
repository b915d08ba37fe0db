#include "ferrix/collada/CParticleSystemSceneNode.h"

#include "ferrix/collada/particle_system/CForceSceneNode.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/IVideoDriver.h"

#include <algorithm>

namespace ferrix::collada
{

namespace
{

/// Direction types: none, given (x, y, z, spread), spread only (in value 1).
constexpr core::u32 DIRECTION_NONE = 0;
constexpr core::u32 DIRECTION_GIVEN = 1;
constexpr core::u32 DIRECTION_SPREAD = 2;
/// Spin axis type whose block holds x, y, z and a variation.
constexpr core::s32 SPIN_AXIS_GIVEN = 1;

}  // namespace

CParticleSystemSceneNode::CParticleSystemSceneNode(const CColladaDatabase& database,
                                                   const SEmitter* emitter,
                                                   const vector<pointer<char>>* forces,
                                                   CRootSceneNode* root)
    : TParticleSystemSceneNode(database, database.getString(emitter->Id), forces, root),
      m_emitter(emitter)
{
}

void CParticleSystemSceneNode::initParticleSystem(video::IVideoDriver* driver, bool billboard)
{
    if (!createSystem(driver, billboard))
    {
        return;
    }
    const SEmitter& e = *m_emitter;
    setDomain(static_cast<core::s32>(e.EmitterType), e.Domain);
    // Mesh systems are cut to their index buffer when the mesh arrives.
    const core::s32 maximum =
        billboard ? capParticles(e.MaxParticles, MAX_BILLBOARDS)
                  : static_cast<core::s32>(std::min<core::u32>(e.MaxParticles, 0x7FFFFFFF));
    setParameter<core::s32>("MaxParticles", maximum);
    setParameter<core::f32>("BirthRate", e.BirthRate);
    setParameter<core::f32>("Life", e.Life);
    setParameter<core::f32>("LifeVariation", e.LifeVariation);
    setParameter<core::f32>("TargetSize", e.TargetSize);
    setParameter<core::f32>("SizeVariation", e.SizeVariation);
    setParameter<core::f32>("SizeGrowthTime", e.SizeGrowthTime);
    setParameter<core::f32>("SizeFadeTime", e.SizeFadeTime);
    setParameter<core::f32>("Speed", e.Speed);
    setParameter<core::f32>("SpeedVariation", e.SpeedVariation);
    if (e.DirectionType == DIRECTION_NONE)
    {
        setParameter("Direction", core::vector3df(0, 0, 0));
    }
    else if (e.DirectionType == DIRECTION_GIVEN || e.DirectionType == DIRECTION_SPREAD)
    {
        const core::f32* d =
            recordFloats(e.Direction, e.DirectionType == DIRECTION_GIVEN ? 4 : 2, "direction");
        if (d != nullptr && e.DirectionType == DIRECTION_GIVEN)
        {
            setParameter("Direction", core::vector3df(d[0], d[1], d[2]));
            setParameter<core::f32>("DirectionVariation", d[3]);
        }
        else if (d != nullptr)
        {
            setParameter<core::f32>("DirectionVariation", d[1]);
        }
    }
    setParameter<core::s32>("AnimKeyMappingType", e.AnimKeyMappingType);
    setParameter<core::f32>("AnimOffset", e.AnimOffset);
    setParameter<core::f32>("AnimOffsetVariation", e.AnimOffsetVariation);
    setParameter<core::f32>("AnimLength", e.AnimLength);
    setParameter<core::f32>("AnimLengthVariation", e.AnimLengthVariation);
    setParameter<core::f32>("AnimScaleMultiplier", e.AnimScaleMultiplier);
    setParameter<core::f32>("AnimScaleMultiplierVariation", e.AnimScaleMultiplierVariation);
    setParameter<core::f32>("SpinTime", e.SpinTime);
    setParameter<core::f32>("SpinVariation", e.SpinVariation);
    setParameter<core::f32>("SpinPhase", e.SpinPhase);
    setParameter<core::f32>("SpinPhaseVariation", e.SpinPhaseVariation);
    setParameter<core::s32>("SpinAxisType", e.SpinAxisType);
    const core::f32* axis =
        e.SpinAxisType == SPIN_AXIS_GIVEN ? recordFloats(e.SpinAxis, 4, "spin axis") : nullptr;
    setParameter("SpinAxis", axis != nullptr ? core::vector3df(axis[0], axis[1], axis[2])
                                             : core::vector3df(0, 0, 0));
    setParameter<core::f32>("SpinAxisVariation", axis != nullptr ? axis[3] : 0.0f);
    prepareRendering(maximum);
}

void CParticleSystemSceneNode::setParticleMesh(const boost::intrusive_ptr<scene::CMeshBuffer>& mesh)
{
    auto* maximum = static_cast<core::s32*>(getParticleSystemParameter("MaxParticles"));
    const core::s32 covered = prepareMesh(mesh, maximum != nullptr ? *maximum : 0);
    if (maximum != nullptr && !isBillboard() && mesh)
    {
        *maximum = covered;
    }
}

void CParticleSystemSceneNode::init()
{
    startSystem();
}

void CParticleSystemSceneNode::onAnimate(core::u32 timeMs)
{
    ISceneNode::onAnimate(timeMs);
    ps::IParticleSystem<ps::SParticle>* system = getParticleSystem();
    if (system == nullptr || getParent() == nullptr || materials().empty())
    {
        return;
    }
    system->worldMatrix = &getParent()->getAbsoluteTransformation();
    // Fixed-function drivers tint the particles with the material's diffuse colour.
    const video::IVideoDriver* driver =
        getSceneManager() != nullptr ? getSceneManager()->getVideoDriver() : nullptr;
    advance(timeMs, driver != nullptr && (driver->getDriverType() & 7) != 0);
}

void CParticleSystemSceneNode::bindForce(particle_system::CForceSceneNode& force)
{
    force.bind(this);
}

}  // namespace ferrix::collada
