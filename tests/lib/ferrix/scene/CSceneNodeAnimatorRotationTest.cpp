#include "scene/CSceneNodeAnimatorRotation.h"

#include "io/CAttributes.h"
#include "scene/SceneTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using ferrix::core::quaternion;
using ferrix::scene::CSceneNodeAnimatorRotation;
using testing_support::TestNode;

TEST(CSceneNodeAnimatorRotationTest, TurnsByTheRatePerTenMillisecondsWhateverTheSteps)
{
    // 0.1 rad about X per 10 ms.
    const quaternion rate(0.1f, 0.0f, 0.0f);
    const auto once = ferrix::adopt(new CSceneNodeAnimatorRotation(100, rate));
    const auto stepped = ferrix::adopt(new CSceneNodeAnimatorRotation(100, rate));
    const auto a = ferrix::adopt(new TestNode());
    const auto b = ferrix::adopt(new TestNode());
    once->animateNode(a.get(), 160);
    for (unsigned t = 100; t <= 160; t += 15)
    {
        stepped->animateNode(b.get(), t);
    }
    stepped->animateNode(b.get(), 160);
    EXPECT_TRUE(a->getRotation().equals(quaternion(0.6f, 0.0f, 0.0f), 1e-5f));
    EXPECT_TRUE(b->getRotation().equals(a->getRotation(), 1e-5f));

    const auto attributes = ferrix::adopt(new ferrix::io::CAttributes());
    once->serializeAttributes(attributes.get(), nullptr);
    EXPECT_EQ(attributes->getQuaternion("Rotation"), rate);
}

}  // namespace
