#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/scene/ISceneNode.h"

namespace ferrix::scene
{

/// A node that draws nothing and carries one whole transformation matrix for its children.
/// Created with one reference held by the creator. Main thread only.
class IDummyTransformationSceneNode : public ISceneNode
{
public:
    using ISceneNode::ISceneNode;

    /// The stored matrix; changing it through the reference does not move the node.
    virtual core::matrix4& getRelativeTransformationMatrix() = 0;
    /// Stores m and takes position, rotation and scale from it.
    virtual void setRelativeTransformationMatrix(const core::matrix4& m) = 0;
};

}  // namespace ferrix::scene
