#include "scene/CSceneNodeAnimatorFollowSpline.h"

#include "io/CAttributes.h"
#include "scene/SceneTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using ferrix::core::vector3df;
using ferrix::scene::CSceneNodeAnimatorFollowSpline;
using testing_support::TestNode;

void expectNear(const vector3df& a, const vector3df& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(CSceneNodeAnimatorFollowSplineTest, PassesEveryPointOnTimeAndWraps)
{
    const std::vector<vector3df> points = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
    // Two segments per second from 500 ms.
    const auto animator =
        ferrix::adopt(new CSceneNodeAnimatorFollowSpline(500, points, 2.0f, 0.5f));
    const auto node = ferrix::adopt(new TestNode());
    for (unsigned segment = 0; segment < 7; ++segment)
    {
        animator->animateNode(node.get(), 500 + segment * 500);
        SCOPED_TRACE(segment);
        expectNear(node->getPosition(), points[segment % 3]);
    }
    // Half way along the first segment the curve lies between its ends.
    animator->animateNode(node.get(), 750);
    EXPECT_GT(node->getPosition().x, 0.0f);
    EXPECT_LT(node->getPosition().x, 10.0f);

    // Two points: back and forth through both; one point: parked there.
    const auto pair =
        ferrix::adopt(new CSceneNodeAnimatorFollowSpline(0, {{0, 0, 0}, {10, 5, 10}}, 1.0f, 0.5f));
    pair->animateNode(node.get(), 3000);
    expectNear(node->getPosition(), vector3df(10, 5, 10));
    pair->animateNode(node.get(), 4000);
    expectNear(node->getPosition(), vector3df(0, 0, 0));
    const auto single = ferrix::adopt(new CSceneNodeAnimatorFollowSpline(0, {{7, 7, 7}}, 1, 0.5f));
    single->animateNode(node.get(), 1234);
    EXPECT_EQ(node->getPosition(), vector3df(7, 7, 7));
}

TEST(CSceneNodeAnimatorFollowSplineTest, EditorAttributesCarryABlankPointThatReadingDrops)
{
    const std::vector<vector3df> points = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    const auto animator = ferrix::adopt(new CSceneNodeAnimatorFollowSpline(0, points, 3, 0.25f));
    const auto attributes = ferrix::adopt(new ferrix::io::CAttributes());
    ferrix::io::SAttributeReadWriteOptions editor;
    editor.Flags = ferrix::io::ATTRIBUTES_FOR_EDITOR;
    animator->serializeAttributes(attributes.get(), &editor);
    // Entry names end in one byte, the 1-based position.
    EXPECT_EQ(attributes->getVector3d("Point\x01"), points[0]);
    EXPECT_EQ(attributes->getVector3d("Point\x03"), points[2]);
    EXPECT_TRUE(attributes->existsAttribute("Point\x04"));
    EXPECT_EQ(attributes->getVector3d("Point\x04"), vector3df(0, 0, 0));
    EXPECT_FALSE(attributes->existsAttribute("Point4"));

    const auto copy = ferrix::adopt(new CSceneNodeAnimatorFollowSpline(0, {}, 0, 0));
    copy->deserializeAttributes(attributes.get(), &editor);
    const auto again = ferrix::adopt(new ferrix::io::CAttributes());
    copy->serializeAttributes(again.get(), nullptr);
    EXPECT_EQ(again->getFloat("Speed"), 3.0f);
    EXPECT_EQ(again->getFloat("Tightness"), 0.25f);
    EXPECT_EQ(again->getVector3d("Point\x03"), points[2]);
    EXPECT_FALSE(again->existsAttribute("Point\x04"));
}

}  // namespace
