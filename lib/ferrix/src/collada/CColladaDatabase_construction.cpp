#include "CKeepLoaded.h"
#include "collada/checkSceneFile.h"
#include "collada/findRecord.h"
#include "ferrix/IDevice.h"
#include "ferrix/collada/CCameraSceneNode.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CColladaFactory.h"
#include "ferrix/collada/CLightSceneNode.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/collada/CSceneNodeAnimator.h"
#include "ferrix/collada/IMesh.h"
#include "ferrix/collada/SSkin.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/os/Printer.h"
#include "ferrix/res/File.h"
#include "ferrix/video/IVideoDriver.h"

#include <cstring>

// The walk over a file's visual scenes. Every object comes from the factory; a record that an
// instance names but the file lacks, or an object the factory does not make, is skipped with a
// log line naming the file and the instance, and the walk goes on.

namespace ferrix::collada
{

namespace
{

/// Hands the creator's reference of child to parent.
void attachChild(scene::ISceneNode* parent, const boost::intrusive_ptr<scene::ISceneNode>& child)
{
    if (child)
    {
        parent->addChild(child.get());
    }
}

/// The scene file called name from the manager (loaded when needed), or null.
CResFile* loadByName(const char* name)
{
    CResFileManager* manager = CResFileManager::Inst;
    return manager != nullptr ? manager->load(name, false) : nullptr;
}

}  // namespace

// ---- Scenes ----

boost::intrusive_ptr<CRootSceneNode> CColladaDatabase::constructScene(video::IVideoDriver* driver,
                                                                      const char* file,
                                                                      CColladaFactory* factory)
{
    return constructScene(driver, file, false, factory);
}

boost::intrusive_ptr<CRootSceneNode> CColladaDatabase::constructScene(video::IVideoDriver* driver,
                                                                      const char* file,
                                                                      bool withAnimator,
                                                                      CColladaFactory* factory)
{
    CResFile* loaded = loadByName(file);
    if (loaded == nullptr)
    {
        return nullptr;
    }
    const CKeepLoaded keep;
    const CColladaDatabase database(loaded, factory != nullptr ? factory : &DefaultFactory);
    boost::intrusive_ptr<CRootSceneNode> scene = database.constructScene(driver);
    if (scene && withAnimator)
    {
        scene->addAnimator(database.constructAnimator().get());
    }
    return scene;
}

boost::intrusive_ptr<CSceneNodeAnimator> CColladaDatabase::constructAnimator(
    const char* file, CColladaFactory* factory)
{
    CResFile* loaded = loadByName(file);
    if (loaded == nullptr)
    {
        return nullptr;
    }
    const CKeepLoaded keep;
    return CColladaDatabase(loaded, factory != nullptr ? factory : &DefaultFactory)
        .constructAnimator();
}

boost::intrusive_ptr<CRootSceneNode> CColladaDatabase::constructScene(
    video::IVideoDriver* driver) const
{
    const SCollada* root = getRoot();
    if (root == nullptr)
    {
        return nullptr;
    }
    boost::intrusive_ptr<CRootSceneNode> scene = m_factory->createScene(*this);
    for (core::u32 i = 0; scene && i < root->Scene.Count; ++i)
    {
        const SInstance* entry = getFile()->at(root->Scene, i);
        if (entry == nullptr || entry->Kind != EIK_VISUAL_SCENE)
        {
            continue;
        }
        const auto* instance = getFile()->get(pointer<SInstanceRecord>{entry->Record.Word});
        const char* id = instance != nullptr ? urlTarget(getString(instance->Url)) : nullptr;
        const SVisualScene* visual = findRecord(*this, root->VisualScenes, id);
        if (visual == nullptr)
        {
            os::Printer::logf(ELL_WARNING, "%s: visual scene %s not found", getResFile()->getName(),
                              id != nullptr ? id : "?");
            continue;
        }
        if (!constructVisualScene(driver, visual, scene))
        {
            // A node tree that cannot be walked refuses the whole scene (logged).
            return nullptr;
        }
    }
    if (scene)
    {
        scene->onPostLoad();
        scene->resolveURLs();
    }
    return scene;
}

boost::intrusive_ptr<CRootSceneNode> CColladaDatabase::constructVisualScene(
    video::IVideoDriver* driver, const SVisualScene* scene,
    boost::intrusive_ptr<CRootSceneNode> root) const
{
    if (scene == nullptr || !checkNodeTree(*getFile(), scene->Nodes))
    {
        return nullptr;
    }
    if (!root)
    {
        root = m_factory->createScene(*this);
        if (!root)
        {
            return nullptr;
        }
    }
    root->setName(getString(scene->Name));
    for (core::u32 i = 0; i < scene->Nodes.Count; ++i)
    {
        attachChild(root.get(), constructNode(driver, getFile()->at(scene->Nodes, i), root.get()));
    }
    return root;
}

// ---- Nodes ----

boost::intrusive_ptr<CRootSceneNode> CColladaDatabase::constructNode(video::IVideoDriver* driver,
                                                                     const char* file,
                                                                     const char* nodeId,
                                                                     CColladaFactory* factory)
{
    CResFileManager* manager = CResFileManager::Inst;
    if (factory == nullptr)
    {
        os::Printer::log("constructNode needs a factory", file, ELL_ERROR);
        return nullptr;
    }
    CResFile* loaded = manager != nullptr ? manager->load(file, false) : nullptr;
    if (loaded == nullptr)
    {
        return nullptr;
    }
    const CKeepLoaded keep;
    const CColladaDatabase database(loaded, factory);
    const SNode* record = nodeId != nullptr ? database.getNode(nodeId) : nullptr;
    if (record == nullptr)
    {
        os::Printer::logf(ELL_WARNING, "%s: node %s not found", file,
                          nodeId != nullptr ? nodeId : "?");
        return nullptr;
    }
    return database.constructNode(driver, record);
}

boost::intrusive_ptr<CRootSceneNode> CColladaDatabase::constructNode(video::IVideoDriver* driver,
                                                                     const SNode* record) const
{
    const core::s64 offset = getFile() != nullptr ? getFile()->offsetOf(record) : -1;
    if (record == nullptr || offset < 0 ||
        !checkNodeTree(*getFile(), vector<SNode>{1, {static_cast<core::u32>(offset)}}))
    {
        return nullptr;
    }
    boost::intrusive_ptr<CRootSceneNode> root = m_factory->createScene(*this);
    if (!root)
    {
        return nullptr;
    }
    attachChild(root.get(), constructNode(driver, record, root.get()));
    root->onPostLoad();
    return root;
}

boost::intrusive_ptr<scene::ISceneNode> CColladaDatabase::constructNode(video::IVideoDriver* driver,
                                                                        const SNode* record,
                                                                        CRootSceneNode* root) const
{
    if (record == nullptr)
    {
        return nullptr;
    }
    // A record with billboard settings is a billboard; its instances and children are built
    // the same way.
    const boost::intrusive_ptr<scene::ISceneNode> node =
        getFile()->get(record->Billboard) != nullptr ? m_factory->createBillboard(*this, record)
                                                     : m_factory->createNode(*this, record);
    if (!node)
    {
        return nullptr;
    }
    const void* extra = getFile()->resolve(record->Extra.Word, sizeof(core::u32), 4);
    for (core::u32 i = 0; i < record->Instances.Count; ++i)
    {
        const SInstance* entry = getFile()->at(record->Instances, i);
        if (entry != nullptr && (entry->Kind == EIK_EMITTER || entry->Kind == EIK_FNPS_EMITTER))
        {
            constructEmitterInstance(driver, *entry, *node, *root);
            continue;
        }
        if (entry != nullptr && entry->Kind == EIK_MODULAR_SKIN)
        {
            constructModularSkin(driver,
                                 getFile()->get(pointer<SInstanceModularSkin>{entry->Record.Word}),
                                 extra, *node, *root);
            continue;
        }
        const auto* instance = entry != nullptr
                                   ? getFile()->get(pointer<SInstanceRecord>{entry->Record.Word})
                                   : nullptr;
        if (instance != nullptr)
        {
            constructInstance(driver, entry->Kind, *instance, extra, *node, *root);
        }
    }
    node->setName(getString(record->Name));
    node->setVisible(record->Visible != 0);
    for (core::u32 i = 0; i < record->Children.Count; ++i)
    {
        attachChild(node.get(), constructNode(driver, getFile()->at(record->Children, i), root));
    }
    return node;
}

void CColladaDatabase::constructInstance(video::IVideoDriver* driver, core::u32 kind,
                                         const SInstanceRecord& instance, const void* extra,
                                         scene::ISceneNode& node, CRootSceneNode& root) const
{
    const SCollada* file = getRoot();
    const char* id = urlTarget(getString(instance.Url));
    if (kind == EIK_GEOMETRY)
    {
        const boost::intrusive_ptr<IMesh> mesh = constructGeometry(driver, &instance, &root);
        const boost::intrusive_ptr<scene::ISceneNode> meshNode =
            mesh ? m_factory->createMeshNode(*this, mesh, extra) : nullptr;
        if (meshNode)
        {
            meshNode->setRenderingLayer(static_cast<core::s32>(instance.Layer));
            attachChild(&node, meshNode);
        }
    }
    else if (kind == EIK_CONTROLLER)
    {
        const boost::intrusive_ptr<IMesh> mesh =
            constructController(driver, &instance, &root, true);
        const bool skinned = mesh && mesh->getType() != IMesh::ET_MORPHING;
        const boost::intrusive_ptr<scene::ISceneNode> meshNode =
            !mesh     ? nullptr
            : skinned ? m_factory->createSkinNode(*this, mesh.get(), extra)
                      : m_factory->createMeshNode(*this, mesh, extra);
        if (meshNode)
        {
            meshNode->setRenderingLayer(static_cast<core::s32>(instance.Layer));
            meshNode->setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
            attachChild(&node, meshNode);
        }
    }
    else if (kind == EIK_CORONAS)
    {
        attachChild(&node, constructCoronas(&instance, driver, &root));
    }
    else if (kind == EIK_FORCE)
    {
        attachChild(&node, constructForce(findRecord(*this, file->Forces, id), id));
    }
    else if (kind == EIK_CAMERA || kind == EIK_LIGHT)
    {
        const SCamera* camera = kind == EIK_CAMERA ? findRecord(*this, file->Cameras, id) : nullptr;
        const SLight* light = kind == EIK_LIGHT ? findRecord(*this, file->Lights, id) : nullptr;
        if (camera == nullptr && light == nullptr)
        {
            os::Printer::logf(ELL_WARNING, "%s: %s %s not found, instance skipped",
                              getResFile()->getName(), kind == EIK_CAMERA ? "camera" : "light",
                              id != nullptr ? id : "?");
            return;
        }
        if (camera != nullptr)
        {
            const boost::intrusive_ptr<CCameraSceneNode> cameraNode =
                m_factory->createCameraNode(*this, camera);
            if (cameraNode)
            {
                root.addCamera(cameraNode.get());
                attachChild(&node, cameraNode);
            }
            return;
        }
        const boost::intrusive_ptr<CLightSceneNode> lightNode =
            m_factory->createLight(*this, light);
        if (lightNode)
        {
            root.addLight(lightNode.get());
            attachChild(&node, lightNode);
        }
    }
}

void CColladaDatabase::constructModularSkin(video::IVideoDriver* driver,
                                            const SInstanceModularSkin* instance, const void* extra,
                                            scene::ISceneNode& node, CRootSceneNode& root) const
{
    const boost::intrusive_ptr<scene::IMesh> mesh =
        instance != nullptr ? m_factory->createModularSkin(*this, driver, instance, &root)
                            : nullptr;
    const boost::intrusive_ptr<scene::ISceneNode> meshNode =
        mesh ? m_factory->createModularSkinNode(*this, mesh.get(), extra) : nullptr;
    if (!meshNode)
    {
        os::Printer::logf(ELL_WARNING, "%s: modular skin not built, instance skipped",
                          getResFile()->getName());
        return;
    }
    meshNode->setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
    attachChild(&node, meshNode);
}

// ---- Geometries and materials ----

boost::intrusive_ptr<IMesh> CColladaDatabase::constructGeometry(video::IVideoDriver* driver,
                                                                const SGeometry* geometry) const
{
    if (geometry == nullptr || geometry->Kind != 0)
    {
        return nullptr;
    }
    return m_factory->createGeometry(*this, driver, geometry);
}

boost::intrusive_ptr<IMesh> CColladaDatabase::constructGeometry(video::IVideoDriver* driver,
                                                                const SInstanceRecord* instance,
                                                                CRootSceneNode* root) const
{
    const char* id = urlTarget(getString(instance->Url));
    const char* external = getString(instance->ExternalFile);
    boost::intrusive_ptr<IMesh> mesh;
    if (external != nullptr && external[0] != '\0')
    {
        mesh = constructGeometry(driver, external, id);
    }
    else
    {
        const SGeometry* geometry = findRecord(*this, getRoot()->Geometries, id);
        if (geometry == nullptr)
        {
            os::Printer::logf(ELL_WARNING, "%s: geometry %s not found, instance skipped",
                              getResFile()->getName(), id != nullptr ? id : "?");
            return nullptr;
        }
        mesh = constructGeometry(driver, geometry);
    }
    for (core::u32 j = 0; mesh && j < instance->Materials.Count; ++j)
    {
        const SInstanceMaterial* bound = getFile()->at(instance->Materials, j);
        const boost::intrusive_ptr<video::CMaterial> material =
            getInstanceMaterial(driver, bound, *root);
        if (material)
        {
            mesh->setMaterial(j, material,
                              m_factory->createMaterialVertexAttributeMap(
                                  *this, bound, mesh.get(), material.get(), j, false));
        }
    }
    return mesh;
}

boost::intrusive_ptr<video::CMaterial> CColladaDatabase::constructMaterial(
    video::IVideoDriver* driver, const SMaterial* record, CRootSceneNode* root) const
{
    if (record == nullptr)
    {
        return nullptr;
    }
    IDevice* device = driver != nullptr ? driver->getDevice() : nullptr;
    io::CFileSystem* files = device != nullptr ? device->getFileSystem() : nullptr;
    core::stringc directory =
        files != nullptr ? files->getFileDir(getResFile()->getName()) : core::stringc();
    if (directory.empty())
    {
        return m_factory->createMaterial(*this, driver, record, root);
    }
    const char last = directory.c_str()[directory.size() - 1];
    if (last != '/' && last != '\\')
    {
        directory += "/";
    }
    const bool added = files->addFolderFileArchive(directory.c_str(), true, true);
    boost::intrusive_ptr<video::CMaterial> material =
        m_factory->createMaterial(*this, driver, record, root);
    if (added)
    {
        (void)files->removeFileArchive(directory.c_str());
    }
    return material;
}

}  // namespace ferrix::collada
