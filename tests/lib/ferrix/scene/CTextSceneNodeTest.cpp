#include "scene/CTextSceneNode.h"

#include "scene/SceneNodeTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace ferrix;
using scene::CTextSceneNode;

TEST(CTextSceneNodeTest, RegistersForTheTransparentPassEvenWithoutAFont)
{
    testing_support::SceneNodeFixture f;
    auto* node =
        new CTextSceneNode(-1, nullptr, f.sceneManager->getSceneCollisionManager(),
                           core::vector3df(0, 0, 0), L"example", video::SColor(100, 255, 255, 255));
    f.sceneManager->getRootSceneNode()->addChild(node);
    node->drop();
    EXPECT_TRUE(node->onRegisterSceneNode());
    EXPECT_EQ(f.sceneManager->passes(),
              std::vector<scene::E_SCENE_NODE_RENDER_PASS>{scene::RENDER_PASS_TRANSPARENT});
    node->render(nullptr);
    EXPECT_EQ(f.log, testing_support::RecordingDriver::CallLog{});
    EXPECT_EQ(node->getType(), scene::makeSceneNodeTypeCode('t', 'e', 'x', 't'));
    EXPECT_EQ(node->clone(), nullptr);
}

}  // namespace
