#pragma once

#include "ferrix/scene/CBatchMeshExt.h"
#include "ferrix/scene/CBatchSceneNode.h"

#include <boost/intrusive_ptr.hpp>

class GameObject;

namespace batch
{

/// The batch mesh of a level's static objects: each segment knows the game object its geometry
/// came from (null when none was mapped).
using GOBatchMesh = ferrix::scene::CBatchMeshExt<GameObject*>;

/// The engine batch node over a GOBatchMesh whose segments show only while their game object
/// does: hidden objects, and zonable objects of a room that is not entered, hide their segments.
/// Counted; main thread only.
class GOBatchSceneNode : public ferrix::scene::CBatchSceneNode
{
public:
    /// A node (id) over mesh, held.
    GOBatchSceneNode(ferrix::core::s32 id, const boost::intrusive_ptr<GOBatchMesh>& mesh);

    /// Hidden with its object (see above); otherwise by its own visible flag. A segment without
    /// an object follows its own flag.
    bool isSegmentVisible(const ferrix::scene::CBatchMesh::SSegment& segment) const override;
    /// Rebuilds every batch's visible-segment list now, as the node does when it registers:
    /// nothing while the node is hidden, empty lists when the whole node is culled, otherwise
    /// the segments passing isSegmentVisible and the segment culling against the active camera.
    void updateSegmentVisibility();

private:
    GOBatchMesh* m_goMesh;
};

}  // namespace batch
