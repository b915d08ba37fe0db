#include "ferrix/io/CFileSystem.h"
#include "ferrix/os/Timer.h"
#include "ferrix/scene/CSceneManager.h"
#include "scene/SceneDrawSupport.h"
#include "scene/SceneTestSupport.h"
#include "support/video/RecordingDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::scene;
using testing_support::addNode;
using testing_support::CameraDouble;
using testing_support::DrawLog;
using testing_support::DrawNode;
using testing_support::RecordingDriver;
using Names = std::vector<std::string>;

class SceneRegistrationTest : public ::testing::Test
{
protected:
    SceneRegistrationTest()
        : driver(new RecordingDriver(driverLog, nullptr)),
          manager(new CSceneManager(driver, new io::CFileSystem(), nullptr, nullptr, nullptr))
    {
        CSceneManager::Stats = {};
        camera = addNode<CameraDouble>(manager->getRootSceneNode(), cameraLog);
        setPyramidFrustum();
        manager->setActiveCamera(camera);
    }
    ~SceneRegistrationTest() override
    {
        manager->drop();
        driver->drop();
    }

    /// A view from the origin along +z with 90° openings, near 1, far 100.
    void setPyramidFrustum()
    {
        const core::f32 s = 1.0f / std::sqrt(2.0f);
        SViewVolume& f = camera->frustum;
        f.Planes[SViewVolume::VF_FAR_PLANE] = {{0, 0, 1}, -100.0f};
        f.Planes[SViewVolume::VF_NEAR_PLANE] = {{0, 0, -1}, 1.0f};
        f.Planes[SViewVolume::VF_LEFT_PLANE] = {{-s, 0, -s}, 0.0f};
        f.Planes[SViewVolume::VF_RIGHT_PLANE] = {{s, 0, -s}, 0.0f};
        f.Planes[SViewVolume::VF_BOTTOM_PLANE] = {{0, -s, -s}, 0.0f};
        f.Planes[SViewVolume::VF_TOP_PLANE] = {{0, s, -s}, 0.0f};
        f.BoundingBox = {-100, -100, 0, 100, 100, 100};
    }

    DrawNode* add(const char* name, ISceneNode* parent = nullptr)
    {
        return addNode<DrawNode>(parent != nullptr ? parent : manager->getRootSceneNode(), log,
                                 name, RENDER_PASS_SKY_BOX);
    }
    Names frame(ISceneNode* root = nullptr)
    {
        log.clear();
        manager->drawAll(root);
        return log;
    }

    DrawLog log;
    DrawLog cameraLog;
    RecordingDriver::CallLog driverLog;
    RecordingDriver* driver;
    CSceneManager* manager;
    CameraDouble* camera = nullptr;
};

TEST_F(SceneRegistrationTest, HiddenCulledOrDecliningNodesHideTheirSubtreeInTheWalk)
{
    DrawNode* a = add("a");
    add("a1", a);
    DrawNode* hidden = add("hidden");
    add("hidden1", hidden);
    DrawNode* culled = add("culled");
    culled->box = {-1, -1, 500, 1, 1, 501};
    culled->setAutomaticCulling(EAC_BOX);
    culled->updateAbsolutePosition(false);
    add("culled1", culled);
    DrawNode* declining = add("declining");
    declining->descend = false;
    add("declining1", declining);
    hidden->setVisible(false);

    EXPECT_EQ(frame(manager->getRootSceneNode()), (Names{"a", "a1", "declining"}));
    EXPECT_EQ(culled->registrations, 0);
    EXPECT_EQ(hidden->registrations, 0);
    // From a root below the scene root: its siblings are never visited.
    EXPECT_EQ(frame(a), (Names{"a", "a1"}));
    // A null root tests every candidate on its own; invisibility already includes ancestors.
    EXPECT_EQ(frame(), (Names{"a", "a1", "culled1", "declining", "declining1"}));
    // The list form draws each root's subtree in order.
    log.clear();
    manager->drawAll(ISceneNode::NodeArray{declining, a});
    EXPECT_EQ(log, (Names{"declining", "a", "a1"}));
}

TEST_F(SceneRegistrationTest, CullingTypesTestTheirOwnPlanes)
{
    const core::f32 nan = std::numeric_limits<core::f32>::quiet_NaN();
    struct Case
    {
        const char* name;
        core::aabbox3df box;
        // Culled for EAC_OFF, EAC_BOX, EAC_FRUSTUM_BOX, EAC_FRUSTUM_SPHERE, EAC_FRUSTUM_BOX_3.
        bool culled[5];
    };
    const Case cases[] = {
        {"inside", {-1, -1, 10, 1, 1, 12}, {false, false, false, false, false}},
        {"beforeNearOnly",
         {-0.1f, -0.1f, 0.2f, 0.1f, 0.1f, 0.5f},
         {false, false, true, false, false}},
        {"leftOnly", {-12, -0.5f, 1, -11, 0.5f, 2}, {false, false, true, false, true}},
        {"beyondFar", {-1, -1, 150, 1, 1, 160}, {false, true, true, false, true}},
        {"nan", {nan, -1, 10, 1, 1, 12}, {false, true, true, false, true}},
    };
    const E_CULLING_TYPE types[] = {EAC_OFF, EAC_BOX, EAC_FRUSTUM_BOX, EAC_FRUSTUM_SPHERE,
                                    EAC_FRUSTUM_BOX_3};
    DrawNode* node = add("node");
    for (const Case& c : cases)
    {
        node->box = c.box;
        node->setPosition(0.0f, 0.0f, 1.0f);
        node->updateAbsolutePosition(false);
        node->setPosition(0.0f, 0.0f, 0.0f);
        node->updateAbsolutePosition(false);
        for (int t = 0; t < 5; ++t)
        {
            node->setAutomaticCulling(types[t]);
            if (!std::isnan(c.box.minEdge.x))
            {
                EXPECT_EQ(manager->isCulled(node), c.culled[t]) << c.name << " type " << types[t];
            }
            EXPECT_EQ(manager->isCulled(c.box, types[t]), c.culled[t]) << c.name;
        }
    }
    node->box = {-1, -1, 150, 1, 1, 160};
    node->setAutomaticCulling(EAC_BOX);
    manager->setCullingEnabled(false);
    EXPECT_FALSE(manager->isCulled(node));
    EXPECT_TRUE(manager->isCulled(node->box, EAC_BOX));
    manager->setCullingEnabled(true);
    manager->setActiveCamera(nullptr);
    EXPECT_FALSE(manager->isCulled(node));
    EXPECT_FALSE(manager->isCulled(node->box, EAC_BOX));
}

TEST_F(SceneRegistrationTest, RegistrationRefusesUnknownPassesAndCountsThem)
{
    DrawNode* node = add("node");
    node->registers = false;
    EXPECT_FALSE(manager->registerNodeForRendering(node, nullptr, nullptr, RENDER_PASS_NONE));
    EXPECT_FALSE(manager->registerNodeForRendering(node, nullptr, nullptr,
                                                   static_cast<E_SCENE_NODE_RENDER_PASS>(42)));
    EXPECT_FALSE(manager->registerNodeForRendering(nullptr, nullptr, nullptr, RENDER_PASS_SOLID));
    // Duplicates are allowed outside the camera list.
    EXPECT_TRUE(manager->registerNodeForRendering(node, nullptr, nullptr, RENDER_PASS_SOLID));
    EXPECT_TRUE(manager->registerNodeForRendering(node, nullptr, nullptr, RENDER_PASS_SOLID));
    EXPECT_EQ(CSceneManager::Stats.calls, 5u);
    EXPECT_EQ(CSceneManager::Stats.culled, 3u);
    EXPECT_EQ(frame(), (Names{"node", "node"}));
}

TEST_F(SceneRegistrationTest, UpdateAnimatesTheTreeOrOnlyTheAnimatedNodes)
{
    DrawNode* parent = add("parent");
    DrawNode* child = add("child", parent);
    auto* group = addNode<testing_support::TestNode>(manager->getRootSceneNode());
    auto* animator = new testing_support::CountingAnimator();
    parent->addAnimator(animator);
    animator->drop();

    manager->update(16.0f, true);
    EXPECT_EQ(parent->timeUpdates, 1);
    EXPECT_EQ(child->timeUpdates, 0);
    EXPECT_EQ(parent->animations + child->animations, 0);
    EXPECT_EQ(manager->getAnimatedNodes(), (ISceneNode::NodeArray{parent}));
    // Grouping nodes (and the root) draw nothing and are no render candidates.
    const ISceneNode::NodeArray& candidates = manager->getRenderCandidates();
    EXPECT_EQ(std::count(candidates.begin(), candidates.end(), group), 0);
    EXPECT_EQ(candidates.size(), 3u);

    manager->update(16.5f, false);
    EXPECT_EQ(parent->animations, 1);
    EXPECT_EQ(child->animations, 1);
    EXPECT_EQ(child->lastTime, 32u);
    EXPECT_EQ(animator->animations, 1);

    os::Timer::setTime(5000);
    manager->update(-123456.0f, true);
    EXPECT_EQ(manager->getSceneTime(), 5000.0f);
    EXPECT_EQ(parent->lastTime, 5000u);
}

}  // namespace
