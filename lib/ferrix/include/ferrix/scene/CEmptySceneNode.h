#pragma once

#include "ferrix/core/aabbox3d.h"
#include "ferrix/core/types.h"
#include "ferrix/scene/ISceneNode.h"

namespace ferrix::scene
{

/// A node without geometry that only groups and transforms its children. Type "emty", no
/// automatic culling; created with one reference held by the creator.
class CEmptySceneNode : public ISceneNode
{
public:
    /// A node with id at the origin, unrotated, unscaled, box (−1, −1, −1) to (1, 1, 1).
    explicit CEmptySceneNode(core::s32 id);

    /// Draws nothing.
    void render(void* renderData) override;
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    E_SCENE_NODE_TYPE getType() const override { return ESNT_EMPTY; }
    /// A copy with this node's settings, box and copies of its subtree; one reference for the
    /// caller.
    boost::intrusive_ptr<ISceneNode> clone() override;

    /// Replaces the local box.
    void setBoundingBox(const core::aabbox3df& box) { m_box = box; }

private:
    core::aabbox3df m_box{-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace ferrix::scene
