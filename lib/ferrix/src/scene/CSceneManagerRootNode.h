#pragma once

#include "ferrix/scene/ISceneNode.h"

namespace ferrix::scene
{

class CSceneManager;

/// The root of a scene manager's tree: an empty node whose attributes are the scene manager's.
class CSceneManagerRootNode : public ISceneNode
{
public:
    /// A root (id −1) of sceneManager (not held), with one reference held by the creator.
    explicit CSceneManagerRootNode(CSceneManager* sceneManager);

    void render(void* renderData) override;
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    E_SCENE_NODE_TYPE getType() const override { return ESNT_SCENE_MANAGER; }
    /// Forwards to the owning scene manager.
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    /// Forwards to the owning scene manager.
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;
    /// A root of no scene manager with this root's settings and copies of its subtree.
    boost::intrusive_ptr<ISceneNode> clone() override;

private:
    core::aabbox3df m_box{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace ferrix::scene
