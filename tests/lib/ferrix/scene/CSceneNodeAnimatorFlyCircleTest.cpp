#include "scene/CSceneNodeAnimatorFlyCircle.h"

#include "io/CAttributes.h"
#include "scene/SceneTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using ferrix::core::vector3df;
using ferrix::scene::CSceneNodeAnimatorFlyCircle;
using testing_support::TestNode;

void expectCircleNear(const vector3df& a, const vector3df& b, float tolerance = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(CSceneNodeAnimatorFlyCircleTest, CirclesTheCentreFromTheStartTime)
{
    const vector3df center(1, 2, 3);
    const auto animator = ferrix::adopt(
        new CSceneNodeAnimatorFlyCircle(1000, center, 10.0f, 0.001f, vector3df(0, 5, 0)));
    const auto node = ferrix::adopt(new TestNode());
    // About Y the circle lies in the XZ plane: at the start on one axis, a quarter turn later on
    // the other, both at the radius.
    animator->animateNode(node.get(), 1000);
    const vector3df start = node->getPosition() - center;
    EXPECT_NEAR(start.getLength(), 10.0f, 1e-4f);
    EXPECT_NEAR(start.y, 0.0f, 1e-5f);
    animator->animateNode(node.get(), 1000 + 1571);
    const vector3df quarter = node->getPosition() - center;
    EXPECT_NEAR(quarter.getLength(), 10.0f, 1e-3f);
    EXPECT_NEAR(quarter.dotProduct(start), 0.0f, 0.05f);
    animator->animateNode(node.get(), 1000 + 3142);
    expectCircleNear(node->getPosition() - center, -start, 0.01f);
    animator->animateNode(nullptr, 5000);

    // A zero axis keeps the node at the centre.
    const auto still = ferrix::adopt(
        new CSceneNodeAnimatorFlyCircle(0, center, 10.0f, 0.001f, vector3df(0, 0, 0)));
    still->animateNode(node.get(), 777);
    expectCircleNear(node->getPosition(), center);
}

TEST(CSceneNodeAnimatorFlyCircleTest, AttributesRoundTripAndAZeroAxisReadsAsY)
{
    const auto animator = ferrix::adopt(
        new CSceneNodeAnimatorFlyCircle(500, vector3df(4, 5, 6), 3.0f, 0.002f, vector3df(0, 0, 2)));
    const auto attributes = ferrix::adopt(new ferrix::io::CAttributes());
    animator->serializeAttributes(attributes.get(), nullptr);
    EXPECT_EQ(attributes->getVector3d("Center"), vector3df(4, 5, 6));
    EXPECT_EQ(attributes->getFloat("Radius"), 3.0f);
    EXPECT_EQ(attributes->getFloat("Speed"), 0.002f);
    EXPECT_EQ(attributes->getVector3d("Direction"), vector3df(0, 0, 1));

    // Read back, the circle restarts at time 0 and runs as the original did from 500.
    const auto copy = ferrix::adopt(
        new CSceneNodeAnimatorFlyCircle(0, vector3df(), 1.0f, 1.0f, vector3df(1, 0, 0)));
    copy->deserializeAttributes(attributes.get(), nullptr);
    const auto a = ferrix::adopt(new TestNode());
    const auto b = ferrix::adopt(new TestNode());
    animator->animateNode(a.get(), 800);
    copy->animateNode(b.get(), 300);
    expectCircleNear(a->getPosition(), b->getPosition());

    attributes->setAttribute("Direction", vector3df(0, 0.0000005f, 0));
    copy->deserializeAttributes(attributes.get(), nullptr);
    for (const unsigned t : {0u, 400u, 900u})
    {
        copy->animateNode(b.get(), t);
        EXPECT_NEAR(b->getPosition().y, 5.0f, 1e-4f) << t;
    }
}

}  // namespace
