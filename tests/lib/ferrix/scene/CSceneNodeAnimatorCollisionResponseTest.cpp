#include "scene/CSceneNodeAnimatorCollisionResponse.h"

#include "ferrix/os/Timer.h"
#include "ferrix/scene/CCameraSceneNode.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ITriangleSelector.h"
#include "io/CAttributes.h"
#include "scene/SceneTestSupport.h"
#include "scene/TriangleMeshSupport.h"
#include "support/video/RecordingDriver.h"

#include <gtest/gtest.h>

namespace
{

using ferrix::core::triangle3df;
using ferrix::core::u32;
using ferrix::core::vector3df;
using ferrix::scene::CSceneNodeAnimatorCollisionResponse;
using ferrix::scene::ITriangleSelector;
using testing_support::RecordingDriver;
using testing_support::TestNode;

constexpr u32 START_MS = 1000;

class CSceneNodeAnimatorCollisionResponseTest : public ::testing::Test
{
protected:
    CSceneNodeAnimatorCollisionResponseTest() { ferrix::os::Timer::setTime(START_MS); }

    /// Two triangles covering x in [x0, x1], z in [-50, 50] at height y, facing up.
    static std::vector<triangle3df> floorAt(float y, float x0, float x1)
    {
        return {triangle3df({x0, y, -50}, {x1, y, -50}, {x0, y, 50}),
                triangle3df({x1, y, -50}, {x1, y, 50}, {x0, y, 50})};
    }
    boost::intrusive_ptr<ITriangleSelector> world(const std::vector<triangle3df>& triangles)
    {
        return ferrix::scene::createTriangleSelector(
            testing_support::makeTriangleMesh(driver.get(), triangles), nullptr, false);
    }
    boost::intrusive_ptr<CSceneNodeAnimatorCollisionResponse> animatorFor(
        ITriangleSelector* selector, ferrix::scene::ISceneNode* node, const vector3df& gravity)
    {
        return ferrix::adopt(new CSceneNodeAnimatorCollisionResponse(
            smgr.get(), selector, node, {1, 1, 1}, gravity, {0, 0, 0}, 0.01f));
    }

    RecordingDriver::CallLog log;
    const boost::intrusive_ptr<RecordingDriver> driver =
        ferrix::adopt(new RecordingDriver(log, nullptr));
    const boost::intrusive_ptr<ferrix::scene::CSceneManager> smgr = ferrix::adopt(
        new ferrix::scene::CSceneManager(driver.get(), nullptr, nullptr, nullptr, nullptr));
};

TEST_F(CSceneNodeAnimatorCollisionResponseTest, StandsOnTheFloorFallsOffTheEdgeAndLands)
{
    // An upper floor to x = 10 and a lower one from there on, 50 units down.
    std::vector<triangle3df> triangles = floorAt(0, -50, 10);
    for (const triangle3df& t : floorAt(-50, 10, 100))
    {
        triangles.push_back(t);
    }
    ASSERT_GT(triangles[0].getNormal().y, 0.0f);
    ASSERT_GT(triangles[1].getNormal().y, 0.0f);
    const auto selector = world(triangles);
    const auto node = ferrix::adopt(new TestNode(-1, {0, 1.01f, 0}));
    const auto animator = animatorFor(selector.get(), node.get(), {0, -100, 0});
    EXPECT_EQ(animator->getGravity(), vector3df(0, -0.1f, 0));

    u32 now = START_MS;
    for (int i = 0; i < 3; ++i)
    {
        animator->animateNode(node.get(), now += 10);
        EXPECT_FALSE(animator->isFalling());
        EXPECT_NEAR(node->getPosition().y, 1.01f, 0.02f);
    }

    // Walked past the edge: the fall starts, each step longer than the one before.
    node->setPosition({20, node->getPosition().y, 0});
    animator->animateNode(node.get(), now += 10);
    EXPECT_TRUE(animator->isFalling());
    EXPECT_NEAR(node->getPosition().x, 20.0f, 1e-3f);
    float lastDrop = 0.0f;
    float height = node->getPosition().y;
    for (int i = 0; i < 2; ++i)
    {
        animator->animateNode(node.get(), now += 10);
        ASSERT_TRUE(animator->isFalling());
        const float drop = height - node->getPosition().y;
        EXPECT_GT(drop, lastDrop);
        lastDrop = drop;
        height = node->getPosition().y;
    }
    for (int i = 0; i < 5 && animator->isFalling(); ++i)
    {
        animator->animateNode(node.get(), now += 10);
    }
    EXPECT_FALSE(animator->isFalling());
    EXPECT_NEAR(node->getPosition().y, -48.99f, 0.02f);
}

TEST_F(CSceneNodeAnimatorCollisionResponseTest, WallPushesACameraAndItsTargetAlike)
{
    const auto selector = world({triangle3df({-50, -50, 5}, {50, -50, 5}, {0, 50, 5})});
    for (const bool followTarget : {true, false})
    {
        SCOPED_TRACE(followTarget);
        const auto camera =
            ferrix::adopt(new ferrix::scene::CCameraSceneNode(-1, {0, 0, 0}, {0, 0, 100}, false));
        const auto animator = animatorFor(selector.get(), camera.get(), {0, 0, 0});
        animator->setAnimateCameraTarget(followTarget);
        // A controller moves the camera and its target 10 forward, into the wall.
        camera->setPosition({0, 0, 10});
        camera->setTarget({0, 0, 110});
        animator->animateNode(camera.get(), START_MS + 10);
        EXPECT_NEAR(camera->getPosition().z, 3.99f, 1e-3f);
        EXPECT_NEAR(camera->getTarget().z, followTarget ? 103.99f : 110.0f, 1e-3f);
        EXPECT_FALSE(animator->isFalling());
    }

    // Without gravity a node that is not moved stays exactly in place.
    const auto node = ferrix::adopt(new TestNode(-1, {0.25f, 0.5f, 0.75f}));
    const auto still = animatorFor(selector.get(), node.get(), {0, 0, 0});
    still->animateNode(node.get(), START_MS + 10);
    still->animateNode(node.get(), START_MS + 20);
    EXPECT_EQ(node->getPosition(), vector3df(0.25f, 0.5f, 0.75f));
    EXPECT_FALSE(still->isFalling());
}

TEST_F(CSceneNodeAnimatorCollisionResponseTest, AttributesKeepTheStoredGravityAndClonesFollow)
{
    const auto animator = animatorFor(nullptr, nullptr, {0, -1, 0});
    animator->setAnimateCameraTarget(false);
    animator->setEllipsoidRadius({2, 3, 4});
    const auto attributes = ferrix::adopt(new ferrix::io::CAttributes());
    animator->serializeAttributes(attributes.get(), nullptr);
    EXPECT_EQ(attributes->getVector3d("Gravity"), vector3df(0, -0.001f, 0));
    EXPECT_FALSE(attributes->getBool("AnimateCameraTarget"));

    const auto copy = animatorFor(nullptr, nullptr, {0, 0, 0});
    copy->deserializeAttributes(attributes.get(), nullptr);
    EXPECT_EQ(copy->getGravity(), vector3df(0, -0.001f, 0));
    EXPECT_EQ(copy->getEllipsoidRadius(), vector3df(2, 3, 4));

    const auto clone = animator->createClone();
    const auto cloned = ferrix::adopt(new ferrix::io::CAttributes());
    clone->serializeAttributes(cloned.get(), nullptr);
    EXPECT_EQ(cloned->getVector3d("Gravity"), vector3df(0, -0.001f, 0));
    EXPECT_TRUE(cloned->getBool("AnimateCameraTarget"));
}

}  // namespace
