// Scene files turned into the game's nodes, the sky box, the level map's parked nodes and the
// searches by name and type.
#include "Core/Verizude/ColladaFactory.h"
#include "Core/Verizude/Nodes/RootSceneNode.h"
#include "Core/Verizude/Nodes/SkyBoxMeshSceneNode.h"
#include "Core/Verizude/SceneManager.h"
#include "Data/Collada/irrutils.h"
#include "Utils/memory/MemoryContext.h"

#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CMeshSceneNode.h"
#include "ferrix/collada/CSceneNodeAnimator.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/CEmptySceneNode.h"

#include <cstring>

namespace
{

/// The parts of a level module a node loaded by name keeps.
constexpr const char* MODULE_PARTS[] = {"_floor", "_mesh", "_exit"};

/// Removes from a node's first child, when it is a "_module", every child that is none of its
/// parts.
void PruneModule(ferrix::scene::ISceneNode& built)
{
    if (built.getChildren().empty())
    {
        return;
    }
    ferrix::scene::ISceneNode& module = built.getChildren().front();
    if (std::strstr(module.getName(), "_module") == nullptr)
    {
        return;
    }
    for (auto it = module.getChildren().begin(); it != module.getChildren().end();)
    {
        ferrix::scene::ISceneNode& child = *it++;
        bool kept = false;
        for (const char* part : MODULE_PARTS)
        {
            kept = kept || std::strstr(child.getName(), part) != nullptr;
        }
        if (!kept)
        {
            child.remove();
        }
    }
}

}  // namespace

boost::intrusive_ptr<ferrix::scene::ISceneNode> SceneManager::LoadScene(
    ferrix::scene::CSceneManager& scene, const char* file, const char* node, bool addToScene,
    bool resetPosition)
{
    using ferrix::collada::CColladaDatabase;
    if (file == nullptr)
    {
        return nullptr;
    }
    const MemoryContext booked(MemoryContext::LOAD_SCENE);
    boost::intrusive_ptr<ferrix::collada::CRootSceneNode> built;
    if (node != nullptr && *node != '\0')
    {
        const std::string nodeId = std::string(node) + "-node";
        built = CColladaDatabase::constructNode(scene.getVideoDriver(), file, nodeId.c_str(),
                                                &ColladaFactory::s_factory);
    }
    else
    {
        built = CColladaDatabase::constructScene(scene.getVideoDriver(), file, true,
                                                 &ColladaFactory::s_factory);
    }
    if (!built)
    {
        ferrix::os::Printer::log(
            "LoadScene: cannot build",
            node != nullptr && *node != '\0' ? (std::string(file) + " node " + node).c_str() : file,
            ferrix::ELL_WARNING);
        return nullptr;
    }
    if (resetPosition)
    {
        if (auto* root = dynamic_cast<RootSceneNode*>(built.get()))
        {
            root->ResetPositionFromFile();
        }
    }
    if (node != nullptr)
    {
        if (const boost::intrusive_ptr<ferrix::collada::CSceneNodeAnimator> animator =
                CColladaDatabase::constructAnimator(file, &ColladaFactory::s_factory))
        {
            built->addAnimator(animator.get());
        }
    }
    built->setAutomaticCulling(ferrix::scene::EAC_FRUSTUM_BOX);
    if (node != nullptr)
    {
        PruneModule(*built);
    }
    if (addToScene)
    {
        scene.getRootSceneNode()->addChild(built.get());
    }
    return built;
}

void SceneManager::PreloadScene(const char* file, const char* node)
{
    if (boost::intrusive_ptr<ferrix::scene::ISceneNode> built = LoadScene(file, node, false, false))
    {
        m_preloadedScenes.push_back(std::move(built));
    }
}

void SceneManager::AddSkyBoxSceneNode(const char* file, const char* node)
{
    const boost::intrusive_ptr<ferrix::scene::ISceneNode> loaded =
        LoadScene(file, node, false, true);
    if (!loaded)
    {
        return;
    }
    auto* mesh = dynamic_cast<ferrix::collada::CMeshSceneNode*>(
        getSceneNodeFromType(ferrix::collada::ESNT_COLLADA_MESH, loaded.get()));
    if (mesh == nullptr)
    {
        ferrix::os::Printer::log("AddSkyBoxSceneNode: no mesh in", file, ferrix::ELL_WARNING);
        return;
    }
    if (m_skyBox)
    {
        m_skyBox->remove();
    }
    m_skyBox = ferrix::adopt(new (ferrix::memory::EMH_DEFAULT)
                                 SkyBoxMeshSceneNode(mesh->getColladaMesh(), mesh));
    getRootSceneNode()->addChild(m_skyBox.get());
}

void SceneManager::AddNodeToMap(ferrix::scene::ISceneNode* node)
{
    if (node == nullptr)
    {
        return;
    }
    if (m_mapHolder == nullptr)
    {
        m_mapHolder = ferrix::adopt<ferrix::scene::ISceneNode>(
            new (ferrix::memory::EMH_DEFAULT) ferrix::scene::CEmptySceneNode(-1));
        m_mapHolder->setVisible(false);
    }
    if (m_mapHolder->getParent() == nullptr)
    {
        getRootSceneNode()->addChild(m_mapHolder.get());
    }
    const boost::intrusive_ptr<ferrix::scene::ISceneNode> held(node);
    if (node->getParent() != nullptr)
    {
        node->setPosition(node->getAbsolutePosition());
        node->remove();
    }
    OptimizeStatic(node);
    m_mapHolder->addChild(node);
}

ferrix::scene::ISceneNode* SceneManager::SearchByName(ferrix::scene::ISceneNode* start,
                                                      const std::string& name, bool prefix)
{
    if (start == nullptr)
    {
        return nullptr;
    }
    const char* own = start->getName();
    if (prefix ? std::strncmp(own, name.c_str(), name.size()) == 0 : name == own)
    {
        return start;
    }
    for (ferrix::scene::ISceneNode& child : start->getChildren())
    {
        if (ferrix::scene::ISceneNode* found = SearchByName(&child, name, prefix))
        {
            return found;
        }
    }
    return nullptr;
}

ferrix::scene::ISceneNode* SceneManager::SearchByName(ferrix::scene::ISceneNode* start,
                                                      const char* name, bool prefix)
{
    return start != nullptr && name != nullptr ? SearchByName(start, std::string(name), prefix)
                                               : nullptr;
}

void SceneManager::SearchByType(ferrix::scene::ISceneNode* start,
                                std::vector<ferrix::scene::ISceneNode*>& result,
                                ferrix::scene::E_SCENE_NODE_TYPE type)
{
    if (start == nullptr)
    {
        return;
    }
    ferrix::scene::ISceneNode::NodeArray found;
    getSceneNodesFromType(type, found, start);
    result.insert(result.end(), found.begin(), found.end());
}
