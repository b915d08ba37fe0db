#include "scene/CSceneNodeAnimatorDelete.h"

#include "ferrix/io/IAttributes.h"
#include "ferrix/scene/CSceneManager.h"
#include "scene/SceneTestSupport.h"
#include "support/video/RecordingDriver.h"

#include <gtest/gtest.h>

namespace
{

using ferrix::scene::CSceneManager;
using ferrix::scene::CSceneNodeAnimatorDelete;
using testing_support::RecordingDriver;
using testing_support::TestNode;

TEST(CSceneNodeAnimatorDeleteTest, QueuesTheNodeOnlyAfterItsTimeAndNotWhileBlocked)
{
    RecordingDriver::CallLog log;
    const auto driver = ferrix::adopt(new RecordingDriver(log, nullptr));
    const auto smgr =
        ferrix::adopt(new CSceneManager(driver.get(), nullptr, nullptr, nullptr, nullptr));
    const auto node = ferrix::adopt(new TestNode());
    smgr->getRootSceneNode()->addChild(node.get());
    const auto animator = ferrix::adopt(new CSceneNodeAnimatorDelete(smgr.get(), 1000));

    animator->animateNode(node.get(), 1000);
    smgr->clearDeletionList();
    EXPECT_EQ(node->getParent(), smgr->getRootSceneNode());

    smgr->getParameters()->addBool("VEV_Uvirod", true);
    animator->animateNode(node.get(), 1001);
    smgr->clearDeletionList();
    EXPECT_EQ(node->getParent(), smgr->getRootSceneNode());

    smgr->getParameters()->setAttribute("VEV_Uvirod", false);
    animator->animateNode(node.get(), 1001);
    EXPECT_EQ(node->getParent(), smgr->getRootSceneNode());
    smgr->clearDeletionList();
    EXPECT_EQ(node->getParent(), nullptr);

    // Without a scene manager nothing is ever queued.
    const auto orphan = ferrix::adopt(new CSceneNodeAnimatorDelete(nullptr, 0));
    orphan->animateNode(node.get(), 5000);
}

}  // namespace
