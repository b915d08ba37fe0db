#include "scene/CDefaultSceneNodeFactory.h"

#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "io/CAttributes.h"
#include "scene/AttributeComparison.h"
#include "support/video/RecordingDriver.h"

#include <gtest/gtest.h>

namespace
{

using ferrix::core::u32;
using ferrix::io::CAttributes;
using ferrix::scene::CDefaultSceneNodeFactory;
using ferrix::scene::CSceneManager;
using ferrix::scene::ISceneNode;
using testing_support::RecordingDriver;

class CDefaultSceneNodeFactoryTest : public ::testing::Test
{
protected:
    RecordingDriver::CallLog log;
    const boost::intrusive_ptr<RecordingDriver> driver =
        ferrix::adopt(new RecordingDriver(log, nullptr));
    const boost::intrusive_ptr<CSceneManager> smgr =
        ferrix::adopt(new CSceneManager(driver.get(), nullptr, nullptr, nullptr, nullptr));
    CDefaultSceneNodeFactory factory{smgr.get(), nullptr, nullptr};
};

TEST_F(CDefaultSceneNodeFactoryTest, EveryListedKindByNameThroughTheSceneManager)
{
    struct SCase
    {
        const char* name;
        bool made;
        int cameraAnimator;
    };
    // The kinds whose nodes this engine does not have yet are listed but give null.
    const SCase cases[] = {
        {"cube", true, -1},
        {"sphere", true, -1},
        {"text", true, -1},
        {"terrain", true, -1},
        {"skyBox", true, -1},
        {"shadowVolume", false, -1},
        {"mesh", true, -1},
        {"light", true, -1},
        {"empty", true, -1},
        {"dummyTransformation", true, -1},
        {"camera", true, -1},
        {"billBoard", true, -1},
        {"animatedMesh", true, -1},
        {"particleSystem", true, -1},
        {"cameraMaya", true, ferrix::scene::ESNAT_CAMERA_MAYA},
        {"cameraFPS", true, ferrix::scene::ESNAT_CAMERA_FPS},
    };
    ASSERT_EQ(factory.getCreatableSceneNodeTypeCount(), std::size(cases));
    for (u32 i = 0; i < std::size(cases); ++i)
    {
        const SCase& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(factory.getCreateableSceneNodeTypeName(i), c.name);
        EXPECT_STREQ(factory.getCreateableSceneNodeTypeName(factory.getCreateableSceneNodeType(i)),
                     c.name);
        ISceneNode* node = smgr->addSceneNode(c.name);
        ASSERT_EQ(node != nullptr, c.made);
        if (node == nullptr)
        {
            continue;
        }
        EXPECT_EQ(node->getParent(), smgr->getRootSceneNode());
        if (c.cameraAnimator >= 0 || std::string(c.name) == "camera")
        {
            EXPECT_EQ(static_cast<ISceneNode*>(smgr->getActiveCamera()), node);
        }
        if (c.cameraAnimator >= 0)
        {
            ASSERT_EQ(node->getAnimators().size(), 1u);
            EXPECT_EQ(node->getAnimators().front()->getType(), c.cameraAnimator);
        }

        // A second node of the kind reads what the first wrote and writes it back alike.
        node->setPosition({1, 2, 3});
        node->setName("first");
        const auto written = ferrix::adopt(new CAttributes());
        node->serializeAttributes(written.get(), nullptr);
        ISceneNode* copy = factory.addSceneNode(c.name, nullptr);
        ASSERT_NE(copy, nullptr);
        copy->deserializeAttributes(written.get(), nullptr);
        const auto rewritten = ferrix::adopt(new CAttributes());
        copy->serializeAttributes(rewritten.get(), nullptr);
        testing_support::expectSameAttributes(*written, *rewritten);
    }
}

TEST_F(CDefaultSceneNodeFactoryTest, NamesMatchExactlyAndIndicesPastTheTableAreUnknown)
{
    for (const char* name : {"Cube", "cube ", "", "shadowVolume"})
    {
        EXPECT_EQ(factory.addSceneNode(name, nullptr), nullptr) << name;
    }
    EXPECT_EQ(factory.addSceneNode(static_cast<const char*>(nullptr), nullptr), nullptr);
    EXPECT_EQ(factory.getCreateableSceneNodeType(16), ferrix::scene::ESNT_UNKNOWN);
    EXPECT_EQ(factory.getCreateableSceneNodeTypeName(16u), nullptr);
    EXPECT_EQ(factory.getCreateableSceneNodeTypeName(ferrix::scene::ESNT_UNKNOWN), nullptr);
}

}  // namespace
