// Classic particle system node: the tick, the emitter and affector lists and cloning. Drawing
// is in CParticleSystemSceneNode_render.cpp, attributes in CParticleSystemSceneNode_attributes.
#include "scene/CParticleSystemSceneNode.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Timer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ESceneNodeRenderPass.h"
#include "ferrix/scene/IAnimatedMeshSceneNode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ferrix::scene
{

const char* const ParticleEmitterTypeNames[] = {"Point", "AnimatedMesh", "Box",    "Cylinder",
                                                "Mesh",  "Ring",         "Sphere", nullptr};
const char* const ParticleAffectorTypeNames[] = {"None",   "Attract", "FadeOut", "Gravity",
                                                 "Rotate", "Size",    "Spin",    nullptr};

namespace
{

/// The rotation and scale of m applied to v, without the translation.
core::vector3df rotateOnly(const core::matrix4& m, const core::vector3df& v)
{
    return core::vector3df(v.x * m[0] + v.y * m[4] + v.z * m[8],
                           v.x * m[1] + v.y * m[5] + v.z * m[9],
                           v.x * m[2] + v.y * m[6] + v.z * m[10]);
}

}  // namespace

CParticleSystemSceneNode::CParticleSystemSceneNode(bool, core::s32 id,
                                                   const core::vector3df& position,
                                                   const core::vector3df& rotation,
                                                   const core::vector3df& scale)
    : IParticleSystemSceneNode(id, position, core::quaternion(rotation), scale)
{
}

CParticleSystemSceneNode::~CParticleSystemSceneNode() = default;

// ---- Emitter and affectors ----

void CParticleSystemSceneNode::setParticleSize(const core::dimension2d<core::f32>& size)
{
    ParticleSize = size;
}

void CParticleSystemSceneNode::setParticlesAreGlobal(bool global)
{
    ParticlesAreGlobal = global;
}

void CParticleSystemSceneNode::setEmitter(IParticleEmitter* emitter)
{
    Emitter = emitter;
}

void CParticleSystemSceneNode::addAffector(IParticleAffector* affector)
{
    if (affector != nullptr)
    {
        AffectorList.emplace_back(affector);
    }
}

void CParticleSystemSceneNode::removeAllAffectors()
{
    AffectorList.clear();
}

// ---- Tick ----

void CParticleSystemSceneNode::onAnimate(core::u32 timeMs)
{
    ISceneNode::onAnimate(timeMs);
    if (!os::Timer::isStopped())
    {
        doParticleSystem(os::Timer::getTime());
    }
}

void CParticleSystemSceneNode::doParticleSystem(core::u32 now)
{
    if (LastEmitTime == 0)
    {
        LastEmitTime = now;
        return;
    }
    const core::u32 elapsedMs = now - LastEmitTime;
    LastEmitTime = now;

    if (Emitter && isTrulyVisible() && Emitter->getMaxParticlesPerSecond() != 0)
    {
        addNewParticles(now, elapsedMs);
    }
    if (Particles.empty())
    {
        return;
    }
    const auto count = static_cast<core::u32>(Particles.size());
    for (const boost::intrusive_ptr<IParticleAffector>& affector : AffectorList)
    {
        affector->affect(now, Particles.data(), count);
    }
    moveAndBox(now, elapsedMs);
}

void CParticleSystemSceneNode::addNewParticles(core::u32 now, core::u32 elapsedMs)
{
    SParticle* fresh = nullptr;
    const core::s32 made = Emitter->emitt(now, elapsedMs, fresh);
    if (made <= 0 || fresh == nullptr)
    {
        return;
    }
    const std::size_t old = Particles.size();
    const std::size_t room = MaxParticleCount - old;
    const std::size_t taken = std::min(static_cast<std::size_t>(made), room);
    Particles.insert(Particles.end(), fresh, fresh + taken);

    const core::matrix4& m = getAbsoluteTransformation();
    const core::vector3df translation(m[12], m[13], m[14]);
    for (std::size_t i = old; i < Particles.size(); ++i)
    {
        SParticle& p = Particles[i];
        p.startVector = rotateOnly(m, p.startVector);
        if (ParticlesAreGlobal)
        {
            p.position = rotateOnly(m, p.position) + translation;
        }
    }
}

void CParticleSystemSceneNode::moveAndBox(core::u32 now, core::u32 elapsedMs)
{
    const core::matrix4& m = getAbsoluteTransformation();
    BoundingBox.reset(ParticlesAreGlobal ? core::vector3df(m[12], m[13], m[14])
                                         : core::vector3df(0.0f, 0.0f, 0.0f));
    const auto step = static_cast<core::f32>(elapsedMs);
    // One pass that keeps the survivors in order, like removing each expired particle in turn.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < Particles.size(); ++i)
    {
        SParticle& p = Particles[i];
        if (now > p.endTime)
        {
            continue;
        }
        p.position += p.vector * step;
        BoundingBox.addInternalPoint(p.position);
        if (kept != i)
        {
            Particles[kept] = p;
        }
        ++kept;
    }
    Particles.resize(kept);

    const core::f32 margin = std::max(ParticleSize.width, ParticleSize.height) * 0.5f;
    BoundingBox.minEdge -= core::vector3df(margin, margin, margin);
    BoundingBox.maxEdge += core::vector3df(margin, margin, margin);
    if (!ParticlesAreGlobal)
    {
        return;
    }
    // Back into node space through the inverse; a singular transformation collapses the box.
    core::matrix4 inverse(core::matrix4::EM4CONST_NOTHING);
    if (m.getDefinitelyIdentityMatrix())
    {
        inverse = m;
    }
    else if (!m.getInverse(inverse))
    {
        std::memset(inverse.pointer(), 0, sizeof(core::f32) * 16);
    }
    const core::aabbox3df world = BoundingBox;
    for (core::u32 i = 0; i < 3; ++i)
    {
        core::f32 low = inverse[12 + i];
        core::f32 high = inverse[12 + i];
        for (core::u32 j = 0; j < 3; ++j)
        {
            const core::f32 a = inverse[4 * j + i] * (&world.minEdge.x)[j];
            const core::f32 b = inverse[4 * j + i] * (&world.maxEdge.x)[j];
            low += std::min(a, b);
            high += std::max(a, b);
        }
        (&BoundingBox.minEdge.x)[i] = low;
        (&BoundingBox.maxEdge.x)[i] = high;
    }
}

// ---- Create operations ----

boost::intrusive_ptr<IParticleAnimatedMeshSceneNodeEmitter>
CParticleSystemSceneNode::createAnimatedMeshSceneNodeEmitter(
    IAnimatedMeshSceneNode* node, bool useNormalDirection, const core::vector3df& direction,
    core::f32 normalDirectionModifier, core::s32 mbNumber, bool everyMeshVertex,
    core::u32 minPerSecond, core::u32 maxPerSecond, const video::SColor& minColor,
    const video::SColor& maxColor, core::u32 lifeMin, core::u32 lifeMax, core::s32 maxAngle)
{
    return createParticleAnimatedMeshSceneNodeEmitter(
        node, useNormalDirection, direction, normalDirectionModifier, mbNumber, everyMeshVertex,
        minPerSecond, maxPerSecond, minColor, maxColor, lifeMin, lifeMax, maxAngle);
}

boost::intrusive_ptr<IParticleBoxEmitter> CParticleSystemSceneNode::createBoxEmitter(
    const core::aabbox3df& box, const core::vector3df& direction, core::u32 minPerSecond,
    core::u32 maxPerSecond, const video::SColor& minColor, const video::SColor& maxColor,
    core::u32 lifeMin, core::u32 lifeMax, core::s32 maxAngle)
{
    return createParticleBoxEmitter(box, direction, minPerSecond, maxPerSecond, minColor, maxColor,
                                    lifeMin, lifeMax, maxAngle);
}

boost::intrusive_ptr<IParticleCylinderEmitter> CParticleSystemSceneNode::createCylinderEmitter(
    const core::vector3df& center, core::f32 radius, const core::vector3df& normal,
    core::f32 length, bool outlineOnly, const core::vector3df& direction, core::u32 minPerSecond,
    core::u32 maxPerSecond, const video::SColor& minColor, const video::SColor& maxColor,
    core::u32 lifeMin, core::u32 lifeMax, core::s32 maxAngle)
{
    return createParticleCylinderEmitter(center, radius, normal, length, outlineOnly, direction,
                                         minPerSecond, maxPerSecond, minColor, maxColor, lifeMin,
                                         lifeMax, maxAngle);
}

boost::intrusive_ptr<IParticleMeshEmitter> CParticleSystemSceneNode::createMeshEmitter(
    const boost::intrusive_ptr<const IMesh>& mesh, bool useNormalDirection,
    const core::vector3df& direction, core::f32 normalDirectionModifier, core::s32 mbNumber,
    bool everyMeshVertex, core::u32 minPerSecond, core::u32 maxPerSecond,
    const video::SColor& minColor, const video::SColor& maxColor, core::u32 lifeMin,
    core::u32 lifeMax, core::s32 maxAngle)
{
    return createParticleMeshEmitter(mesh, useNormalDirection, direction, normalDirectionModifier,
                                     mbNumber, everyMeshVertex, minPerSecond, maxPerSecond,
                                     minColor, maxColor, lifeMin, lifeMax, maxAngle);
}

boost::intrusive_ptr<IParticleEmitter> CParticleSystemSceneNode::createPointEmitter(
    const core::vector3df& direction, core::u32 minPerSecond, core::u32 maxPerSecond,
    const video::SColor& minColor, const video::SColor& maxColor, core::u32 lifeMin,
    core::u32 lifeMax, core::s32 maxAngle)
{
    return createParticlePointEmitter(direction, minPerSecond, maxPerSecond, minColor, maxColor,
                                      lifeMin, lifeMax, maxAngle);
}

boost::intrusive_ptr<IParticleRingEmitter> CParticleSystemSceneNode::createRingEmitter(
    const core::vector3df& center, core::f32 radius, core::f32 ringThickness,
    const core::vector3df& direction, core::u32 minPerSecond, core::u32 maxPerSecond,
    const video::SColor& minColor, const video::SColor& maxColor, core::u32 lifeMin,
    core::u32 lifeMax, core::s32 maxAngle)
{
    return createParticleRingEmitter(center, radius, ringThickness, direction, minPerSecond,
                                     maxPerSecond, minColor, maxColor, lifeMin, lifeMax, maxAngle);
}

boost::intrusive_ptr<IParticleSphereEmitter> CParticleSystemSceneNode::createSphereEmitter(
    const core::vector3df& center, core::f32 radius, const core::vector3df& direction,
    core::u32 minPerSecond, core::u32 maxPerSecond, const video::SColor& minColor,
    const video::SColor& maxColor, core::u32 lifeMin, core::u32 lifeMax, core::s32 maxAngle)
{
    return createParticleSphereEmitter(center, radius, direction, minPerSecond, maxPerSecond,
                                       minColor, maxColor, lifeMin, lifeMax, maxAngle);
}

boost::intrusive_ptr<IParticleAttractionAffector>
CParticleSystemSceneNode::createAttractionAffector(const core::vector3df& point, core::f32 speed,
                                                   bool attract, bool affectX, bool affectY,
                                                   bool affectZ)
{
    return createParticleAttractionAffector(point, speed, attract, affectX, affectY, affectZ);
}

boost::intrusive_ptr<IParticleFadeOutAffector>
CParticleSystemSceneNode::createFadeOutParticleAffector(const video::SColor& targetColor,
                                                        core::u32 fadeOutTimeMs)
{
    return createParticleFadeOutAffector(targetColor, fadeOutTimeMs);
}

boost::intrusive_ptr<IParticleGravityAffector> CParticleSystemSceneNode::createGravityAffector(
    const core::vector3df& gravity, core::u32 timeForceLostMs)
{
    return createParticleGravityAffector(gravity, timeForceLostMs);
}

boost::intrusive_ptr<IParticleRotationAffector> CParticleSystemSceneNode::createRotationAffector(
    const core::vector3df& speed, const core::vector3df& pivotPoint)
{
    return createParticleRotationAffector(speed, pivotPoint);
}

boost::intrusive_ptr<IParticleSizeAffector> CParticleSystemSceneNode::createSizeAffector(
    core::f32 targetSize, core::f32 variationPercent, core::u32 growForTimeMs,
    core::u32 fadeForTimeMs)
{
    return createParticleSizeAffector(targetSize, variationPercent, growForTimeMs, fadeForTimeMs);
}

boost::intrusive_ptr<IParticleSpinAffector> CParticleSystemSceneNode::createSpinAffector(
    core::u32 spinTimeMs, core::f32 variationPercent)
{
    return createParticleSpinAffector(spinTimeMs, variationPercent);
}

// ---- Node ----

E_SCENE_NODE_TYPE CParticleSystemSceneNode::getType() const
{
    return static_cast<E_SCENE_NODE_TYPE>(makeSceneNodeTypeCode('p', 't', 'c', 'l'));
}

boost::intrusive_ptr<video::CMaterial> CParticleSystemSceneNode::getMaterial(core::u32) const
{
    return Material;
}

boost::intrusive_ptr<video::CMaterial>& CParticleSystemSceneNode::getMaterial(core::u32)
{
    return Material;
}

boost::intrusive_ptr<ISceneNode> CParticleSystemSceneNode::clone()
{
    // The rotation goes through Euler angles brought into 0 to 360 degrees.
    core::vector3df euler;
    getRotation().toEuler(euler);
    core::f32* angle = &euler.x;
    for (core::u32 k = 0; k < 3; ++k)
    {
        core::f32 degrees = angle[k] * 57.29577951f;
        if (degrees < 0.0f)
        {
            degrees += 360.0f;
        }
        angle[k] = degrees * 0.017453292f;
    }
    const auto copy = adopt(new (memory::EMH_DEFAULT) CParticleSystemSceneNode(
        false, getID(), getPosition(), euler, getScale()));
    copy->cloneMembers(this);
    if (Material)
    {
        copy->Material = Material->clone(nullptr);
    }
    copy->AffectorList = AffectorList;
    copy->ParticleSize = ParticleSize;
    copy->LastEmitTime = LastEmitTime;
    copy->ParticlesAreGlobal = ParticlesAreGlobal;
    copy->Emitter = cloneEmitter(*copy);
    return copy;
}

boost::intrusive_ptr<IParticleEmitter> CParticleSystemSceneNode::cloneEmitter(
    CParticleSystemSceneNode& copy) const
{
    IParticleEmitter* e = Emitter.get();
    if (e == nullptr)
    {
        return nullptr;
    }
    const core::vector3df& d = e->getDirection();
    const core::u32 low = e->getMinParticlesPerSecond();
    const core::u32 high = e->getMaxParticlesPerSecond();
    const video::SColor& c0 = e->getMinStartColor();
    const video::SColor& c1 = e->getMaxStartColor();
    const core::u32 l0 = e->getMinLifeTime();
    const core::u32 l1 = e->getMaxLifeTime();
    const core::s32 a = e->getMaxAngleDegrees();
    switch (e->getType())
    {
        case EPET_POINT:
            return createParticlePointEmitter(d, low, high, c0, c1, l0, l1, a);
        case EPET_BOX:
            return createParticleBoxEmitter(static_cast<IParticleBoxEmitter*>(e)->getBox(), d, low,
                                            high, c0, c1, l0, l1, a);
        case EPET_CYLINDER:
        {
            const auto* c = static_cast<IParticleCylinderEmitter*>(e);
            return createParticleCylinderEmitter(c->getCenter(), c->getRadius(), c->getNormal(),
                                                 c->getLength(), c->getOutlineOnly(), d, low, high,
                                                 c0, c1, l0, l1, a);
        }
        case EPET_RING:
        {
            const auto* r = static_cast<IParticleRingEmitter*>(e);
            return createParticleRingEmitter(r->getCenter(), r->getRadius(), r->getRingThickness(),
                                             d, low, high, c0, c1, l0, l1, a);
        }
        case EPET_SPHERE:
        {
            const auto* s = static_cast<IParticleSphereEmitter*>(e);
            return createParticleSphereEmitter(s->getCenter(), s->getRadius(), d, low, high, c0, c1,
                                               l0, l1, a);
        }
        case EPET_MESH:
        {
            const auto* m = static_cast<IParticleMeshEmitter*>(e);
            return createParticleMeshEmitter(m->getMesh(), m->isUsingNormalDirection(), d,
                                             m->getNormalDirectionModifier(), m->getMBNumber(),
                                             m->getEveryMeshVertex(), low, high, c0, c1, l0, l1, a);
        }
        case EPET_ANIMATED_MESH:
        {
            const auto* m = static_cast<IParticleAnimatedMeshSceneNodeEmitter*>(e);
            IAnimatedMeshSceneNode* source = m->getAnimatedMeshSceneNode();
            copy.m_emitterNode = source != nullptr ? source->clone() : nullptr;
            return createParticleAnimatedMeshSceneNodeEmitter(
                dynamic_cast<IAnimatedMeshSceneNode*>(copy.m_emitterNode.get()),
                m->isUsingNormalDirection(), d, m->getNormalDirectionModifier(), m->getMBNumber(),
                m->getEveryMeshVertex(), low, high, c0, c1, l0, l1, a);
        }
        default:
            return nullptr;
    }
}

}  // namespace ferrix::scene
