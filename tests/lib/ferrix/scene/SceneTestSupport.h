#pragma once

#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/ISceneNode.h"
#include "ferrix/scene/ISceneNodeAnimator.h"
#include "ferrix/scene/ISceneNodeAnimatorFactory.h"
#include "ferrix/scene/ISceneNodeFactory.h"

#include <cstring>
#include <string>

namespace testing_support
{

/// A drawable-less node with a settable type code that clones itself.
class TestNode : public ferrix::scene::ISceneNode
{
public:
    explicit TestNode(ferrix::core::s32 id = -1,
                      const ferrix::core::vector3df& position = {0, 0, 0},
                      const ferrix::core::quaternion& rotation = {},
                      const ferrix::core::vector3df& scale = {1, 1, 1},
                      ferrix::scene::E_SCENE_NODE_TYPE type = ferrix::scene::ESNT_EMPTY)
        : ISceneNode(id, position, rotation, scale), m_type(type)
    {
    }
    void render(void*) override {}
    const ferrix::core::aabbox3df& getBoundingBox() const override { return box; }
    ferrix::scene::E_SCENE_NODE_TYPE getType() const override { return m_type; }
    boost::intrusive_ptr<ferrix::scene::ISceneNode> clone() override
    {
        auto copy = ferrix::adopt(new TestNode(-1, {0, 0, 0}, {}, {1, 1, 1}, m_type));
        copy->cloneMembers(this);
        return copy;
    }
    void notifyVisibilityChanged(bool parentVisible) override
    {
        ++visibilityNotifications;
        ISceneNode::notifyVisibilityChanged(parentVisible);
    }

    ferrix::core::aabbox3df box{-1, -1, -1, 1, 1, 1};
    int visibilityNotifications = 0;

private:
    ferrix::scene::E_SCENE_NODE_TYPE m_type;
};

/// An animator that counts its calls and writes one attribute of its own.
class CountingAnimator : public ferrix::scene::ISceneNodeAnimator
{
public:
    void animateNode(ferrix::scene::ISceneNode*, ferrix::core::u32) override { ++animations; }
    boost::intrusive_ptr<ferrix::scene::ISceneNodeAnimator> createClone() override
    {
        auto copy = ferrix::adopt(new CountingAnimator());
        copy->speed = speed;
        return copy;
    }
    ferrix::scene::E_SCENE_NODE_ANIMATOR_TYPE getType() const override
    {
        return ferrix::scene::ESNAT_UNKNOWN;
    }
    void onBind(ferrix::scene::ISceneNode*) override { ++binds; }
    void onUnbind(ferrix::scene::ISceneNode*) override { ++unbinds; }
    void serializeAttributes(ferrix::io::IAttributes* out,
                             ferrix::io::SAttributeReadWriteOptions*) const override;
    void deserializeAttributes(ferrix::io::IAttributes* in,
                               ferrix::io::SAttributeReadWriteOptions*) override;

    int animations = 0;
    int binds = 0;
    int unbinds = 0;
    ferrix::core::f32 speed = 0.0f;
};

/// Makes TestNode for the type name "test" (type ESNT_EMPTY).
class TestNodeFactory : public ferrix::scene::ISceneNodeFactory
{
public:
    ferrix::scene::ISceneNode* addSceneNode(const char* typeName,
                                            ferrix::scene::ISceneNode* parent) override
    {
        if (typeName == nullptr || std::strcmp(typeName, "test") != 0 || parent == nullptr)
        {
            return nullptr;
        }
        auto* node = new TestNode();
        parent->addChild(node);
        node->drop();
        return node;
    }
    const char* getCreateableSceneNodeTypeName(ferrix::scene::E_SCENE_NODE_TYPE type) const override
    {
        return type == ferrix::scene::ESNT_EMPTY ? "test" : nullptr;
    }
};

/// Makes CountingAnimator for the type name "counting" (a kind the engine does not name).
class TestAnimatorFactory : public ferrix::scene::ISceneNodeAnimatorFactory
{
public:
    boost::intrusive_ptr<ferrix::scene::ISceneNodeAnimator> createSceneNodeAnimator(
        const char* typeName, ferrix::scene::ISceneNode* target) override
    {
        if (typeName == nullptr || std::strcmp(typeName, "counting") != 0)
        {
            return nullptr;
        }
        auto animator = ferrix::adopt(new CountingAnimator());
        if (target != nullptr)
        {
            target->addAnimator(animator.get());
        }
        return animator;
    }
    const char* getCreateableSceneNodeAnimatorTypeName(
        ferrix::scene::E_SCENE_NODE_ANIMATOR_TYPE type) const override
    {
        return type == ferrix::scene::ESNAT_UNKNOWN ? "counting" : nullptr;
    }
};

}  // namespace testing_support
