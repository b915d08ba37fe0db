#include "ferrix/scene/ISceneNode.h"

#include "io/CAttributes.h"
#include "scene/SceneTestSupport.h"

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

using ferrix::core::matrix4;
using ferrix::core::quaternion;
using ferrix::core::vector3df;
using ferrix::scene::ISceneNode;
using testing_support::CountingAnimator;
using testing_support::TestNode;

constexpr float EPS = 1e-5f;
const quaternion QUARTER_TURN_Z(0.0f, 0.0f, 0.7071068f, 0.7071068f);

void expectMatrixNear(const matrix4& actual, const matrix4& expected)
{
    for (unsigned i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(actual[i], expected[i], EPS) << "element " << i;
    }
}

// Owns the creator's reference of a node.
struct NodeRef
{
    explicit NodeRef(TestNode* n) : node(n) {}
    ~NodeRef() { node->drop(); }
    NodeRef(const NodeRef&) = delete;
    NodeRef& operator=(const NodeRef&) = delete;
    TestNode* operator->() const { return node; }
    TestNode* node;
};

TEST(ISceneNodeTest, FreshNodeHasItsFlagsAndAbsoluteMatrix)
{
    NodeRef node(new TestNode(7, vector3df(1, 2, 3), QUARTER_TURN_Z, vector3df(2, 1, 1)));
    EXPECT_EQ(node->getFlags(), 0x721u);
    EXPECT_EQ(node->getID(), 7);
    EXPECT_EQ(node->getReferenceCount(), 1);
    // The x axis is scaled, then turned onto -y.
    const matrix4& m = node->getAbsoluteTransformation();
    EXPECT_NEAR(m[0], 0.0f, EPS);
    EXPECT_NEAR(m[1], -2.0f, EPS);
    EXPECT_NEAR(m[2], 0.0f, EPS);
    EXPECT_NEAR(m[4], 1.0f, EPS);
    EXPECT_NEAR(m[10], 1.0f, EPS);
    EXPECT_EQ(node->getAbsolutePosition(), vector3df(1, 2, 3));
    expectMatrixNear(m, node->getRelativeTransformation());
}

TEST(ISceneNodeTest, PositionAloneTouchesOnlyTheTranslation)
{
    NodeRef node(new TestNode(-1, vector3df(0, 0, 0), QUARTER_TURN_Z, vector3df(2, 2, 2)));
    const matrix4 before = node->getRelativeTransformation();
    node->setPosition(4, 5, 6);
    EXPECT_EQ(node->getFlags() & 0xE, 0x8u);
    const matrix4 after = node->getRelativeTransformation();
    for (unsigned i = 0; i < 12; ++i)
    {
        EXPECT_EQ(after[i], before[i]);
    }
    EXPECT_EQ(after.getTranslation(), vector3df(4, 5, 6));
    EXPECT_EQ(node->getFlags() & 0x1E, 0x10u);
}

TEST(ISceneNodeTest, ChildWorldMatrixFollowsItsParentOnlyWhenSomethingMoved)
{
    NodeRef parent(new TestNode(-1, vector3df(10, 0, 0), QUARTER_TURN_Z));
    NodeRef child(new TestNode(-1, vector3df(1, 0, 0)));
    parent->addChild(child.node);
    parent->onAnimate(0);
    // The child's local (1, 0, 0) is turned onto (0, -1, 0) and moved by the parent.
    EXPECT_NEAR(child->getAbsolutePosition().x, 10.0f, EPS);
    EXPECT_NEAR(child->getAbsolutePosition().y, -1.0f, EPS);
    EXPECT_EQ(parent->getFlags() & 0x20, 0u);
    EXPECT_EQ(child->getFlags() & 0x20, 0u);

    // Nothing changed: the child keeps its matrix, even when asked to update with children.
    child->getTransformedBoundingBox();
    parent->updateAbsolutePosition(true);
    EXPECT_EQ(child->getFlags() & 0x120, 0u);

    // A hidden node that animates only while visible leaves its subtree untouched.
    parent->setPosition(vector3df(20, 0, 0));
    parent->setVisible(false);
    parent->onAnimate(1);
    EXPECT_NEAR(child->getAbsolutePosition().x, 10.0f, EPS);
    parent->setVisible(true);
    parent->onAnimate(2);
    EXPECT_NEAR(child->getAbsolutePosition().x, 20.0f, EPS);
}

TEST(ISceneNodeTest, TransformedBoxIsTheWorldEnclosureOfTheLocalBox)
{
    NodeRef node(new TestNode(-1, vector3df(5, 0, 0), QUARTER_TURN_Z, vector3df(2, 1, 1)));
    node->box = ferrix::core::aabbox3df(0, 0, 0, 1, 1, 1);
    const ferrix::core::aabbox3df& box = node->getTransformedBoundingBox();
    EXPECT_NEAR(box.minEdge.x, 5.0f, EPS);
    EXPECT_NEAR(box.maxEdge.x, 6.0f, EPS);
    EXPECT_NEAR(box.minEdge.y, -2.0f, EPS);
    EXPECT_NEAR(box.maxEdge.y, 0.0f, EPS);
    EXPECT_EQ(node->getFlags() & 0x100, 0u);
}

TEST(ISceneNodeTest, RelativeAndAbsoluteMatricesDecomposeIntoTheComponents)
{
    NodeRef source(new TestNode(-1, vector3df(1, 2, 3), QUARTER_TURN_Z, vector3df(2, 3, 4)));
    NodeRef copy(new TestNode());
    copy->setRelativeTransformation(source->getRelativeTransformation());
    EXPECT_EQ(copy->getPosition(), vector3df(1, 2, 3));
    EXPECT_TRUE(copy->getRotation().equals(QUARTER_TURN_Z, EPS));
    EXPECT_NEAR(copy->getScale().x, 2.0f, EPS);
    EXPECT_NEAR(copy->getScale().z, 4.0f, EPS);
    EXPECT_EQ(copy->getFlags() & 0x1E, 0x10u);

    // Under a moved parent the node lands exactly at the requested world matrix.
    NodeRef parent(new TestNode(-1, vector3df(0, 10, 0)));
    NodeRef child(new TestNode());
    parent->addChild(child.node);
    matrix4 world = source->getRelativeTransformation();
    child->setAbsoluteTransformation(world);
    EXPECT_NEAR(child->getPosition().y, -8.0f, EPS);
    EXPECT_TRUE(child->getRotation().equals(QUARTER_TURN_Z, EPS));
    EXPECT_NEAR(child->getScale().y, 3.0f, EPS);
}

TEST(ISceneNodeTest, VisibilityPropagatesOnlyThroughChangedSubtrees)
{
    NodeRef root(new TestNode());
    NodeRef middle(new TestNode());
    NodeRef hiddenLeaf(new TestNode());
    NodeRef leaf(new TestNode());
    root->addChild(middle.node);
    middle->addChild(hiddenLeaf.node);
    middle->addChild(leaf.node);
    hiddenLeaf->setVisible(false);

    root->setVisible(false);
    EXPECT_FALSE(middle->isTrulyVisible());
    EXPECT_FALSE(leaf->isTrulyVisible());
    EXPECT_TRUE(leaf->isVisible());
    // Setting the current value again tells nobody.
    const int notified = middle->visibilityNotifications;
    root->setVisible(false);
    EXPECT_EQ(middle->visibilityNotifications, notified);

    root->setVisible(true);
    EXPECT_TRUE(leaf->isTrulyVisible());
    EXPECT_FALSE(hiddenLeaf->isTrulyVisible());
}

TEST(ISceneNodeTest, SearchesIgnoreLetterCaseAndStartWithTheNodeItself)
{
    NodeRef root(new TestNode());
    NodeRef a(new TestNode(1));
    NodeRef b(new TestNode(2, {0, 0, 0}, {}, {1, 1, 1}, ferrix::scene::ESNT_LIGHT));
    root->setName("root");
    a->setName("Door");
    b->setName("door");
    root->addChild(a.node);
    root->addChild(b.node);

    EXPECT_EQ(root->getSceneNodeFromName("ROOT"), root.node);
    EXPECT_EQ(root->getSceneNodeFromName("DOOR"), a.node);
    EXPECT_EQ(root->getSceneNodeFromName("window"), nullptr);
    EXPECT_EQ(root->getSceneNodeFromName(nullptr), nullptr);
    EXPECT_EQ(root->getSceneNodeFromType(ferrix::scene::ESNT_ANY), root.node);
    EXPECT_EQ(root->getSceneNodeFromType(ferrix::scene::ESNT_LIGHT), b.node);
    EXPECT_EQ(root->getSceneNodeFromType(ferrix::scene::ESNT_CAMERA), nullptr);
    ISceneNode::NodeArray all;
    root->getSceneNodesFromType(ferrix::scene::ESNT_ANY, all);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], root.node);
    EXPECT_EQ(all[2], b.node);
}

TEST(ISceneNodeTest, ChildrenAreOwnedMovedAndNeverFormACycle)
{
    NodeRef root(new TestNode());
    NodeRef a(new TestNode());
    NodeRef b(new TestNode());
    root->addChild(a.node);
    root->addChild(b.node);
    EXPECT_EQ(a->getReferenceCount(), 2);

    root->addChild(nullptr);
    root->addChild(root.node);
    root->addChild(a.node);
    ASSERT_EQ(root->getChildren().size(), 2u);
    EXPECT_EQ(&root->getChildren().back(), a.node);
    EXPECT_EQ(a->getReferenceCount(), 2);

    // An ancestor as a child would close a cycle: refused, the tree stays as it was.
    a->addChild(b.node);
    b->addChild(root.node);
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(b->getChildren().size(), 0u);
    b->addChild(a.node);
    EXPECT_EQ(a->getParent(), root.node);

    EXPECT_FALSE(root->removeChild(b.node));
    EXPECT_TRUE(a->removeChild(b.node));
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(b->getReferenceCount(), 1);
    root->removeAll();
    EXPECT_EQ(a->getReferenceCount(), 1);
    EXPECT_TRUE(root->getChildren().empty());
}

TEST(ISceneNodeTest, AnimatorsAreHeldPerEntryAndBindedOnesOnce)
{
    auto* animator = new CountingAnimator();
    {
        NodeRef node(new TestNode());
        node->addAnimator(animator);
        node->addAnimator(animator);
        node->onAnimate(0);
        EXPECT_EQ(animator->animations, 2);
        EXPECT_EQ(animator->binds, 2);
        node->removeAnimator(animator);
        EXPECT_EQ(node->getAnimators().size(), 1u);
        node->addBindedAnimator(animator);
        node->addBindedAnimator(animator);
        EXPECT_EQ(animator->getReferenceCount(), 3);
        node->setAnimated(false);
        node->onAnimate(1);
        EXPECT_EQ(animator->animations, 2);
    }
    // The last drop unbinds the binded entry and the remaining plain entry.
    EXPECT_EQ(animator->unbinds, 3);
    EXPECT_EQ(animator->getReferenceCount(), 1);
    animator->drop();
}

TEST(ISceneNodeTest, AttributesRoundTripInBothSets)
{
    for (const bool editor : {false, true})
    {
        NodeRef parent(new TestNode());
        NodeRef node(new TestNode(9, vector3df(1, 2, 3), QUARTER_TURN_Z, vector3df(1, 2, 1)));
        parent->addChild(node.node);
        node->setName("lamp");
        node->setAutomaticCulling(ferrix::scene::EAC_FRUSTUM_SPHERE);
        node->setIsDebugObject(true);
        node->setCameraOffset(2.5f);
        node->setRenderingLayer(4);
        ferrix::io::SAttributeReadWriteOptions options;
        options.Flags = editor ? ferrix::io::ATTRIBUTES_FOR_EDITOR : 0;

        boost::intrusive_ptr<ferrix::io::CAttributes> attributes(new ferrix::io::CAttributes(),
                                                                 false);
        node->serializeAttributes(attributes.get(), &options);
        EXPECT_EQ(attributes->getAttributeCount(), editor ? 10 : 8);

        NodeRef copy(new TestNode());
        copy->deserializeAttributes(attributes.get(), &options);
        EXPECT_STREQ(copy->getName(), "lamp");
        EXPECT_EQ(copy->getID(), 9);
        EXPECT_EQ(copy->getPosition(), vector3df(1, 2, 3));
        EXPECT_TRUE(copy->getRotation().equals(QUARTER_TURN_Z, EPS));
        EXPECT_EQ(copy->getScale(), vector3df(1, 2, 1));
        EXPECT_EQ(copy->getAutomaticCulling(), ferrix::scene::EAC_FRUSTUM_SPHERE);
        EXPECT_TRUE(copy->isDebugObject());
        EXPECT_EQ(copy->getCameraOffset(), editor ? 2.5f : 0.0f);
        EXPECT_EQ(copy->getRenderingLayer(), editor ? 4 : 0);
        expectMatrixNear(copy->getAbsoluteTransformation(), node->getRelativeTransformation());

        // Written under a hidden parent, the node reads back as hidden.
        parent->setVisible(false);
        attributes->clear();
        node->serializeAttributes(attributes.get(), nullptr);
        EXPECT_FALSE(attributes->getBool("Visible"));
    }
}

TEST(ISceneNodeTest, RotationStoredAsEulerDegreesReadsAsQuaternion)
{
    boost::intrusive_ptr<ferrix::io::CAttributes> attributes(new ferrix::io::CAttributes(), false);
    attributes->addVector3d("Rotation", vector3df(0, 90, 0));
    attributes->addVector3d("Scale", vector3df(1, 1, 1));
    NodeRef node(new TestNode());
    node->deserializeAttributes(attributes.get(), nullptr);
    const float half = std::sqrt(0.5f);
    EXPECT_TRUE(node->getRotation().equals(quaternion(0, half, 0, half), EPS));
}

TEST(ISceneNodeTest, CloneCopiesSettingsSubtreeAndAnimatorsButNotVisibilitySwitches)
{
    NodeRef source(new TestNode(3, vector3df(1, 0, 0)));
    NodeRef child(new TestNode(4));
    auto* animator = new CountingAnimator();
    animator->speed = 2.0f;
    source->addChild(child.node);
    source->addAnimator(animator);
    animator->drop();
    source->setName("crate");
    source->setGameData(source.node);
    source->setRenderingLayer(5);

    const boost::intrusive_ptr<TestNode> copy =
        boost::static_pointer_cast<TestNode>(source->clone());
    EXPECT_EQ(copy->getReferenceCount(), 1);
    EXPECT_STREQ(copy->getName(), "crate");
    EXPECT_EQ(copy->getID(), 3);
    EXPECT_EQ(copy->getFlags(), source->getFlags());
    EXPECT_EQ(copy->getAbsolutePosition(), vector3df(1, 0, 0));
    EXPECT_EQ(copy->getGameData(), nullptr);
    EXPECT_EQ(copy->getRenderingLayer(), 0);
    ASSERT_EQ(copy->getChildren().size(), 1u);
    EXPECT_NE(&copy->getChildren().front(), child.node);
    EXPECT_EQ(copy->getChildren().front().getID(), 4);
    ASSERT_EQ(copy->getAnimators().size(), 1u);
    EXPECT_EQ(static_cast<CountingAnimator*>(copy->getAnimators().front().get())->speed, 2.0f);
}

}  // namespace
