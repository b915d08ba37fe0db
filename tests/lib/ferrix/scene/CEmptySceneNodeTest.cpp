#include "ferrix/scene/CEmptySceneNode.h"

#include "scene/SceneNodeTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using ferrix::core::aabbox3df;

TEST(CEmptySceneNodeTest, GroupsChildrenAndClonesItsBox)
{
    testing_support::SceneNodeFixture f;
    auto* node =
        static_cast<ferrix::scene::CEmptySceneNode*>(f.sceneManager->addEmptySceneNode(nullptr, 4));
    EXPECT_EQ(node->getType(), ferrix::scene::ESNT_EMPTY);
    EXPECT_EQ(node->getAutomaticCulling(), ferrix::scene::EAC_OFF);
    EXPECT_EQ(node->getBoundingBox(), aabbox3df(-1, -1, -1, 1, 1, 1));
    f.sceneManager->addEmptySceneNode(node, 5);

    node->setBoundingBox(aabbox3df(0, 0, 0, 2, 3, 4));
    const boost::intrusive_ptr<ferrix::scene::ISceneNode> copy = node->clone();
    EXPECT_EQ(copy->getID(), 4);
    EXPECT_EQ(copy->getBoundingBox(), aabbox3df(0, 0, 0, 2, 3, 4));
    EXPECT_EQ(copy->getChildren().size(), 1u);
    EXPECT_EQ(copy->getReferenceCount(), 1);
}

}  // namespace
