#include "ferrix/collada/CSkinnedMeshSceneNode.h"

namespace ferrix::collada
{

CSkinnedMeshSceneNode::CSkinnedMeshSceneNode(const boost::intrusive_ptr<ISkinnedMesh>& mesh)
    : CMeshSceneNode(mesh, nullptr, -1, core::vector3df(0.0f, 0.0f, 0.0f), core::quaternion(),
                     core::vector3df(1.0f, 1.0f, 1.0f))
{
}

}  // namespace ferrix::collada
