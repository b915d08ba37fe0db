#include "scene/CDefaultSceneNodeAnimatorFactory.h"

#include "ferrix/scene/CSceneManager.h"
#include "io/CAttributes.h"
#include "scene/AttributeComparison.h"
#include "scene/SceneTestSupport.h"
#include "support/video/RecordingDriver.h"

#include <gtest/gtest.h>

namespace
{

using ferrix::core::u32;
using ferrix::io::CAttributes;
using ferrix::scene::CDefaultSceneNodeAnimatorFactory;
using ferrix::scene::E_SCENE_NODE_ANIMATOR_TYPE;
using testing_support::RecordingDriver;
using testing_support::TestNode;

class CDefaultSceneNodeAnimatorFactoryTest : public ::testing::Test
{
protected:
    RecordingDriver::CallLog log;
    const boost::intrusive_ptr<RecordingDriver> driver =
        ferrix::adopt(new RecordingDriver(log, nullptr));
    const boost::intrusive_ptr<ferrix::scene::CSceneManager> smgr = ferrix::adopt(
        new ferrix::scene::CSceneManager(driver.get(), nullptr, nullptr, nullptr, nullptr));
    CDefaultSceneNodeAnimatorFactory factory{smgr.get(), nullptr};
};

TEST_F(CDefaultSceneNodeAnimatorFactoryTest, EveryKindByNameAttachedAndRoundTripped)
{
    ferrix::io::SAttributeReadWriteOptions editor;
    editor.Flags = ferrix::io::ATTRIBUTES_FOR_EDITOR;
    ASSERT_EQ(factory.getCreatableSceneNodeAnimatorTypeCount(), 9u);
    for (u32 i = 0; i < 9; ++i)
    {
        const char* name = ferrix::scene::SceneNodeAnimatorTypeNames[i];
        SCOPED_TRACE(name);
        const auto type = static_cast<E_SCENE_NODE_ANIMATOR_TYPE>(i);
        EXPECT_EQ(factory.getCreateableSceneNodeAnimatorType(i), type);
        EXPECT_STREQ(factory.getCreateableSceneNodeAnimatorTypeName(type), name);

        const auto node = ferrix::adopt(new TestNode());
        const auto animator = factory.createSceneNodeAnimator(name, node.get());
        ASSERT_TRUE(animator);
        EXPECT_EQ(animator->getType(), type);
        ASSERT_EQ(node->getAnimators().size(), 1u);
        EXPECT_EQ(node->getAnimators().front(), animator);

        for (ferrix::io::SAttributeReadWriteOptions* options :
             {static_cast<ferrix::io::SAttributeReadWriteOptions*>(nullptr), &editor})
        {
            const auto written = ferrix::adopt(new CAttributes());
            animator->serializeAttributes(written.get(), options);
            const auto copy = factory.createSceneNodeAnimator(type, nullptr);
            copy->deserializeAttributes(written.get(), options);
            const auto rewritten = ferrix::adopt(new CAttributes());
            copy->serializeAttributes(rewritten.get(), options);
            testing_support::expectSameAttributes(*written, *rewritten);
        }
        const auto clone = animator->createClone();
        ASSERT_TRUE(clone);
        EXPECT_EQ(clone->getType(), type);
    }
}

TEST_F(CDefaultSceneNodeAnimatorFactoryTest, NamesOutsideTheTableGiveNothing)
{
    const auto node = ferrix::adopt(new TestNode());
    for (const char* name : {"Rotation", "rotation ", "", "unknown"})
    {
        EXPECT_FALSE(factory.createSceneNodeAnimator(name, node.get())) << name;
    }
    EXPECT_FALSE(factory.createSceneNodeAnimator(static_cast<const char*>(nullptr), node.get()));
    EXPECT_TRUE(node->getAnimators().empty());
    EXPECT_EQ(factory.getCreateableSceneNodeAnimatorType(9), ferrix::scene::ESNAT_UNKNOWN);
    EXPECT_EQ(factory.getCreateableSceneNodeAnimatorTypeName(ferrix::scene::ESNAT_UNKNOWN),
              nullptr);
    EXPECT_EQ(ferrix::scene::getSceneNodeAnimatorTypeFromName("cameraMaya"),
              ferrix::scene::ESNAT_CAMERA_MAYA);
    EXPECT_EQ(ferrix::scene::getSceneNodeAnimatorTypeFromName("cameramaya"),
              ferrix::scene::ESNAT_UNKNOWN);
}

}  // namespace
