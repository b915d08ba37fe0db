#include "Data/Collada/BatchNodeCompiler.h"

#include "Core/Application/Application.h"
#include "Data/Collada/irrutils.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Objects/GameObject.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"

#include "ferrix/IDevice.h"
#include "ferrix/memory/EMemoryHint.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/IVideoDriver.h"

#include <cstdint>
#include <cstring>

namespace batch
{

namespace
{

/// The mark of nodes kept out of the batch.
constexpr const char* NO_BATCH_MARK = "nobatch";
/// Driver types quantised: those with any of the three lowest bits (the fixed-function one).
constexpr unsigned QUANTIZED_DRIVER_BITS = 0x7u;

bool IsNoBatch(const ferrix::scene::ISceneNode& node)
{
    return node.getName() != nullptr && std::strstr(node.getName(), NO_BATCH_MARK) != nullptr;
}

/// The node of the object's visual, or null.
ferrix::scene::ISceneNode* NodeOf(const GameObject* object)
{
    const VisualObject* visual = object != nullptr ? object->GetVisualObject() : nullptr;
    return visual != nullptr ? visual->GetSceneNode() : nullptr;
}

}  // namespace

bool BatchNodeCompiler::SGameObjectLinkedCallback::operator()(void* mesh, void* segment,
                                                              ferrix::scene::SCompileInfo& info)
{
    (void)info;
    ferrix::scene::ISceneNode* node =
        m_sceneManager != nullptr ? m_sceneManager->getCurrentRenderedNode() : nullptr;
    GameObject* go = nullptr;
    if (m_compiler != nullptr && node != nullptr)
    {
        const auto found = m_compiler->m_nodeMap.find(node);
        go = found != m_compiler->m_nodeMap.end() ? found->second : nullptr;
    }
    auto* batchMesh = static_cast<GOBatchMesh*>(mesh);
    const auto id = static_cast<ferrix::core::u32>(reinterpret_cast<std::uintptr_t>(segment));
    if (batchMesh != nullptr)
    {
        (void)batchMesh->setSegmentValue(id, go);
    }
    if (go == nullptr)
    {
        ReportAssertFailure("go != 0", __FILE__, __LINE__);
        return false;
    }
    go->m_batched = true;
    return true;
}

BatchNodeCompiler::BatchNodeCompiler()
{
    m_callback.m_compiler = this;
}

BatchNodeCompiler::~BatchNodeCompiler()
{
    if (m_batchNode)
    {
        m_batchNode->remove();
    }
}

void BatchNodeCompiler::_MapMeshNode(GameObject* object, ferrix::scene::ISceneNode* node)
{
    if (node == nullptr)
    {
        return;
    }
    m_nodeMap[node] = object;
    for (ferrix::scene::ISceneNode& child : node->getChildren())
    {
        _MapMeshNode(object, &child);
    }
}

bool BatchNodeCompiler::MakeNoBatchVisible(ferrix::scene::ISceneNode* node, bool visible)
{
    if (node == nullptr)
    {
        return false;
    }
    bool found = false;
    if (IsNoBatch(*node))
    {
        SetNodeVisibleRecur(node, visible);
        found = true;
    }
    for (ferrix::scene::ISceneNode& child : node->getChildren())
    {
        found = MakeNoBatchVisible(&child, visible) || found;
    }
    return found;
}

void BatchNodeCompiler::Compile(bool quantize)
{
    const ferrix::IDevice* device = Singleton<Application>::s_inst.m_device.get();
    ferrix::scene::CSceneManager* scene = device != nullptr ? device->getSceneManager() : nullptr;
    if (scene == nullptr)
    {
        m_objects.clear();
        m_nodeMap.clear();
        return;
    }
    ferrix::scene::ISceneNode* root = scene->getRootSceneNode();
    if (!m_batchNode)
    {
        // A batch mesh starts without references, a scene node with its creator's one.
        const boost::intrusive_ptr<GOBatchMesh> mesh(new (ferrix::memory::EMH_DEFAULT)
                                                         GOBatchMesh());
        m_batchNode = ferrix::adopt(new (ferrix::memory::EMH_DEFAULT) GOBatchSceneNode(-1, mesh));
        m_batchNode->setVisible(true);
        m_batchNode->setAutomaticCulling(ferrix::scene::EAC_OFF);
        m_batchNode->setSegmentCulling(ferrix::scene::EAC_FRUSTUM_BOX);
    }
    // The "nobatch" parts are hidden while compiling: the compile takes visible nodes only.
    ferrix::scene::ISceneNode::NodeArray nodes;
    for (GameObject* object : m_objects)
    {
        ferrix::scene::ISceneNode* node = NodeOf(object);
        if (node == nullptr)
        {
            continue;
        }
        if (node->getParent() != root)
        {
            root->addChild(node);
        }
        if (IsNoBatch(*node))
        {
            SetNodeVisibleRecur(node, false);
        }
        for (ferrix::scene::ISceneNode& child : node->getChildren())
        {
            (void)MakeNoBatchVisible(&child, false);
        }
        nodes.push_back(node);
    }
    if (!nodes.empty())
    {
        m_callback.m_sceneManager = scene;
        (void)scene->compile(nodes, m_batchNode.get(), false, &m_callback, nullptr,
                             ferrix::core::vector3df(0.0f, 0.0f, 0.0f));
        ferrix::video::IVideoDriver* driver = scene->getVideoDriver();
        if (quantize && driver != nullptr &&
            (static_cast<unsigned>(driver->getDriverType()) & QUANTIZED_DRIVER_BITS) != 0)
        {
            m_batchNode->getBatchMesh()->quantizeComponents(false, true, driver);
        }
        FlushMeshBuffers(m_batchNode->getBatchMesh().get(), true, false, false);
        m_compiled = true;
    }
    for (GameObject* object : m_objects)
    {
        ferrix::scene::ISceneNode* node = NodeOf(object);
        if (node == nullptr)
        {
            continue;
        }
        bool keep = false;
        if (IsNoBatch(*node))
        {
            SetNodeVisibleRecur(node, true);
            keep = true;
        }
        for (ferrix::scene::ISceneNode& child : node->getChildren())
        {
            keep = MakeNoBatchVisible(&child, true) || keep;
        }
        const std::string& type = object->GetGameType();
        if (!keep && (type == "Decor" || type == "Module"))
        {
            object->SetVisualObject(std::unique_ptr<VisualObject>());
        }
    }
    m_objects.clear();
    m_objects.shrink_to_fit();
    m_nodeMap.clear();
}

}  // namespace batch
