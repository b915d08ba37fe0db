#include "Data/Collada/GOBatchSceneNode.h"

#include "Game/Objects/GameObject.h"

#include "ferrix/os/Timer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"

namespace batch
{

GOBatchSceneNode::GOBatchSceneNode(ferrix::core::s32 id,
                                   const boost::intrusive_ptr<GOBatchMesh>& mesh)
    : CBatchSceneNode(id, mesh), m_goMesh(mesh.get())
{
}

bool GOBatchSceneNode::isSegmentVisible(const ferrix::scene::CBatchMesh::SSegment& segment) const
{
    const GameObject* go = m_goMesh->getSegmentValue(segment.Id);
    // An object outside every room is never entered nor left: only a room hides its objects.
    if (go != nullptr &&
        (!go->IsVisible() || (go->IsZonable() && go->IsZoningEnabled() &&
                              go->GetRoomZone() != nullptr && !go->IsInVisibleZone())))
    {
        return false;
    }
    return CBatchSceneNode::isSegmentVisible(segment);
}

void GOBatchSceneNode::updateSegmentVisibility()
{
    if (!isVisible())
    {
        return;
    }
    clearVisibleSegments();
    ferrix::scene::CSceneManager* scene = getSceneManager();
    if (scene == nullptr || scene->isCulled(this))
    {
        return;
    }
    const bool culling = scene->isCullingEnabled();
    ferrix::scene::E_CULLING_TYPE mode = ferrix::scene::EAC_OFF;
    const ferrix::scene::SViewVolume* frustum = nullptr;
    if (culling)
    {
        mode = getSegmentCulling();
        const ferrix::scene::ICameraSceneNode* camera = scene->getActiveCamera();
        frustum = camera != nullptr ? camera->getViewFrustum() : nullptr;
        scene->setCullingEnabled(false);
    }
    const ferrix::core::u32 batches = m_goMesh->getBatchCount();
    const ferrix::core::u32 solid = std::min(getSolidBatchCount(), batches);
    for (ferrix::core::u32 b = 0; b < solid; ++b)
    {
        // Without a camera the box tests have nothing to test against: every segment counts.
        if (mode == ferrix::scene::EAC_BOX && frustum != nullptr)
        {
            addVisibleSegments(b, ferrix::scene::SBoxIntersector{frustum});
        }
        else if (mode == ferrix::scene::EAC_FRUSTUM_BOX && frustum != nullptr)
        {
            addVisibleSegments(b, ferrix::scene::SFrustumBoxIntersector{frustum});
        }
        else if (mode == ferrix::scene::EAC_FRUSTUM_BOX_3 && frustum != nullptr)
        {
            addVisibleSegments(b, ferrix::scene::SFrustumBoxIntersector3{frustum});
        }
        else if (mode == ferrix::scene::EAC_OFF || mode == ferrix::scene::EAC_FRUSTUM_SPHERE ||
                 frustum == nullptr)
        {
            addVisibleSegments(b, ferrix::scene::SUniverseIntersector{});
        }
    }
    if (culling)
    {
        scene->setCullingEnabled(true);
    }
}

}  // namespace batch
