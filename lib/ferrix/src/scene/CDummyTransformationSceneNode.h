#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/aabbox3d.h"
#include "ferrix/scene/IDummyTransformationSceneNode.h"

namespace ferrix::scene
{

/// Carries a matrix for its children; draws nothing, no culling, a fixed box. Type "dmmy".
class CDummyTransformationSceneNode : public IDummyTransformationSceneNode
{
public:
    /// A node at the origin with the identity matrix; one reference held by the creator.
    explicit CDummyTransformationSceneNode(core::s32 id);

    core::matrix4& getRelativeTransformationMatrix() override { return m_matrix; }
    void setRelativeTransformationMatrix(const core::matrix4& m) override;
    void render(void*) override {}
    /// (−1, −1, −1) to (1, 1, 1), whatever the matrix.
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    E_SCENE_NODE_TYPE getType() const override;
    /// A node with the same id, common members and matrix; one reference for the caller.
    boost::intrusive_ptr<ISceneNode> clone() override;

private:
    core::matrix4 m_matrix;
    core::aabbox3df m_box{-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace ferrix::scene
