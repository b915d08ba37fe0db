#include "scene/CSceneNodeAnimatorFlyStraight.h"

#include "scene/SceneTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using ferrix::core::vector3df;
using ferrix::scene::CSceneNodeAnimatorFlyStraight;
using testing_support::TestNode;

TEST(CSceneNodeAnimatorFlyStraightTest, StopsAtTheEndOrLoopsBackToTheStart)
{
    const vector3df start(0, 0, 0);
    const vector3df end(100, 0, 0);
    struct SCase
    {
        bool loop;
        unsigned timeMs;
        float x;
    };
    // Started at 1000, 1000 ms for the way.
    const SCase cases[] = {
        {false, 1000, 0}, {false, 1250, 25}, {false, 2000, 100}, {false, 9000, 100},
        {true, 1250, 25}, {true, 2000, 0},   {true, 2500, 50},   {true, 3000, 0},
    };
    const auto node = ferrix::adopt(new TestNode());
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " at " << c.timeMs);
        const auto animator =
            ferrix::adopt(new CSceneNodeAnimatorFlyStraight(start, end, 1000, c.loop, 1000));
        animator->animateNode(node.get(), c.timeMs);
        EXPECT_NEAR(node->getPosition().x, c.x, 1e-3f);
        EXPECT_EQ(node->getPosition().y, 0.0f);
    }
}

}  // namespace
