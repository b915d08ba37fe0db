#include "ferrix/collada/CMorphingMesh.h"

#include "collada/RecordedSceneFixture.h"
#include "ferrix/collada/CMeshSceneNode.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/collada/CSceneNodeAnimator.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace ferrix;
using namespace testing_support;
using Bytes = std::vector<unsigned char>;

/// The sample's quad "blob" (corners (2, 0), (3, 0), (2, 1), (3, 1)) with its targets "raise"
/// (top edge up by 1) and "widen" (right edge right by 1), relative method, built through the
/// scene construction over a recording driver.
class CMorphingMeshTest : public RecordedSceneFixture
{
protected:
    bool build(Bytes bytes = {})
    {
        construct("skinned_bar.bdae", std::move(bytes), "morph.bdae");
        mesh = scene ? scene->getMorphingMesh("blob-morph") : nullptr;
        return mesh != nullptr;
    }

    /// Positions of buffer 0 blended as at a draw.
    std::vector<core::vector3df> blended()
    {
        std::vector<core::vector3df> out;
        EXPECT_EQ(mesh->onPrepareBufferForRendering(collada::EPBS_RENDERING, driver, 0),
                  video::EPBR_FILL);
        const boost::intrusive_ptr<scene::CMeshBuffer> output = mesh->getMeshBuffer(0);
        {
            const video::SVertexStream::SMapBuffer<const core::f32> positions(
                *output->Streams->getStream(video::EVA_POSITION), video::EBRMA_READ);
            for (core::u32 v = 0; positions.get() != nullptr && v < 4; ++v)
            {
                out.emplace_back(positions.at(v)[0], positions.at(v)[1], positions.at(v)[2]);
            }
        }
        mesh->releaseProcessBuffer(driver, 0);
        return out;
    }

    collada::CMorphingMesh* mesh = nullptr;
};

TEST_F(CMorphingMeshTest, TargetsBlendByTheirWeights)
{
    ASSERT_TRUE(build());
    ASSERT_EQ(mesh->getTargetCount(), 3u);
    EXPECT_EQ(mesh->getType(), collada::IMesh::ET_MORPHING);
    EXPECT_EQ(mesh->clone(), nullptr);
    struct SCase
    {
        core::f32 raise;
        core::f32 widen;
        core::vector3df topRight;
    };
    const SCase cases[] = {{0.0f, 0.0f, {3.0f, 1.0f, 0.0f}},
                           {0.5f, 0.0f, {3.0f, 1.5f, 0.0f}},
                           {1.0f, 0.0f, {3.0f, 2.0f, 0.0f}},
                           {0.5f, 1.0f, {4.0f, 1.5f, 0.0f}},
                           {0.0000005f, 1.0f, {4.0f, 1.0000005f, 0.0f}}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.raise) + " " + std::to_string(c.widen));
        mesh->getWeight(1) = c.raise;
        mesh->getWeight(2) = c.widen;
        const std::vector<core::vector3df> positions = blended();
        ASSERT_EQ(positions.size(), 4u);
        EXPECT_FLOAT_EQ(positions[3].x, c.topRight.x);
        EXPECT_FLOAT_EQ(positions[3].y, c.topRight.y);
        EXPECT_FLOAT_EQ(positions[0].x, 2.0f);
        EXPECT_FLOAT_EQ(positions[0].y, 0.0f);
    }
}

TEST_F(CMorphingMeshTest, TheWeightsClipDrivesTheTargets)
{
    ASSERT_TRUE(build());
    const collada::CColladaDatabase database(manager->get("morph.bdae", false),
                                             &collada::CColladaDatabase::DefaultFactory);
    const boost::intrusive_ptr<collada::CSceneNodeAnimator> animator = database.constructAnimator();
    ASSERT_NE(animator, nullptr);
    scene->addAnimator(animator.get());
    ASSERT_EQ(animator->getTargetCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(animator->getAnimationTrack(i)->ChannelType, 14u);
    }

    // "blob_weights" takes raise from 0 to 1 and widen from 0 to 0.5 in one second, looped.
    animator->animateNode(scene.get(), 3000);
    EXPECT_FLOAT_EQ(mesh->getWeight(1), 0.0f);
    animator->animateNode(scene.get(), 3500);
    EXPECT_FLOAT_EQ(mesh->getWeight(1), 0.5f);
    EXPECT_FLOAT_EQ(mesh->getWeight(2), 0.25f);
    std::vector<core::vector3df> positions = blended();
    ASSERT_EQ(positions.size(), 4u);
    EXPECT_FLOAT_EQ(positions[3].x, 3.25f);
    EXPECT_FLOAT_EQ(positions[3].y, 1.5f);
    animator->animateNode(scene.get(), 3750);
    positions = blended();
    EXPECT_FLOAT_EQ(positions[3].x, 3.375f);
    EXPECT_FLOAT_EQ(positions[3].y, 1.75f);

    // Unbound, the channels let go of the mesh's weights.
    animator->forceUnbindAll();
    mesh->getWeight(1) = 0.0f;
    animator->animateNode(scene.get(), 4500);
    EXPECT_FLOAT_EQ(mesh->getWeight(1), 0.0f);
}

TEST_F(CMorphingMeshTest, NormalisedMethodWeighsTheBaseWithTheRest)
{
    Bytes bytes = readScene("skinned_bar.bdae");
    const core::u32 root = getU32(bytes, 0x20);
    const core::u32 morph = getU32(bytes, getU32(bytes, root + 0x74) + 8);
    putU32(bytes, morph + 4, 0);
    ASSERT_TRUE(build(bytes));
    // Weights 0.25 and 0.25 leave the base 0.5: the displacement targets then scale the quad
    // down by half, plus a quarter of each displacement.
    mesh->getWeight(1) = 0.25f;
    mesh->getWeight(2) = 0.25f;
    const std::vector<core::vector3df> positions = blended();
    ASSERT_EQ(positions.size(), 4u);
    EXPECT_FLOAT_EQ(mesh->getWeight(0), 0.5f);
    EXPECT_FLOAT_EQ(positions[3].x, 3.0f * 0.5f + 0.25f);
    EXPECT_FLOAT_EQ(positions[3].y, 1.0f * 0.5f + 0.25f);
    // Weights summing to 1 leave the base out: the first target starts the blend.
    mesh->getWeight(1) = 1.0f;
    mesh->getWeight(2) = 0.0f;
    EXPECT_FLOAT_EQ(blended()[3].y, 1.0f);
}

TEST_F(CMorphingMeshTest, NormalisedMethodWithOneTargetWeighsTheBaseWithIt)
{
    // The morph keeps its first target ("raise") only.
    Bytes bytes = readScene("skinned_bar.bdae");
    const core::u32 root = getU32(bytes, 0x20);
    const core::u32 morph = getU32(bytes, getU32(bytes, root + 0x74) + 8);
    putU32(bytes, morph + 4, 0);
    putU32(bytes, morph + 0x10, 1);
    ASSERT_TRUE(build(bytes));
    ASSERT_EQ(mesh->getTargetCount(), 2u);
    // Weight 0.25 leaves the base 0.75: corner (3, 1) at 0.75 of itself plus a quarter of
    // raise's (0, 1).
    mesh->getWeight(1) = 0.25f;
    const std::vector<core::vector3df> positions = blended();
    ASSERT_EQ(positions.size(), 4u);
    EXPECT_FLOAT_EQ(mesh->getWeight(0), 0.75f);
    EXPECT_FLOAT_EQ(positions[3].x, 3.0f * 0.75f);
    EXPECT_FLOAT_EQ(positions[3].y, 1.0f * 0.75f + 0.25f);
    EXPECT_FLOAT_EQ(positions[0].x, 2.0f * 0.75f);
}

TEST_F(CMorphingMeshTest, PersistentBufferIsBlendedAgainWhenWeightsMove)
{
    ASSERT_TRUE(build());
    mesh->init(driver, false);
    ASSERT_EQ(mesh->getPreparedBufferMask() & 1u, 1u);
    const auto topRightY = [this]
    {
        EXPECT_EQ(mesh->onPrepareBufferForRendering(collada::EPBS_REGISTRATION, driver, 0),
                  collada::EPBR_READY);
        const video::SVertexStream::SMapBuffer<const core::f32> positions(
            *mesh->getMeshBuffer(0)->Streams->getStream(video::EVA_POSITION), video::EBRMA_READ);
        return positions.get() != nullptr ? positions.at(3)[1] : -1.0f;
    };
    EXPECT_FLOAT_EQ(topRightY(), 1.0f);
    mesh->getWeight(1) = 1.0f;
    EXPECT_FLOAT_EQ(topRightY(), 2.0f);
}

TEST_F(CMorphingMeshTest, PostProcessingResolvesTargetsAndTheRootFindsTheMesh)
{
    Bytes bytes = readScene("skinned_bar.bdae");
    const core::u32 root = getU32(bytes, 0x20);
    const core::u32 controller = getU32(bytes, root + 0x74);
    const core::u32 morph = getU32(bytes, controller + 8);
    // The second target names a geometry past the library: refused at post-processing and
    // left out of the blend.
    putU32(bytes, getU32(bytes, morph + 0x14) + 4, 99);
    CapturingLogger logger;
    ASSERT_TRUE(build(bytes));
    EXPECT_NE(logger.text().find("morph.bdae: morph blob-morph: target 1 names no geometry"),
              std::string::npos)
        << logger.text();
    mesh->getWeight(1) = 1.0f;
    mesh->getWeight(2) = 1.0f;
    EXPECT_FLOAT_EQ(blended()[3].x, 3.0f);
    EXPECT_NE(logger.text().find("morph blob-morph: target 2 does not match"), std::string::npos);

    // The node of the morph is a plain mesh node; the root forgets the mesh when it goes.
    scene::ISceneNode* blob = scene->getSceneNodeFromUID("blob");
    ASSERT_NE(blob, nullptr);
    EXPECT_NE(blob->getSceneNodeFromType(collada::ESNT_COLLADA_MESH), nullptr);
    blob->remove();
    EXPECT_EQ(scene->getMorphingMesh("blob-morph"), nullptr);
}

}  // namespace
