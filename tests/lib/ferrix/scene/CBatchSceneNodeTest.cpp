#include "ferrix/scene/CBatchSceneNode.h"

#include "ferrix/io/CFileSystem.h"
#include "ferrix/os/Timer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/IShadowVolumeSceneNode.h"
#include "io/CAttributes.h"
#include "scene/BatchMeshSupport.h"
#include "scene/SceneDrawSupport.h"
#include "support/video/RecordingDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::scene;
using testing_support::addQuadBatch;
using testing_support::CameraDouble;
using testing_support::DrawLog;
using testing_support::makeDrawMaterial;
using testing_support::RecordingDriver;

using Draws = std::vector<std::string>;

class BatchSceneNodeTest : public ::testing::Test
{
protected:
    BatchSceneNodeTest()
        : driver(new RecordingDriver(driverLog, nullptr)),
          manager(new CSceneManager(driver, new io::CFileSystem(), nullptr, nullptr, nullptr))
    {
        camera = testing_support::addNode<CameraDouble>(manager->getRootSceneNode(), log);
        camera->setBoxFrustum(100.0f, 0.0f, 1000.0f);
        manager->setActiveCamera(camera);
    }
    ~BatchSceneNodeTest() override
    {
        manager->drop();
        driver->drop();
        IShadowVolumeSceneNode::Material = nullptr;
    }

    /// A node in the tree over a mesh with a solid batch of quads at solid and a transparent
    /// one at transparent (none when empty), set up.
    CBatchSceneNode* makeNode(const std::vector<float>& solid,
                              const std::vector<std::vector<float>>& transparent = {})
    {
        auto* node = new CBatchSceneNode(-1);
        if (!solid.empty())
        {
            addQuadBatch(*node->getBatchMesh(), *driver, solidMaterial, solid);
        }
        for (const std::vector<float>& xs : transparent)
        {
            addQuadBatch(*node->getBatchMesh(), *driver, blendMaterial, xs);
        }
        node->setup(false, driver);
        manager->getRootSceneNode()->addChild(node);
        node->drop();
        return node;
    }

    /// The draws of one frame, each "<primitive type> <index count>".
    Draws frame()
    {
        driver->draws.clear();
        ++os::Timer::TickCount;
        manager->drawAll();
        return driver->draws;
    }

    DrawLog log;
    RecordingDriver::CallLog driverLog;
    RecordingDriver* driver;
    CSceneManager* manager;
    CameraDouble* camera = nullptr;
    boost::intrusive_ptr<video::CMaterial> solidMaterial = makeDrawMaterial("solid");
    boost::intrusive_ptr<video::CMaterial> blendMaterial = makeDrawMaterial("blend", true);
};

TEST_F(BatchSceneNodeTest, SetupSortsAndSizesTheBookkeeping)
{
    CBatchSceneNode* node = makeNode({0, 1, 2}, {{0}, {0, 1}});
    EXPECT_EQ(node->getSolidBatchCount(), 1u);
    EXPECT_EQ(node->getMaxSolidIndexCount(), 18u);
    EXPECT_EQ(node->getMaxTransparentIndexCount(), 12u);
    EXPECT_EQ(node->getType(), ESNT_BATCH);
    EXPECT_EQ(node->getMaterialCount(), 3u);
    EXPECT_EQ(node->getAutomaticCulling(), EAC_FRUSTUM_BOX);
    EXPECT_FLOAT_EQ(node->getTransformedBoundingBox().maxEdge.x, 3.0f);
}

TEST_F(BatchSceneNodeTest, SolidBatchesDrawOnlyTheirVisibleSegments)
{
    // The quad at 100 touches the view box and stays visible; the one at 500 is culled.
    CBatchSceneNode* node = makeNode({0, 100, 500});
    for (const bool once : {true, false})
    {
        for (const bool cache : {true, false})
        {
            node->setRegisterSolidBatchesOnce(once);
            node->setHasVisibleIndexCache(cache);
            EXPECT_EQ(frame(), Draws{"6 12"}) << once << cache;
            EXPECT_EQ(node->getVisibleCount(0), 2u);
        }
    }
    // What was drawn: the first two quads' indices.
    video::IBuffer& source = *node->getBatchMesh()->getBatch(0)->MeshBuffer->Primitives.IndexBuffer;
    boost::intrusive_ptr<video::IBuffer> out = driver->createBuffer(
        video::EBT_INDEX, video::EBU_CLIENT_MEMORY, 64, FerrixAlloc(64, memory::EMH_DEFAULT), true);
    ASSERT_EQ(node->updateIndices(0, *out, source), 12u);
    video::SBufferMapGuard<const core::u16> written(out.get(), 0, video::EBRMA_READ_LOCAL);
    EXPECT_EQ(std::vector<core::u16>(written.get(), written.get() + 12),
              (std::vector<core::u16>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
}

TEST_F(BatchSceneNodeTest, SegmentCullingModes)
{
    CBatchSceneNode* node = makeNode({0, 100, 500});
    struct SCase
    {
        E_CULLING_TYPE mode;
        core::u32 visible;
    };
    const SCase cases[] = {{EAC_OFF, 3u},
                           {EAC_BOX, 2u},
                           {EAC_FRUSTUM_BOX, 2u},
                           {EAC_FRUSTUM_SPHERE, 3u},
                           {EAC_FRUSTUM_BOX_3, 2u}};
    for (const SCase& c : cases)
    {
        node->setSegmentCulling(c.mode);
        frame();
        EXPECT_EQ(node->getVisibleCount(0), c.visible) << c.mode;
    }
    // A segment switched invisible is never listed; nothing visible registers nothing.
    node->getBatchMesh()->getSegment(0)->Visible = 0;
    node->getBatchMesh()->getSegment(1)->Visible = 0;
    EXPECT_EQ(frame(), Draws{});
    // With the culling switch off every visible segment is listed.
    node->getBatchMesh()->getSegment(1)->Visible = 1;
    manager->setCullingEnabled(false);
    frame();
    EXPECT_EQ(node->getVisibleCount(0), 2u);
}

TEST_F(BatchSceneNodeTest, SegmentsAreListedOncePerTick)
{
    CBatchSceneNode* node = makeNode({0, 1});
    ++os::Timer::TickCount;
    node->clearVisibleSegments();
    node->addVisibleSegments(0, SUniverseIntersector{});
    node->addVisibleSegments(0, SUniverseIntersector{});
    EXPECT_EQ(node->getVisibleCount(0), 2u);
    ++os::Timer::TickCount;
    node->addVisibleSegments(0, SUniverseIntersector{});
    EXPECT_EQ(node->getVisibleCount(0), 2u);
}

TEST_F(BatchSceneNodeTest, TransparentSegmentsMergePerBatchRun)
{
    // Only transparent batches: no solid entry; two segments of one batch give one draw.
    makeNode({}, {{0, 1}});
    EXPECT_EQ(frame(), Draws{"6 12"});
}

TEST_F(BatchSceneNodeTest, InterleavedTransparentBatchesDrawOnceEach)
{
    // Back to front: batch A at 20, batch B at 10, batch A at 0.
    makeNode({}, {{0, 20}, {10}});
    EXPECT_EQ(frame(), (Draws{"6 6", "6 6", "6 6"}));
}

TEST_F(BatchSceneNodeTest, CacheSwitchRebuildsIndices)
{
    CBatchSceneNode* node = makeNode({0, 1});
    EXPECT_EQ(frame(), Draws{"6 12"});
    node->getBatchMesh()->getSegment(1)->Visible = 0;
    EXPECT_EQ(frame(), Draws{"6 6"});
    node->setHasVisibleIndexCache(false);
    node->setHasVisibleIndexCache(true);
    node->getBatchMesh()->getSegment(1)->Visible = 1;
    EXPECT_EQ(frame(), Draws{"6 12"});
    // An unchanged visible set reuses the cached indices.
    EXPECT_EQ(frame(), Draws{"6 12"});
}

TEST_F(BatchSceneNodeTest, AttributesRoundTripTheSwitches)
{
    CBatchSceneNode* node = makeNode({0, 1}, {{0}});
    boost::intrusive_ptr<io::CAttributes> attributes(new io::CAttributes(), false);
    node->setSegmentCulling(EAC_BOX);
    node->setRegisterSolidBatchesOnce(false);
    node->serializeAttributes(attributes.get());
    EXPECT_EQ(std::string(attributes->getEnum("SegmentAutomaticCulling")), "box");
    EXPECT_EQ(attributes->getInt("Solid batch count"), 1);
    EXPECT_EQ(attributes->getInt("Max index count (solid)"), 12);
    attributes->setAttribute("HasVisibleIndexCache", false);
    node->setSegmentCulling(EAC_OFF);
    node->setRegisterSolidBatchesOnce(true);
    node->deserializeAttributes(attributes.get());
    EXPECT_EQ(node->getSegmentCulling(), EAC_BOX);
    EXPECT_FALSE(node->getRegisterSolidBatchesOnce());
    EXPECT_FALSE(node->hasVisibleIndexCache());
    EXPECT_EQ(frame(), (Draws{"6 12", "6 6"}));
}

}  // namespace
