#include "scene/CAnimatedMeshSceneNode.h"

#include "ferrix/os/Timer.h"
#include "ferrix/scene/CMesh.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/scene/IMeshCache.h"
#include "ferrix/scene/IShadowVolumeSceneNode.h"
#include "ferrix/scene/SAnimatedMesh.h"
#include "ferrix/video/CVertexStreams.h"
#include "io/CAttributes.h"
#include "scene/SceneNodeTestSupport.h"
#include "support/CapturingLogger.h"

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using scene::CAnimatedMeshSceneNode;
using scene::IAnimatedMeshSceneNode;
using testing_support::makeMaterial;
using testing_support::SceneNodeFixture;

/// frames frames, each a mesh with one buffer per blending entry; frame f's buffer i draws
/// 3 × (10 f + i + 1) vertices, so the draws tell frames and buffers apart.
boost::intrusive_ptr<scene::SAnimatedMesh> makeAnimatedMesh(core::u32 frames,
                                                            const std::vector<bool>& blending)
{
    boost::intrusive_ptr<scene::SAnimatedMesh> animated(new scene::SAnimatedMesh());
    for (core::u32 f = 0; f < frames; ++f)
    {
        boost::intrusive_ptr<scene::CMesh> mesh(new scene::CMesh());
        for (std::size_t i = 0; i < blending.size(); ++i)
        {
            const auto count = static_cast<core::u32>(3 * (10 * f + i + 1));
            boost::intrusive_ptr<scene::CMeshBuffer> buffer(
                new scene::CMeshBuffer(video::CVertexStreams::allocate(0u),
                                       video::CPrimitiveStream(video::EPT_TRIANGLES, 0, count)));
            mesh->addMeshBuffer(buffer, makeMaterial(blending[i] ? "blend" : "solid", blending[i]),
                                nullptr);
        }
        animated->addMesh(mesh);
    }
    return animated;
}

/// Counts the ends it is told of.
class EndCounter : public scene::IAnimationEndCallBack
{
public:
    void onAnimationEnd(IAnimatedMeshSceneNode* node) override
    {
        ++ends;
        last = node;
    }
    int ends = 0;
    IAnimatedMeshSceneNode* last = nullptr;
};

/// A node over a mesh of ten frames, created at time 1000.
struct TenFrames
{
    TenFrames()
    {
        os::Timer::setTime(1000);
        node = boost::intrusive_ptr<CAnimatedMeshSceneNode>(
            new CAnimatedMeshSceneNode(makeAnimatedMesh(10, {false}), -1, {0, 0, 0},
                                       core::quaternion(), {1, 1, 1}),
            false);
    }
    /// The frame onAnimate computes msAfter milliseconds after creation.
    float frameAt(core::u32 msAfter)
    {
        node->onAnimate(1000 + msAfter);
        return node->getFrameNr();
    }
    boost::intrusive_ptr<CAnimatedMeshSceneNode> node;
};

TEST(CAnimatedMeshSceneNodeTest, FrameLoopIsClampedToTheMesh)
{
    TenFrames t;
    EXPECT_EQ(t.node->getStartFrame(), 0);
    EXPECT_EQ(t.node->getEndFrame(), 9);
    EXPECT_EQ(t.frameAt(0), 0.0f);
    const struct
    {
        int begin, end, start, last;
    } cases[] = {{8, 3, 3, 8}, {-5, 20, 0, 9}, {12, 15, 9, 9}};
    for (const auto& c : cases)
    {
        EXPECT_TRUE(t.node->setFrameLoop(c.begin, c.end));
        EXPECT_EQ(t.node->getStartFrame(), c.start) << c.begin << ".." << c.end;
        EXPECT_EQ(t.node->getEndFrame(), c.last) << c.begin << ".." << c.end;
    }
    CAnimatedMeshSceneNode empty(nullptr, -1, {0, 0, 0}, core::quaternion(), {1, 1, 1});
    EXPECT_FALSE(empty.setFrameLoop(0, 4));
    EXPECT_EQ(empty.getMaterialCount(), 0u);
    EXPECT_EQ(empty.getMaterial(0), nullptr);
}

TEST(CAnimatedMeshSceneNodeTest, LoopingRunRestartsEvery360Ms)
{
    TenFrames t;
    EXPECT_FLOAT_EQ(t.frameAt(200), 5.0f);
    EXPECT_FLOAT_EQ(t.frameAt(400), 1.0f);
    // Backwards from the last frame.
    t.node->setAnimationSpeed(-25.0f);
    EXPECT_FLOAT_EQ(t.frameAt(200), 4.0f);
    // Jumping to frame 4 moves the origin 160 ms back; past the range it clamps.
    os::Timer::setTime(5000);
    t.node->setAnimationSpeed(25.0f);
    t.node->setCurrentFrame(4.0f);
    t.node->onAnimate(5000);
    EXPECT_FLOAT_EQ(t.node->getFrameNr(), 4.0f);
    t.node->setCurrentFrame(100.0f);
    EXPECT_FLOAT_EQ(t.node->getFrameNr(), 9.0f);
    // No speed or a one-frame range stays on the first frame.
    t.node->setAnimationSpeed(0.0f);
    EXPECT_FLOAT_EQ(t.frameAt(123), 0.0f);
}

TEST(CAnimatedMeshSceneNodeTest, SingleRunsTellTheEndCallbackAtEveryFrameAfterTheEnd)
{
    for (const float speed : {25.0f, -25.0f})
    {
        TenFrames t;
        boost::intrusive_ptr<EndCounter> counter(new EndCounter(), false);
        t.node->setAnimationEndCallback(counter.get());
        t.node->setLoopMode(false);
        t.node->setAnimationSpeed(speed);
        const float last = speed > 0 ? 9.0f : 0.0f;
        EXPECT_FLOAT_EQ(t.frameAt(360), last) << speed;
        EXPECT_EQ(counter->ends, 0);
        EXPECT_FLOAT_EQ(t.frameAt(400), last);
        EXPECT_FLOAT_EQ(t.frameAt(2000), last);
        EXPECT_EQ(counter->ends, 2);
        EXPECT_EQ(counter->last, t.node.get());
        // The callback is held by the node.
        EXPECT_EQ(counter->getReferenceCount(), 2);
        t.node->setAnimationEndCallback(nullptr);
        EXPECT_EQ(counter->getReferenceCount(), 1);
    }
    TenFrames still;
    boost::intrusive_ptr<EndCounter> counter(new EndCounter(), false);
    still.node->setAnimationEndCallback(counter.get());
    still.node->setLoopMode(false);
    EXPECT_TRUE(still.node->setFrameLoop(4, 4));
    EXPECT_FLOAT_EQ(still.frameAt(5000), 4.0f);
    EXPECT_EQ(counter->ends, 0);
}

TEST(CAnimatedMeshSceneNodeTest, DrawsEachBufferOfTheCurrentFrameInItsPass)
{
    SceneNodeFixture f;
    os::Timer::setTime(0);
    auto* node = new CAnimatedMeshSceneNode(makeAnimatedMesh(10, {false, true}), -1, {0, 0, 0},
                                            core::quaternion(), {1, 1, 1});
    f.sceneManager->getRootSceneNode()->addChild(node);
    node->drop();
    node->setNodeHierarchyAsShadowCaster(true);
    EXPECT_TRUE(node->onRegisterSceneNode());
    EXPECT_EQ(f.sceneManager->passes(),
              (std::vector<scene::E_SCENE_NODE_RENDER_PASS>{scene::RENDER_PASS_SOLID,
                                                            scene::RENDER_PASS_TRANSPARENT,
                                                            scene::RENDER_PASS_SHADOW_CASTER}));

    node->onAnimate(80);  // frame 2
    f.sceneManager->setCurrentRenderPass(scene::RENDER_PASS_SOLID);
    node->render(nullptr);
    f.sceneManager->setCurrentRenderPass(scene::RENDER_PASS_TRANSPARENT);
    node->render(nullptr);
    EXPECT_EQ(f.driver->draws, (std::vector<std::string>{"6 63", "6 66"}));
    EXPECT_EQ(node->getRenderCount(), 2u);
    EXPECT_EQ(node->getMaterial(1), node->getMesh()->getMaterial(1));
}

TEST(CAnimatedMeshSceneNodeTest, ShadowIsAddedOnceAndNeedsAStencilBuffer)
{
    SceneNodeFixture f;
    auto* node = new CAnimatedMeshSceneNode(makeAnimatedMesh(2, {false}), -1, {0, 0, 0},
                                            core::quaternion(), {1, 1, 1});
    f.sceneManager->getRootSceneNode()->addChild(node);
    node->drop();
    f.driver->setFeatures(f.driver->getFeatures() & ~0x8u);
    EXPECT_EQ(node->addShadowVolumeSceneNode(), nullptr);

    f.driver->setFeatures(f.driver->getFeatures() | 0x8u);
    testing_support::CapturingLogger logger;
    scene::IShadowVolumeSceneNode* shadow = node->addShadowVolumeSceneNode(nullptr, 5, false);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->getParent(), node);
    EXPECT_EQ(shadow->getID(), 5);
    EXPECT_EQ(node->addShadowVolumeSceneNode(), nullptr);
    EXPECT_NE(logger.text().find("This node already has a shadow."), std::string::npos);

    // Forgetting the shadow keeps it as a child; a new one may be added then.
    EXPECT_TRUE(node->removeChild(shadow));
    EXPECT_EQ(shadow->getParent(), node);
    EXPECT_NE(node->addShadowVolumeSceneNode(), nullptr);
}

TEST(CAnimatedMeshSceneNodeTest, AttributesRoundTripAndKeepAMeshTheyCannotLoad)
{
    SceneNodeFixture f;
    boost::intrusive_ptr<scene::SAnimatedMesh> walk = makeAnimatedMesh(10, {false});
    boost::intrusive_ptr<scene::SAnimatedMesh> run = makeAnimatedMesh(4, {false});
    f.sceneManager->getMeshCache()->addMesh("walk.tst", walk);
    f.sceneManager->getMeshCache()->addMesh("run.tst", run);
    auto* node = new CAnimatedMeshSceneNode(walk, 3, {1, 2, 3}, core::quaternion(), {1, 1, 1});
    f.sceneManager->getRootSceneNode()->addChild(node);
    node->drop();
    node->setLoopMode(false);
    node->setAnimationSpeed(50.0f);

    boost::intrusive_ptr<io::CAttributes> attributes(new io::CAttributes(), false);
    node->serializeAttributes(attributes.get());
    EXPECT_STREQ(attributes->getString("Mesh").c_str(), "walk.tst");
    EXPECT_FALSE(attributes->getBool("Looping"));
    EXPECT_FLOAT_EQ(attributes->getFloat("FramesPerSecond"), 0.05f);

    auto* copy = new CAnimatedMeshSceneNode(run, -1, {0, 0, 0}, core::quaternion(), {1, 1, 1});
    f.sceneManager->getRootSceneNode()->addChild(copy);
    copy->drop();
    copy->deserializeAttributes(attributes.get());
    EXPECT_EQ(copy->getMesh(), walk);
    EXPECT_EQ(copy->getEndFrame(), 9);
    EXPECT_EQ(copy->getID(), 3);
    boost::intrusive_ptr<io::CAttributes> again(new io::CAttributes(), false);
    copy->serializeAttributes(again.get());
    EXPECT_FLOAT_EQ(again->getFloat("FramesPerSecond"), 0.05f);
    EXPECT_FALSE(again->getBool("Looping"));

    // A mesh outside the cache is written as ""; reading that, or an unknown name, keeps it.
    auto* loose = new CAnimatedMeshSceneNode(makeAnimatedMesh(3, {false}), -1, {0, 0, 0},
                                             core::quaternion(), {1, 1, 1});
    f.sceneManager->getRootSceneNode()->addChild(loose);
    loose->drop();
    const boost::intrusive_ptr<scene::IAnimatedMesh> own = loose->getMesh();
    boost::intrusive_ptr<io::CAttributes> empty(new io::CAttributes(), false);
    loose->serializeAttributes(empty.get());
    EXPECT_STREQ(empty->getString("Mesh").c_str(), "");
    loose->deserializeAttributes(empty.get());
    EXPECT_EQ(loose->getMesh(), own);
}

TEST(CAnimatedMeshSceneNodeTest, CloneShowsTheSameFrameAtTheSameTime)
{
    TenFrames t;
    boost::intrusive_ptr<EndCounter> counter(new EndCounter(), false);
    t.node->setAnimationEndCallback(counter.get());
    EXPECT_TRUE(t.node->setFrameLoop(2, 7));
    t.node->setAnimationSpeed(10.0f);
    const boost::intrusive_ptr<scene::ISceneNode> clone = t.node->clone();
    auto* copy = static_cast<CAnimatedMeshSceneNode*>(clone.get());
    EXPECT_EQ(copy->getMesh(), t.node->getMesh());
    EXPECT_EQ(copy->getStartFrame(), 2);
    copy->onAnimate(1300);
    EXPECT_FLOAT_EQ(copy->getFrameNr(), t.frameAt(300));
    EXPECT_EQ(counter->getReferenceCount(), 3);
}

}  // namespace
