#pragma once

#include "ferrix/collada/CMeshSceneNode.h"
#include "ferrix/collada/CSceneNode.h"
#include "ferrix/collada/ISkinnedMesh.h"

namespace ferrix::collada
{

/// Draws a skinned mesh: like a mesh node, but its box is the mesh's, already in world space.
/// One reference held by the creator.
class CSkinnedMeshSceneNode : public CMeshSceneNode
{
public:
    /// A node over mesh (held), without a record; frustum-box culling.
    explicit CSkinnedMeshSceneNode(const boost::intrusive_ptr<ISkinnedMesh>& mesh);

    /// The mesh's box: skinned vertices are in world space.
    const core::aabbox3df& getTransformedBoundingBox() const override { return getBoundingBox(); }
    scene::E_SCENE_NODE_TYPE getType() const override { return ESNT_COLLADA_SKINNED_MESH; }

    /// The mesh this node draws.
    ISkinnedMesh* getSkinnedMesh() const { return static_cast<ISkinnedMesh*>(getColladaMesh()); }
};

}  // namespace ferrix::collada
