// The base of the scene-file particle nodes: identity, bound materials and the forces the
// node's instance names. Record blocks come from the file: one that leaves it is logged and
// not read.
#include "ferrix/collada/IParticleSystemSceneNode.h"

#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/collada/particle_system/CForceSceneNode.h"
#include "ferrix/os/Printer.h"
#include "ferrix/res/File.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/video/CMaterial.h"

#include <algorithm>
#include <cmath>

namespace ferrix::collada
{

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
    for (particle_system::CForceSceneNode* force : m_boundForces)
    {
        force->forgetSystem(this);
    }
    if (m_root != nullptr)
    {
        m_root->removeParticleSystem(this);
    }
}

void IParticleSystemSceneNode::addMaterial(const boost::intrusive_ptr<video::CMaterial>& material)
{
    if (material)
    {
        m_materials.push_back(material);
    }
}

void IParticleSystemSceneNode::setMeshReference(
    const boost::intrusive_ptr<scene::CMeshBuffer>& mesh)
{
    m_particleMesh = mesh;
}

const core::f32* IParticleSystemSceneNode::recordFloats(pointer<core::f32> p, core::u32 count,
                                                        const char* what) const
{
    const res::File* file = m_database.getFile();
    const auto* values =
        file != nullptr
            ? static_cast<const core::f32*>(file->resolve(p.Word, count * sizeof(core::f32), 4))
            : nullptr;
    if (values == nullptr)
    {
        os::Printer::logf(ELL_WARNING, "%s: particle system %s: %s outside the file, not read",
                          file != nullptr ? file->getName().c_str() : "(no file)", m_uid, what);
    }
    return values;
}

void IParticleSystemSceneNode::attach(scene::ISceneNode* root)
{
    const res::File* file = m_database.getFile();
    if (root == nullptr || file == nullptr || m_forceReferences == nullptr)
    {
        return;
    }
    // The count bounds the loop only once its references lie in the file.
    if (!file->fits(*m_forceReferences))
    {
        os::Printer::logf(ELL_WARNING, "particle system %s: %u force references run past %s", m_uid,
                          m_forceReferences->Count, file->getName().c_str());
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
                bindForce(static_cast<particle_system::CForceSceneNode&>(child));
            }
        }
    }
}

void IParticleSystemSceneNode::forgetForce(const particle_system::CForceSceneNode& force)
{
    const auto found = std::find(m_boundForces.begin(), m_boundForces.end(), &force);
    if (found != m_boundForces.end())
    {
        m_boundForces.erase(found);
    }
}

boost::intrusive_ptr<video::CMaterial> IParticleSystemSceneNode::getMaterial(core::u32 index) const
{
    return index < m_materials.size() ? m_materials[index] : nullptr;
}

}  // namespace ferrix::collada
