// The base of the scene-file particle nodes. Its particles live in a classic particle system
// kept as its only child: the record's birth domain, rate, life, size and motion become that
// system's emitter, and the node's first bound material its material. Record values come from
// the file: a value that is not a finite number, or a negative one, counts as 0, and a domain
// block that leaves the file gives a point emitter and a log line.
#include "ferrix/collada/IParticleSystemSceneNode.h"

#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/collada/particle_system/CForceSceneNode.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/res/File.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/video/CMaterial.h"
#include "scene/CParticleSystemSceneNode.h"

#include <algorithm>
#include <cmath>

namespace ferrix::collada
{

namespace
{

/// Particles per second, or milliseconds of life, past which a record is taken as broken.
constexpr core::f32 MAX_RECORD_VALUE = 1.0e6f;

/// value when it is a finite number from 0 to MAX_RECORD_VALUE; else 0 or the bound.
core::f32 sane(core::f32 value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0f, MAX_RECORD_VALUE) : 0.0f;
}

/// The domain floats of emitter type type that the system reads.
core::u32 domainCount(core::u32 type)
{
    return type == 0 ? 3 : type == 1 ? 1 : type == 2 ? 2 : 0;
}

}  // namespace

core::vector3df SParticleAxes::prepare(const core::f32 (&axis)[3])
{
    core::vector3df v(axis[0], axis[1], axis[2]);
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) ||
        v.getLengthSQ() == 0.0f)
    {
        return core::vector3df(0, 0, 0);
    }
    return v.normalize() * 0.5f;
}

IParticleSystemSceneNode::IParticleSystemSceneNode(const CColladaDatabase& database,
                                                   const char* uid,
                                                   const vector<pointer<char>>* forces,
                                                   CRootSceneNode* root)
    : scene::ISceneNode(-1),
      m_database(database),
      m_uid(uid != nullptr ? uid : ""),
      m_forceReferences(forces),
      m_root(root)
{
    if (root != nullptr)
    {
        root->addParticleSystem(this);
    }
    setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
}

IParticleSystemSceneNode::~IParticleSystemSceneNode()
{
    if (m_root != nullptr)
    {
        m_root->removeParticleSystem(this);
    }
}

// ---- Configuration ----

void IParticleSystemSceneNode::createSystem(video::IVideoDriver*, bool sprites,
                                            const SEmission& emission)
{
    if (m_system)
    {
        os::Printer::log("particle system: already initialised", m_uid, ELL_WARNING);
        return;
    }
    m_sprites = sprites;
    m_system = adopt(new (memory::EMH_DEFAULT) scene::CParticleSystemSceneNode(
        false, -1, core::vector3df(0, 0, 0), core::vector3df(0, 0, 0), core::vector3df(1, 1, 1)));
    m_system->setName(m_uid);
    addChild(m_system.get());
    const core::f32 size = sane(emission.Size);
    m_system->setParticleSize({size, size});

    const auto rate = static_cast<core::u32>(std::lround(sane(emission.BirthRate)));
    const core::f32 life = sane(emission.Life);
    const core::f32 variation = std::min(sane(emission.LifeVariation), life);
    const auto lifeMinMs = static_cast<core::u32>(std::lround(sane((life - variation) * 1000)));
    const auto lifeMaxMs = static_cast<core::u32>(std::lround(sane((life + variation) * 1000)));
    core::vector3df direction = emission.Direction;
    if (!std::isfinite(direction.x) || !std::isfinite(direction.y) || !std::isfinite(direction.z) ||
        direction.getLengthSQ() == 0.0f)
    {
        direction = core::vector3df(0, 0, 0);
    }
    else
    {
        // Classic particles move by their vector every millisecond.
        direction = direction.normalize() * (sane(emission.Speed) / 1000.0f);
    }
    const auto spread =
        static_cast<core::s32>(std::lround(std::min(sane(emission.Spread), 180.0f)));
    const video::SColor white(255, 255, 255, 255);

    const core::u32 count = domainCount(emission.EmitterType);
    const res::File* file = m_database.getFile();
    const auto* domain = count == 0 || file == nullptr
                             ? nullptr
                             : static_cast<const core::f32*>(file->resolve(
                                   emission.Domain.Word, count * sizeof(core::f32), 4));
    if (count != 0 && domain == nullptr)
    {
        os::Printer::log("particle system: birth domain outside the file, emitting from a point",
                         m_uid, ELL_WARNING);
    }
    boost::intrusive_ptr<scene::IParticleEmitter> emitter;
    if (domain != nullptr && emission.EmitterType == 0)
    {
        const core::vector3df half(sane(domain[0]) / 2, sane(domain[2]) / 2, sane(domain[1]) / 2);
        emitter = m_system->createBoxEmitter(core::aabbox3df(-half, half), direction, rate, rate,
                                             white, white, lifeMinMs, lifeMaxMs, spread);
    }
    else if (domain != nullptr && emission.EmitterType == 1)
    {
        // The classic sphere offsets all three axes alike, up to its radius times the root of
        // 3: the record's radius is the farthest a particle may be born.
        emitter = m_system->createSphereEmitter(core::vector3df(0, 0, 0),
                                                sane(domain[0]) / std::sqrt(3.0f), direction, rate,
                                                rate, white, white, lifeMinMs, lifeMaxMs, spread);
    }
    else if (domain != nullptr && emission.EmitterType == 2)
    {
        emitter = m_system->createCylinderEmitter(
            core::vector3df(0, 0, 0), sane(domain[0]), core::vector3df(0, 1, 0), sane(domain[1]),
            false, direction, rate, rate, white, white, lifeMinMs, lifeMaxMs, spread);
    }
    else
    {
        // A sphere of radius 0 rather than the classic point emitter, which bears at most one
        // particle a tick whatever the rate.
        emitter = m_system->createSphereEmitter(core::vector3df(0, 0, 0), 0.0f, direction, rate,
                                                rate, white, white, lifeMinMs, lifeMaxMs, spread);
    }
    m_system->setEmitter(emitter.get());
}

void IParticleSystemSceneNode::setParticleMesh(const boost::intrusive_ptr<scene::CMeshBuffer>& mesh)
{
    m_particleMesh = mesh;
}

void IParticleSystemSceneNode::addMaterial(const boost::intrusive_ptr<video::CMaterial>& material)
{
    if (material)
    {
        m_materials.push_back(material);
    }
}

void IParticleSystemSceneNode::init()
{
    if (!m_system)
    {
        return;
    }
    if (m_materials.empty())
    {
        os::Printer::log("particle system: no material bound, particles are not drawn", m_uid,
                         ELL_WARNING);
        m_system->setVisible(false);
        return;
    }
    m_system->getMaterial(0) = m_materials.front();
}

void IParticleSystemSceneNode::attach(scene::ISceneNode* root)
{
    const res::File* file = m_database.getFile();
    if (root == nullptr || file == nullptr || m_forceReferences == nullptr)
    {
        return;
    }
    for (core::u32 i = 0; i < m_forceReferences->Count; ++i)
    {
        const pointer<char>* reference = file->at(*m_forceReferences, i);
        const char* id = reference != nullptr ? file->getString(*reference) : nullptr;
        scene::ISceneNode* holder =
            id != nullptr && id[0] != '\0' ? root->getSceneNodeFromUID(id + 1) : nullptr;
        if (holder == nullptr)
        {
            os::Printer::logf(ELL_WARNING, "particle system %s: force holder %s not found", m_uid,
                              id != nullptr ? id : "(outside the file)");
            continue;
        }
        for (scene::ISceneNode& child : holder->getChildren())
        {
            if (child.getType() == particle_system::ESNT_COLLADA_FORCE)
            {
                m_forces.emplace_back(static_cast<particle_system::CForceSceneNode*>(&child));
            }
        }
    }
}

// ---- Queries ----

core::s32 IParticleSystemSceneNode::getParticleCount() const
{
    return m_system ? static_cast<core::s32>(m_system->getNumberOfParticles()) : 0;
}

const core::aabbox3df& IParticleSystemSceneNode::getBoundingBox() const
{
    return m_system ? m_system->getBoundingBox() : m_emptyBox;
}

boost::intrusive_ptr<video::CMaterial> IParticleSystemSceneNode::getMaterial(core::u32 index) const
{
    return index < m_materials.size() ? m_materials[index] : nullptr;
}

}  // namespace ferrix::collada
