// Scene manager: construction and release, the deletion queue, the active camera, the searches,
// node creation through the factories and mesh loading through the cache and the loaders.
// Scene XML files are in CSceneManager_xml.cpp; drawing belongs to the render side.
#include "ferrix/scene/CSceneManager.h"

#include "ferrix/IEventReceiver.h"
#include "ferrix/collada/CFerrixNewParticleSystemSceneNode.h"
#include "ferrix/collada/CParticleSystemSceneNode.h"
#include "ferrix/gui/CGUIEnvironment.h"
#include "ferrix/gui/ICursorControl.h"
#include "ferrix/io/IAttributes.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/CMeshCache.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/scene/IMeshLoader.h"
#include "ferrix/scene/ISceneNodeAnimatorFactory.h"
#include "ferrix/scene/ISceneNodeFactory.h"
#include "ferrix/video/IVideoDriver.h"
#include "io/CAttributes.h"
#include "scene/CColladaBinaryFileLoader.h"
#include "scene/CDefaultSceneNodeAnimatorFactory.h"
#include "scene/CDefaultSceneNodeFactory.h"
#include "scene/CSceneCollisionManager.h"
#include "scene/CSceneManagerRootNode.h"

#include <strings.h>

namespace ferrix::scene
{

namespace
{

constexpr core::u8 CLEAR_STENCIL_VALUE = 127;
/// Alpha of the full-screen quad that darkens the stencil-marked shadow zone.
constexpr core::u32 SHADOW_ALPHA = 150;

core::stringc toLowerAscii(const char* text)
{
    core::stringc lower(text != nullptr ? text : "");
    for (char& c : lower)
    {
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

}  // namespace

// ---- Construction ----

CSceneManager::CSceneManager(video::IVideoDriver* driver,
                             const boost::intrusive_ptr<io::IFileSystem>& fileSystem,
                             gui::ICursorControl* cursorControl, IMeshCache* meshCache,
                             gui::CGUIEnvironment* guiEnvironment)
    : m_currentDriver(driver),
      m_parameters(adopt(new (memory::EMH_DEFAULT) io::CAttributes())),
      m_driver(driver),
      m_fileSystem(fileSystem),
      m_guiEnvironment(guiEnvironment),
      m_cursorControl(cursorControl),
      m_meshCache(meshCache),
      m_sceneElementName(L"irr_scene"),
      m_nodeElementName(L"node"),
      m_typeAttributeName(L"type")
{
    if (m_driver)
    {
        m_driver->setClearStencil(CLEAR_STENCIL_VALUE);
    }
    m_root = adopt(new (memory::EMH_DEFAULT) CSceneManagerRootNode(this));
    m_rootList.push_back(*m_root);
    m_cullingEnabled = true;
    if (!m_meshCache)
    {
        m_meshCache = adopt(new (memory::EMH_DEFAULT) CMeshCache(m_driver.get()));
    }
    m_meshLoaders.push_back(
        adopt(new (memory::EMH_DEFAULT) CColladaBinaryFileLoader(this, m_fileSystem)));
    m_collisionManager =
        adopt(new (memory::EMH_DEFAULT) CSceneCollisionManager(this, m_driver.get()));
    m_nodeFactories.push_back(adopt(new (memory::EMH_DEFAULT) CDefaultSceneNodeFactory(
        this, m_cursorControl.get(), m_fileSystem)));
    m_animatorFactories.push_back(adopt(
        new (memory::EMH_DEFAULT) CDefaultSceneNodeAnimatorFactory(this, m_cursorControl.get())));
    for (video::SColor& color : m_shadowColors)
    {
        color = video::SColor(SHADOW_ALPHA, 0, 0, 0);
    }
}

CSceneManager::~CSceneManager()
{
    // Released in this order: the root and its nodes may still reach the cache and the driver.
    clearDeletionList();
    m_cursorControl.reset();
    m_guiEnvironment.reset();
    m_meshLoaders.clear();
    setActiveCamera(nullptr);
    m_loadedSceneFiles.clear();
    m_meshCache.reset();
    m_collisionManager.reset();
    m_nodeFactories.clear();
    m_animatorFactories.clear();
    m_rootList.clear();
    m_root.reset();
    collada::CParticleSystemSceneNode::deleteSharedBuffer();
    collada::CFerrixNewParticleSystemSceneNode::deleteSharedBuffer();
    m_renderCandidates.clear();
    m_animatedNodes.clear();
    m_driver.reset();
    m_parameters.reset();
    m_shadowReceiverTargets.clear();
}

ISceneNode* CSceneManager::getRootSceneNode() const
{
    return m_root.get();
}

void CSceneManager::replaceRoot(boost::intrusive_ptr<CSceneManagerRootNode> root)
{
    m_rootList.clear();
    m_root = std::move(root);
    m_root->setSceneManager(this);
    m_rootList.push_back(*m_root);
}

// ---- Frame ----

// Animation and drawing are in CSceneManager_registration.cpp and CSceneManager_draw.cpp.

bool CSceneManager::postEventFromUser(const SEvent& event)
{
    return m_activeCamera != nullptr && m_activeCamera->onEvent(event);
}

void CSceneManager::clear()
{
    m_root->removeAll();
    m_loadedSceneFiles.clear();
    m_shadowReceiverTargets.clear();
}

void CSceneManager::setActiveCamera(ICameraSceneNode* camera)
{
    if (camera == m_activeCamera)
    {
        return;
    }
    m_activeCamera = camera;
    m_visibilityChanged = true;
}

// ---- Deletion queue ----

void CSceneManager::addToDeletionQueue(ISceneNode* node)
{
    if (node == nullptr)
    {
        return;
    }
    m_deletionQueue.emplace_back(node);
}

void CSceneManager::clearDeletionList()
{
    // Removing a node may queue further nodes; they wait for the next call.
    Array<boost::intrusive_ptr<ISceneNode>> queued;
    queued.swap(m_deletionQueue);
    for (const boost::intrusive_ptr<ISceneNode>& node : queued)
    {
        node->remove();
    }
}

// ---- Searches ----

ISceneNode* CSceneManager::getSceneNodeFromId(core::s32 id, ISceneNode* start)
{
    if (start == nullptr)
    {
        start = m_root.get();
    }
    if (start->getID() == id)
    {
        return start;
    }
    for (ISceneNode& child : start->getChildren())
    {
        if (ISceneNode* found = getSceneNodeFromId(id, &child))
        {
            return found;
        }
    }
    return nullptr;
}

ISceneNode* CSceneManager::getSceneNodeFromUID(const char* uid, ISceneNode* start)
{
    return (start != nullptr ? start : m_root.get())->getSceneNodeFromUID(uid);
}

ISceneNode* CSceneManager::getSceneNodeFromName(const char* name, ISceneNode* start)
{
    if (name == nullptr)
    {
        return nullptr;
    }
    if (start == nullptr)
    {
        start = m_root.get();
    }
    if (strcasecmp(start->getName(), name) == 0)
    {
        return start;
    }
    for (ISceneNode& child : start->getChildren())
    {
        if (ISceneNode* found = getSceneNodeFromName(name, &child))
        {
            return found;
        }
    }
    return nullptr;
}

ISceneNode* CSceneManager::getSceneNodeFromType(E_SCENE_NODE_TYPE type, ISceneNode* start)
{
    if (start == nullptr)
    {
        start = m_root.get();
    }
    if (type == ESNT_ANY || start->getType() == type)
    {
        return start;
    }
    for (ISceneNode& child : start->getChildren())
    {
        if (ISceneNode* found = getSceneNodeFromType(type, &child))
        {
            return found;
        }
    }
    return nullptr;
}

void CSceneManager::getSceneNodesFromType(E_SCENE_NODE_TYPE type, NodeArray& out, ISceneNode* start)
{
    if (start == nullptr)
    {
        start = m_root.get();
    }
    if (type == ESNT_ANY || start->getType() == type)
    {
        out.push_back(start);
    }
    for (ISceneNode& child : start->getChildren())
    {
        getSceneNodesFromType(type, out, &child);
    }
}

// ---- Factories and loaders ----

ISceneNode* CSceneManager::createNodeByTypeName(const char* typeName, ISceneNode* parent)
{
    for (auto it = m_nodeFactories.rbegin(); it != m_nodeFactories.rend(); ++it)
    {
        if (ISceneNode* node = (*it)->addSceneNode(typeName, parent))
        {
            return node;
        }
    }
    return nullptr;
}

ISceneNode* CSceneManager::addSceneNode(const char* typeName, ISceneNode* parent)
{
    return createNodeByTypeName(typeName, parent != nullptr ? parent : m_root.get());
}

const char* CSceneManager::getSceneNodeTypeName(E_SCENE_NODE_TYPE type) const
{
    for (auto it = m_nodeFactories.rbegin(); it != m_nodeFactories.rend(); ++it)
    {
        if (const char* name = (*it)->getCreateableSceneNodeTypeName(type))
        {
            return name;
        }
    }
    return "";
}

const char* CSceneManager::getAnimatorTypeName(E_SCENE_NODE_ANIMATOR_TYPE type) const
{
    for (const boost::intrusive_ptr<ISceneNodeAnimatorFactory>& factory : m_animatorFactories)
    {
        if (const char* name = factory->getCreateableSceneNodeAnimatorTypeName(type))
        {
            return name;
        }
    }
    return "";
}

void CSceneManager::registerSceneNodeFactory(ISceneNodeFactory* factory)
{
    if (factory != nullptr)
    {
        m_nodeFactories.emplace_back(factory);
    }
}

void CSceneManager::registerSceneNodeAnimatorFactory(ISceneNodeAnimatorFactory* factory)
{
    if (factory != nullptr)
    {
        m_animatorFactories.emplace_back(factory);
    }
}

void CSceneManager::addExternalMeshLoader(IMeshLoader* loader)
{
    if (loader != nullptr)
    {
        m_meshLoaders.emplace_back(loader);
    }
}

IMeshLoader* CSceneManager::getMeshLoader(core::u32 index) const
{
    return index < m_meshLoaders.size() ? m_meshLoaders[index].get() : nullptr;
}

bool CSceneManager::isSceneFileLoaded(const core::stringc& lowerName)
{
    for (auto it = m_loadedSceneFiles.begin(); it != m_loadedSceneFiles.end(); ++it)
    {
        if (it->Name == lowerName)
        {
            // A scene that left the tree may be loaded again.
            if (it->Root->getParent() != nullptr)
            {
                return true;
            }
            m_loadedSceneFiles.erase(it);
            return false;
        }
    }
    return false;
}

boost::intrusive_ptr<IAnimatedMesh> CSceneManager::getMesh(const char* fileName)
{
    if (fileName == nullptr)
    {
        return nullptr;
    }
    if (boost::intrusive_ptr<IAnimatedMesh> cached = m_meshCache->getMeshByFilename(fileName))
    {
        return cached;
    }
    const core::stringc lowerName = toLowerAscii(fileName);
    if (isSceneFileLoaded(lowerName))
    {
        return nullptr;
    }
    const boost::intrusive_ptr<io::IReadFile> file =
        m_fileSystem ? m_fileSystem->createAndOpenFile(fileName) : nullptr;
    if (!file)
    {
        os::Printer::log("Could not load mesh, because file could not be opened.", fileName,
                         ELL_ERROR);
        return nullptr;
    }
    boost::intrusive_ptr<IAnimatedMesh> mesh;
    boost::intrusive_ptr<ISceneNode> scene;
    for (auto it = m_meshLoaders.rbegin(); it != m_meshLoaders.rend(); ++it)
    {
        IMeshLoader* loader = it->get();
        if (!loader->isALoadableFileExtension(lowerName.c_str()))
        {
            continue;
        }
        (void)file->seek(0, false);
        mesh = loader->createMesh(file.get());
        if (mesh)
        {
            m_meshCache->addMesh(fileName, mesh);
            break;
        }
        // A scene file gives no mesh but a scene; that is a successful load as well.
        (void)file->seek(0, false);
        scene = loader->createScene(file.get());
        if (scene)
        {
            m_loadedSceneFiles.push_back(SLoadedSceneFile{lowerName, scene});
            break;
        }
    }
    if (mesh || scene)
    {
        os::Printer::log("Loaded mesh", fileName, ELL_INFORMATION);
    }
    else
    {
        os::Printer::log("Could not load mesh, file format seems to be unsupported", fileName,
                         ELL_ERROR);
    }
    return mesh;
}

// ---- Attributes ----

void CSceneManager::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
    if (out == nullptr)
    {
        return;
    }
    out->addString("Name", m_root->getName(), false);
    out->addInt("Id", m_root->getID(), false);
    out->addColorf("AmbientLight", m_ambientLight, false);
}

void CSceneManager::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    if (in == nullptr)
    {
        return;
    }
    m_root->setName(in->getString("Name"));
    m_root->setID(in->getInt("Id"));
    m_ambientLight = in->getColorf("AmbientLight");
    m_root->setPosition(core::vector3df(0.0f, 0.0f, 0.0f));
    m_root->setRotation(core::quaternion(0.0f, 0.0f, 0.0f, 1.0f));
    m_root->setScale(core::vector3df(1.0f, 1.0f, 1.0f));
    m_root->setVisible(true);
    m_root->setAutomaticCulling(EAC_OFF);
    m_root->setIsDebugObject(false);
    m_root->updateAbsolutePosition(false);
}

boost::intrusive_ptr<CSceneManager> CSceneManager::createNewSceneManager(bool cloneContent)
{
    boost::intrusive_ptr<CSceneManager> manager = adopt(
        new (memory::EMH_DEFAULT) CSceneManager(m_driver.get(), m_fileSystem, m_cursorControl.get(),
                                                m_meshCache.get(), m_guiEnvironment.get()));
    if (cloneContent)
    {
        if (boost::intrusive_ptr<ISceneNode> copy = m_root->clone())
        {
            manager->replaceRoot(boost::static_pointer_cast<CSceneManagerRootNode>(copy));
        }
    }
    return manager;
}

}  // namespace ferrix::scene
