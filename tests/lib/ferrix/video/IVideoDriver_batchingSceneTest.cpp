// The sample scene as the game draws it (dynamic batching on) against its draws one by one, on
// both pipelines: the same picture in fewer draws.
#include "collada/SceneConstruction.h"
#include "support/video/BatchingScene.h"

namespace
{

using namespace testing_support::scene_construction;

class SampleSceneBatchingTest : public ApiSceneConstructionTest
{
protected:
    /// A frame of the scene with batching on or off; its draw calls in drawCalls.
    boost::intrusive_ptr<CImage> drawWith(bool batching, core::u32& drawCalls)
    {
        driver->setOption(EDO_DYNAMIC_BATCHING, batching);
        boost::intrusive_ptr<CImage> shot = draw();
        drawCalls = driver->getDrawCallCount();
        return shot;
    }
};

TEST_P(SampleSceneBatchingTest, DrawsTheSamePictureBatchedInFewerDraws)
{
    ASSERT_TRUE(ready());
    const std::string folder = GetParam() == 2 ? "batching_es2" : "batching_es1";
    const boost::intrusive_ptr<collada::CRootSceneNode> root = showSampleScene(folder.c_str());
    ASSERT_NE(root, nullptr);

    core::u32 separateCalls = 0;
    core::u32 batchedCalls = 0;
    const boost::intrusive_ptr<CImage> separate = drawWith(false, separateCalls);
    const boost::intrusive_ptr<CImage> batched = drawWith(true, batchedCalls);
    ASSERT_NE(separate, nullptr);
    ASSERT_NE(batched, nullptr);
    EXPECT_LT(batchedCalls, separateCalls);
    // Positions moved into the world on the CPU round apart from the GPU's by a step at most.
    EXPECT_EQ(testing_support::differingBytes(*separate, *batched), 0);
    keepOnFailure(separate, (folder + "_separate.png").c_str());
    keepOnFailure(batched, (folder + "_batched.png").c_str());
    root->remove();
}

INSTANTIATE_TEST_SUITE_P(BothPipelines, SampleSceneBatchingTest, ::testing::Values(2, 1), apiName);

}  // namespace
