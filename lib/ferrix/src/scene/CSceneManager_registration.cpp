// Scene manager, render side: the per-frame animation, the flat node arrays, the registration
// walk, the culling tests and the registration of a node into the render list of its pass.
// Ordering and drawing of the lists are in CSceneManager_draw.cpp.
#include "ferrix/os/Timer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/scene/SViewVolume.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/IBatchBaker.h"
#include "ferrix/video/IShader.h"

namespace ferrix::scene
{

namespace
{

/// update's time delta that asks for the engine timer's time instead.
constexpr core::f32 TAKE_TIME_FROM_TIMER = -123456.0f;
/// The layer argument that asks for the node's own rendering layer.
constexpr core::s32 NODE_LAYER = 0x7FFFFFFF;

constexpr E_SCENE_NODE_TYPE DUMMY_TRANSFORMATION_TYPE =
    static_cast<E_SCENE_NODE_TYPE>(makeSceneNodeTypeCode('d', 'm', 'm', 'y'));
constexpr E_SCENE_NODE_TYPE SCENE_FILE_NODE_TYPE =
    static_cast<E_SCENE_NODE_TYPE>(makeSceneNodeTypeCode('d', 'a', 'e', 'n'));

/// Grouping nodes draw nothing themselves and stay out of the render candidates.
bool isGroupingType(E_SCENE_NODE_TYPE type)
{
    return type == ESNT_EMPTY || type == DUMMY_TRANSFORMATION_TYPE ||
           type == SCENE_FILE_NODE_TYPE || type == ESNT_SCENE_MANAGER;
}

/// Whether box and the frustum's box do not overlap; a NaN comparison counts as apart.
bool isOutsideBox(const core::aabbox3df& box, const core::aabbox3df& frustumBox)
{
    return !(box.minEdge.x <= frustumBox.maxEdge.x) || !(box.minEdge.y <= frustumBox.maxEdge.y) ||
           !(box.minEdge.z <= frustumBox.maxEdge.z) || !(box.maxEdge.x >= frustumBox.minEdge.x) ||
           !(box.maxEdge.y >= frustumBox.minEdge.y) || !(box.maxEdge.z >= frustumBox.minEdge.z);
}

/// Whether box lies wholly on the outer side of plane: its corner furthest against the
/// plane's normal is already outside.
bool isOutsidePlane(const core::aabbox3df& box, const core::plane3df& plane)
{
    const core::vector3df corner(plane.normal.x >= 0.0f ? box.minEdge.x : box.maxEdge.x,
                                 plane.normal.y >= 0.0f ? box.minEdge.y : box.maxEdge.y,
                                 plane.normal.z >= 0.0f ? box.minEdge.z : box.maxEdge.z);
    return plane.normal.dotProduct(corner) + plane.d > 0.0f;
}

}  // namespace

CSceneManager::SStats CSceneManager::Stats;

// ---- Animation ----

void CSceneManager::update(core::f32 timeMs, bool animatedOnly)
{
    if (timeMs == TAKE_TIME_FROM_TIMER)
    {
        m_sceneTimeMs = static_cast<core::f32>(os::Timer::getTime());
    }
    else
    {
        m_sceneTimeMs += timeMs;
    }
    const auto time = static_cast<core::u32>(m_sceneTimeMs);
    collectAllNodes();
    if (!animatedOnly)
    {
        getRootSceneNode()->onAnimate(time);
        return;
    }
    for (ISceneNode* node : m_animatedNodes)
    {
        node->onUpdateTime(time);
    }
}

// ---- Node arrays ----

void CSceneManager::collectAllNodes()
{
    if (!m_hierarchyChanged)
    {
        return;
    }
    m_renderCandidates.clear();
    m_animatedNodes.clear();
    collectAllNodes(getRootSceneNode());
    m_hierarchyChanged = false;
}

void CSceneManager::collectAllNodes(ISceneNode* node)
{
    if (node == nullptr)
    {
        return;
    }
    // Pre-order without recursion: the tree may be deep, the walk allocates nothing.
    ISceneNode* const stop = node->getParent();
    ISceneNode* current = node;
    while (current != nullptr)
    {
        if (!isGroupingType(current->getType()))
        {
            m_renderCandidates.push_back(current);
        }
        if (!current->getAnimators().empty())
        {
            m_animatedNodes.push_back(current);
        }
        if (!current->getChildren().empty())
        {
            current = &current->getChildren().front();
            continue;
        }
        current = nextInPreOrder(current, node, stop);
    }
}

ISceneNode* CSceneManager::nextInPreOrder(ISceneNode* current, const ISceneNode* root,
                                          const ISceneNode* stop)
{
    // Climbs until a node with a next sibling; the root's own siblings are never visited.
    while (current != root && current->getParent() != stop)
    {
        ISceneNode* parent = current->getParent();
        ISceneNode::ChildList& siblings = parent->getChildren();
        auto next = ++siblings.iterator_to(*current);
        if (next != siblings.end())
        {
            return &*next;
        }
        current = parent;
    }
    return nullptr;
}

// ---- Registration walk ----

void CSceneManager::registerSceneNodes(ISceneNode* root)
{
    if (root == nullptr)
    {
        collectAllNodes();
        for (ISceneNode* node : m_renderCandidates)
        {
            if (node->isTrulyVisible() && !isCulled(node))
            {
                (void)node->onRegisterSceneNode();
            }
        }
        return;
    }
    walkAndRegister(root, true);
}

void CSceneManager::registerSceneNodes(const ISceneNode::NodeArray& roots)
{
    for (ISceneNode* root : roots)
    {
        registerSceneNodes(root);
    }
}

void CSceneManager::registerSceneNodesCompile(ISceneNode* root)
{
    walkAndRegister(root != nullptr ? root : getRootSceneNode(), false);
}

void CSceneManager::registerSceneNodesCompile(const ISceneNode::NodeArray& roots)
{
    for (ISceneNode* root : roots)
    {
        registerSceneNodesCompile(root);
    }
}

void CSceneManager::walkAndRegister(ISceneNode* root, bool cull)
{
    ISceneNode* const stop = root->getParent();
    ISceneNode* current = root;
    while (current != nullptr)
    {
        const bool descend = current->isTrulyVisible() && !(cull && isCulled(current)) &&
                             current->onRegisterSceneNode();
        if (descend && !current->getChildren().empty())
        {
            current = &current->getChildren().front();
            continue;
        }
        current = nextInPreOrder(current, root, stop);
    }
}

// ---- Culling ----

bool CSceneManager::isCulled(const ISceneNode* node) const
{
    if (!m_cullingEnabled || m_activeCamera == nullptr || node == nullptr)
    {
        return false;
    }
    const E_CULLING_TYPE type = node->getAutomaticCulling();
    if (type != EAC_BOX && type != EAC_FRUSTUM_BOX && type != EAC_FRUSTUM_BOX_3)
    {
        return false;
    }
    return isCulled(node->getTransformedBoundingBox(), type);
}

bool CSceneManager::isCulled(const core::aabbox3df& box, E_CULLING_TYPE type) const
{
    if (m_activeCamera == nullptr)
    {
        return false;
    }
    const SViewVolume* frustum = m_activeCamera->getViewFrustum();
    switch (type)
    {
        case EAC_BOX:
            return isOutsideBox(box, frustum->BoundingBox);
        case EAC_FRUSTUM_BOX:
            if (isOutsideBox(box, frustum->BoundingBox))
            {
                return true;
            }
            for (const core::plane3df& plane : frustum->Planes)
            {
                if (isOutsidePlane(box, plane))
                {
                    return true;
                }
            }
            return false;
        case EAC_FRUSTUM_BOX_3:
            // Left, right and far only: cheap enough for many small nodes.
            return isOutsideBox(box, frustum->BoundingBox) ||
                   isOutsidePlane(box, frustum->Planes[SViewVolume::VF_LEFT_PLANE]) ||
                   isOutsidePlane(box, frustum->Planes[SViewVolume::VF_RIGHT_PLANE]) ||
                   isOutsidePlane(box, frustum->Planes[SViewVolume::VF_FAR_PLANE]);
        default:
            return false;
    }
}

// ---- Registration of one node ----

bool CSceneManager::registerNodeForRendering(ISceneNode* node,
                                             const boost::intrusive_ptr<video::CMaterial>& material,
                                             void* renderData, E_SCENE_NODE_RENDER_PASS pass,
                                             const core::vector3df* position, core::s32 layer)
{
    ++Stats.calls;
    if (node == nullptr)
    {
        ++Stats.culled;
        return false;
    }
    if (layer == NODE_LAYER)
    {
        layer = node->getRenderingLayer();
    }
    switch (pass)
    {
        case RENDER_PASS_CAMERA:
            for (const SUnsortedNodeEntry& entry : m_cameraList)
            {
                if (entry.Node == node)
                {
                    ++Stats.culled;
                    return false;
                }
            }
            m_cameraList.push_back({node, renderData});
            return true;
        case RENDER_PASS_LIGHT:
        {
            // Large lights count as nearer: half the squared extent of the local box is taken off.
            const core::vector3df t = node->getAbsoluteTransformation().getTranslation();
            const core::vector3df extent = node->getBoundingBox().getExtent();
            const core::f64 dx = static_cast<core::f64>(t.x) - m_cameraPosition.x;
            const core::f64 dy = static_cast<core::f64>(t.y) - m_cameraPosition.y;
            const core::f64 dz = static_cast<core::f64>(t.z) - m_cameraPosition.z;
            const core::f64 size = static_cast<core::f64>(extent.x) * extent.x +
                                   static_cast<core::f64>(extent.y) * extent.y +
                                   static_cast<core::f64>(extent.z) * extent.z;
            m_lightList.push_back({node, renderData, dx * dx + dy * dy + dz * dz - 0.5 * size});
            return true;
        }
        case RENDER_PASS_SKY_BOX:
            m_skyBoxList.push_back({node, renderData});
            return true;
        case RENDER_PASS_AUTOMATIC:
            if (material && !m_compiling && material->isTransparent())
            {
                addTransparentEntry(node, material, renderData, position, layer);
            }
            else
            {
                m_solidList.push_back(
                    {node, renderData, material, layer, sortKeys(node, renderData, material)});
            }
            return true;
        case RENDER_PASS_SOLID:
            m_solidList.push_back(
                {node, renderData, material, layer, sortKeys(node, renderData, material)});
            return true;
        case RENDER_PASS_SHADOW:
            m_shadowList.push_back({node, renderData});
            return true;
        case RENDER_PASS_POST_SHADOW:
            m_postShadowList.push_back({node, renderData});
            return true;
        case RENDER_PASS_SHADOW_CASTER:
            m_shadowCasterList.push_back({node, renderData});
            return true;
        case RENDER_PASS_TRANSPARENT:
            if (m_compiling)
            {
                m_solidList.push_back(
                    {node, renderData, material, layer, sortKeys(node, renderData, material)});
            }
            else
            {
                addTransparentEntry(node, material, renderData, position, layer);
            }
            return true;
        default:
            ++Stats.culled;
            return false;
    }
}

void CSceneManager::addTransparentEntry(ISceneNode* node,
                                        const boost::intrusive_ptr<video::CMaterial>& material,
                                        void* renderData, const core::vector3df* position,
                                        core::s32 layer)
{
    const core::vector3df p =
        position != nullptr ? *position : node->getAbsoluteTransformation().getTranslation();
    const core::f32 distance = p.getDistanceFromSQ(m_cameraPosition) + node->getCameraOffset();
    m_transparentList.push_back(
        {node, renderData, material, layer, distance, sortKeys(node, renderData, material)});
}

CSceneManager::SSortKeys CSceneManager::sortKeys(
    ISceneNode* node, void* renderData, const boost::intrusive_ptr<video::CMaterial>& material)
{
    if (!material)
    {
        return {0u, node->getRenderVertexCount(renderData), false};
    }
    const core::u8 technique = material->getTechnique();
    video::CMaterialRenderer* renderer = material->getRenderer().get();
    const video::SRenderPass* firstPass =
        renderer != nullptr ? renderer->getRenderPass(technique, 0) : nullptr;
    return {material->getHashCode(technique), node->getRenderVertexCount(renderData),
            firstPass != nullptr && firstPass->Shader && firstPass->Shader->getBatchBaker()};
}

}  // namespace ferrix::scene
