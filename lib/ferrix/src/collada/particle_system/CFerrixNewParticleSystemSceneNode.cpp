// The second-generation node. The atlas rows come from their own record byte, and the shared
// index buffer covers the maximum particle count plus its variation, which the generation
// model may keep alive.
#include "ferrix/collada/CFerrixNewParticleSystemSceneNode.h"

#include "ferrix/collada/particle_system/CForceSceneNode.h"
#include "ferrix/ps/FNPSScale.h"
#include "ferrix/scene/CMeshBuffer.h"

#include <algorithm>
#include <string>

namespace ferrix::collada
{

namespace
{

core::vector3df toVector(const core::f32 (&v)[3])
{
    return core::vector3df(v[0], v[1], v[2]);
}

}  // namespace

CFerrixNewParticleSystemSceneNode::CFerrixNewParticleSystemSceneNode(
    const CColladaDatabase& database, const SFNPSEmitter* emitter,
    const vector<pointer<char>>* forces, CRootSceneNode* root)
    : TParticleSystemSceneNode(database, database.getString(emitter->Id), forces, root),
      m_emitter(emitter)
{
    setCurveFlags(emitter->SizeScaleOverLife != 0, emitter->SpeedScaleOverLife != 0,
                  emitter->SpinScaleOverLife != 0, emitter->MotionRandomScaleOverLife != 0);
}

core::s64 CFerrixNewParticleSystemSceneNode::mostParticles() const
{
    const auto* maximum = static_cast<const core::s32*>(getParticleSystemParameter("MaxParticles"));
    const auto* variation =
        static_cast<const core::s32*>(getParticleSystemParameter("MaxParticlesVariation"));
    return (maximum != nullptr ? *maximum : 0) +
           static_cast<core::s64>(variation != nullptr ? *variation : 0);
}

void CFerrixNewParticleSystemSceneNode::initParticleSystem(video::IVideoDriver* driver,
                                                           bool billboard)
{
    if (!createSystem(driver, billboard))
    {
        return;
    }
    const SFNPSEmitter& e = *m_emitter;
    setDomain(static_cast<core::s32>(e.EmitterType), e.Domain);
    setParameter<core::f32>("BirthRate", e.BirthRate);
    setParameter<core::f32>("BirthRateVariation", e.BirthRateVariation);
    // Billboards are cut to 16-bit quads here, mesh systems when their mesh arrives.
    const core::s64 most = static_cast<core::s64>(e.MaxParticles) + e.MaxParticlesVariation;
    const core::s64 cut = billboard ? capParticles(most, MAX_BILLBOARDS) : 0x7FFFFFFF;
    const core::s64 maximum = std::min<core::s64>(e.MaxParticles, cut);
    setParameter<core::s32>("MaxParticles", static_cast<core::s32>(maximum));
    setParameter<core::s32>("MaxParticlesVariation", static_cast<core::s32>(std::min<core::s64>(
                                                         e.MaxParticlesVariation, cut - maximum)));
    setParameter<core::f32>("Life", e.Life);
    setParameter<core::f32>("LifeVariation", e.LifeVariation);
    setParameter<core::f32>("TargetSize", e.TargetSize);
    setParameter<core::f32>("SizeVariation", e.SizeVariation);
    setParameter<core::s32>("SizeScaleOverLife", e.SizeScaleOverLife);
    if (e.SizeScaleOverLife == 0)
    {
        setParameter<core::f32>("SizeScale", e.SizeScale);
    }
    setParameter<core::f32>("Speed", e.Speed);
    setParameter<core::f32>("SpeedVariation", e.SpeedVariation);
    setParameter<core::s32>("SpeedScaleOverLife", e.SpeedScaleOverLife);
    if (e.SpeedScaleOverLife == 0)
    {
        setParameter<core::f32>("SpeedScale", e.SpeedScale);
    }
    setParameter("Direction", toVector(e.Direction));
    setParameter("DirectionVariation", toVector(e.DirectionVariation));
    setParameter<core::s32>("StartAngleType", e.StartAngleType);
    setParameter<core::f32>("SpinPhase", e.SpinPhase);
    setParameter<core::f32>("SpinPhaseVariation", e.SpinPhaseVariation);
    setParameter<core::s32>("SpinKeepAlignedToMotion", e.SpinKeepAlignedToMotion);
    setParameter<core::f32>("SpinTime", e.SpinTime);
    setParameter<core::f32>("SpinVariation", e.SpinVariation);
    setParameter<core::s32>("SpinScaleOverLife", e.SpinScaleOverLife);
    if (e.SpinScaleOverLife == 0)
    {
        setParameter<core::f32>("SpinScale", e.SpinScale);
    }
    setParameter("SpinPivotPoint", toVector(e.SpinPivotPoint));
    setParameter<core::s32>("SpinAxisType", e.SpinAxisType);
    setParameter("SpinAxis", toVector(e.SpinAxis));
    setParameter("SpinAxisVariation", toVector(e.SpinAxisVariation));
    setParameter<core::f32>("MotionRandom", e.MotionRandom);
    setParameter<core::f32>("MotionRandomVariation", e.MotionRandomVariation);
    setParameter<core::s32>("MotionRandomScaleOverLife", e.MotionRandomScaleOverLife);
    if (e.MotionRandomScaleOverLife == 0)
    {
        setParameter<core::f32>("MotionRandomScale", e.MotionRandomScale);
    }
    setParameter<core::s32>("TextureSubDiviseH", e.TextureColumns);
    setParameter<core::s32>("TextureSubDiviseV", e.TextureRows);
    setParameter<core::s32>("TextureSubDiviseRandomPick", e.TextureRandomPick);
    prepareRendering(static_cast<core::s32>(mostParticles()));
    m_viewRotMatrixParameter =
        static_cast<core::CMatrix4<core::f32>*>(getParticleSystemParameter("ViewRotMatrix"));
    getParticleSystem()->worldMatrix = &getAbsoluteTransformation();
}

void CFerrixNewParticleSystemSceneNode::setParticleMesh(
    const boost::intrusive_ptr<scene::CMeshBuffer>& mesh)
{
    const core::s64 most = mostParticles();
    const core::s32 covered = prepareMesh(mesh, static_cast<core::s32>(most));
    auto* maximum = static_cast<core::s32*>(getParticleSystemParameter("MaxParticles"));
    auto* variation = static_cast<core::s32*>(getParticleSystemParameter("MaxParticlesVariation"));
    if (maximum != nullptr && variation != nullptr && !isBillboard() && mesh && covered < most)
    {
        *maximum = std::min(*maximum, covered);
        *variation = covered - *maximum;
    }
}

void CFerrixNewParticleSystemSceneNode::init()
{
    if (getParticleSystem() == nullptr)
    {
        return;
    }
    const std::string id = getUID();
    const std::pair<const char*, const char*> curves[] = {
        {"_particle_size_scale", "SizeScale"},
        {"_particle_speed_scale", "SpeedScale"},
        {"_spin_scale", "SpinScale"},
        {"_motion_random_scale", "MotionRandomScale"}};
    for (const auto& [suffix, parameter] : curves)
    {
        const SAnimation* curve = getDatabase().getAnimation((id + suffix).c_str());
        auto* slot = static_cast<ps::SScaleSlot*>(getParticleSystemParameter(parameter));
        if (curve != nullptr && slot != nullptr)
        {
            slot->curve = curve;
        }
    }
    startSystem();
}

void CFerrixNewParticleSystemSceneNode::onAnimate(core::u32 timeMs)
{
    ISceneNode::onAnimate(timeMs);
    if (getParticleSystem() == nullptr || materials().empty())
    {
        return;
    }
    if (m_viewRotMatrixParameter != nullptr)
    {
        *m_viewRotMatrixParameter = cameraView();
    }
    advance(timeMs, true);
}

void CFerrixNewParticleSystemSceneNode::bindForce(particle_system::CForceSceneNode& force)
{
    force.bind(this);
}

}  // namespace ferrix::collada
