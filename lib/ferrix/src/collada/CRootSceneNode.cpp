#include "ferrix/collada/CRootSceneNode.h"

#include "ferrix/collada/CCameraSceneNode.h"
#include "ferrix/collada/CColladaFactory.h"
#include "ferrix/collada/CLightSceneNode.h"
#include "ferrix/collada/CMorphingMesh.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/IParticleSystemSceneNode.h"
#include "ferrix/collada/ISkinnedMesh.h"
#include "ferrix/collada/SCollada.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/CLightSceneNode.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace ferrix::collada
{

CRootSceneNode::CRootSceneNode(const CColladaDatabase& database) : CSceneNode(database, nullptr)
{
    setAutomaticCulling(scene::EAC_OFF);
}

CRootSceneNode::~CRootSceneNode()
{
    // The children go first: they may still look their materials and lights up here.
    removeAll();
    for (CMorphingMesh* mesh : m_morphingMeshes)
    {
        mesh->forgetRoot();
    }
}

const char* CRootSceneNode::getUID() const
{
    const CResFile* file = getDatabase().getResFile();
    return file != nullptr ? file->getName() : "";
}

boost::intrusive_ptr<video::CMaterial> CRootSceneNode::getMaterial(core::u32 index) const
{
    return index < m_materials.size() ? m_materials[index].Material : nullptr;
}

boost::intrusive_ptr<video::CMaterial> CRootSceneNode::hasMaterial(const char* id) const
{
    for (const SCachedMaterial& cached : m_materials)
    {
        const char* recordId = cached.Database.getString(cached.Record->Id);
        if (id != nullptr && recordId != nullptr && std::strcmp(recordId, id) == 0)
        {
            return cached.Material;
        }
    }
    return nullptr;
}

boost::intrusive_ptr<video::CMaterial> CRootSceneNode::addMaterial(const SMaterial* record,
                                                                   video::IVideoDriver* driver)
{
    return addMaterial(getDatabase(), record, driver);
}

boost::intrusive_ptr<video::CMaterial> CRootSceneNode::addMaterial(const CColladaDatabase& database,
                                                                   const SMaterial* record,
                                                                   video::IVideoDriver* driver)
{
    boost::intrusive_ptr<video::CMaterial> material =
        database.constructMaterial(driver, record, this);
    if (material)
    {
        m_materials.push_back({database, record, material});
    }
    return material;
}

boost::intrusive_ptr<video::CMaterial> CRootSceneNode::getMaterial(const SMaterial* record,
                                                                   video::IVideoDriver* driver)
{
    return getMaterial(getDatabase(), record, driver);
}

boost::intrusive_ptr<video::CMaterial> CRootSceneNode::getMaterial(const CColladaDatabase& database,
                                                                   const SMaterial* record,
                                                                   video::IVideoDriver* driver)
{
    if (record == nullptr)
    {
        return nullptr;
    }
    // Records are told apart by address, so equal ids in two files stay two materials.
    for (const SCachedMaterial& cached : m_materials)
    {
        if (cached.Record == record)
        {
            return cached.Material;
        }
    }
    return driver != nullptr ? addMaterial(database, record, driver) : nullptr;
}

boost::intrusive_ptr<video::CMaterial> CRootSceneNode::getMaterial(const char* id,
                                                                   video::IVideoDriver* driver)
{
    boost::intrusive_ptr<video::CMaterial> material = hasMaterial(id);
    if (material || driver == nullptr)
    {
        return material;
    }
    unsigned int mask = CColladaDatabase::EFM_MATERIALS;
    const auto* record = static_cast<const SMaterial*>(getDatabase().find(id, mask));
    return record != nullptr ? addMaterial(record, driver) : nullptr;
}

CLightSceneNode* CRootSceneNode::getLight(const char* name) const
{
    for (CLightSceneNode* light : m_lights)
    {
        if (name != nullptr && std::strcmp(light->getUID(), name) == 0)
        {
            return light;
        }
    }
    return nullptr;
}

void CRootSceneNode::attachSkin(ISkinnedMesh* skin)
{
    if (skin == nullptr)
    {
        return;
    }
    if (m_postLoaded)
    {
        skin->attach(this);
        return;
    }
    m_pendingSkins.emplace_back(skin);
}

void CRootSceneNode::removeMorphingMesh(CMorphingMesh* mesh)
{
    const auto found = std::find(m_morphingMeshes.begin(), m_morphingMeshes.end(), mesh);
    if (found != m_morphingMeshes.end())
    {
        m_morphingMeshes.erase(found);
    }
}

CMorphingMesh* CRootSceneNode::getMorphingMesh(const char* name) const
{
    for (CMorphingMesh* mesh : m_morphingMeshes)
    {
        if (name != nullptr && std::strcmp(mesh->getId(), name) == 0)
        {
            return mesh;
        }
    }
    return nullptr;
}

void CRootSceneNode::removeParticleSystem(IParticleSystemSceneNode* system)
{
    const auto found = std::find(m_particleSystems.begin(), m_particleSystems.end(), system);
    if (found != m_particleSystems.end())
    {
        m_particleSystems.erase(found);
    }
}

IParticleSystemSceneNode* CRootSceneNode::getParticleSystem(const char* name) const
{
    for (IParticleSystemSceneNode* system : m_particleSystems)
    {
        if (name != nullptr && strcasecmp(system->getUID(), name) == 0)
        {
            return system;
        }
    }
    return nullptr;
}

void CRootSceneNode::onPostLoad()
{
    for (const boost::intrusive_ptr<ISkinnedMesh>& skin : m_pendingSkins)
    {
        skin->attach(this);
    }
    m_pendingSkins.clear();
    for (CCameraSceneNode* camera : m_cameras)
    {
        const char* url = camera->getTargetURL();
        if (url[0] != '\0')
        {
            camera->setTargetNode(getSceneNodeFromUID(url + 1));
        }
    }
    for (IParticleSystemSceneNode* system : m_particleSystems)
    {
        system->attach(this);
    }
    updateAbsolutePosition(true);
    computeBoundingBox();
    setFlag(scene::ESNF_BOUNDING_BOX_DIRTY, true);
    m_postLoaded = true;
}

void CRootSceneNode::addURLToResolve(video::CMaterial* material, core::u16 parameter,
                                     core::u32 element, const char* url)
{
    if (material != nullptr && url != nullptr)
    {
        m_pendingURLs.push_back({material, nullptr, parameter, element, url});
    }
}

void CRootSceneNode::addURLToResolve(video::CMaterialRenderer* renderer, core::u16 parameter,
                                     core::u32 element, const char* url)
{
    if (renderer != nullptr && url != nullptr)
    {
        m_pendingURLs.push_back({nullptr, renderer, parameter, element, url});
    }
}

void CRootSceneNode::resolveURLs()
{
    CColladaFactory* factory = getDatabase().getFactory();
    for (SPendingURL& pending : m_pendingURLs)
    {
        scene::ISceneNode* light =
            pending.Url[0] == '#' ? getLight(pending.Url.c_str() + 1) : nullptr;
        if (light == nullptr && factory != nullptr)
        {
            light = pending.Material
                        ? factory->getExternalLightSceneNode(getDatabase(), pending.Material.get(),
                                                             pending.Parameter, pending.Element,
                                                             pending.Url.c_str())
                        : factory->getExternalLightSceneNode(getDatabase(), pending.Renderer.get(),
                                                             pending.Parameter, pending.Element,
                                                             pending.Url.c_str());
        }
        // Only nodes of the light type carry a light, whatever a game factory returns.
        const boost::intrusive_ptr<video::CLight> value =
            light != nullptr && light->getType() == scene::ESNT_LIGHT
                ? static_cast<scene::CLightSceneNode*>(light)->getLight()
                : nullptr;
        const bool set =
            value &&
            (pending.Material
                 ? pending.Material->setParameter(pending.Parameter, pending.Element, value)
                 : pending.Renderer->setParameter(pending.Parameter, pending.Element, value));
        if (!set)
        {
            os::Printer::log("failed to resolve light parameter", pending.Url.c_str(), ELL_ERROR);
        }
    }
    m_pendingURLs.clear();
}

}  // namespace ferrix::collada
