// CPU skinning per frame: N characters, each a skinned bar of M joints and 32 vertices per
// joint (16 per row, two rows per joint), all joints turning every frame. Each frame moves the
// joints, marks the meshes and skins every buffer into a driver scratch buffer as a draw does
// (the null driver: our code only). The counter "characters_per_33ms" is how many such
// characters one 33 ms frame could skin at the measured rate.
#include "ferrix/collada/CSkinnedMesh.h"

#include "FerrixTestPaths.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/collada/CSceneNode.h"
#include "ferrix/collada/CSkinnedMeshSceneNode.h"
#include "video/CNullDriver.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

using namespace ferrix;

constexpr int CHARACTERS = 20;
constexpr double FRAME_US = 33000.0;

void BM_CpuSkinning(benchmark::State& state)
{
    const int joints = static_cast<int>(state.range(0));
    const boost::intrusive_ptr<video::IVideoDriver> driver =
        adopt(new video::CNullDriver(nullptr, {960, 640}));
    const boost::intrusive_ptr<collada::CResFileManager> files(
        new collada::CResFileManager(nullptr), false);
    const std::string file =
        std::string(FERRIX_SCENE_FIXTURE_DIR) + "/chain_" + std::to_string(joints) + ".bdae";
    std::vector<boost::intrusive_ptr<collada::CRootSceneNode>> roots;
    std::vector<collada::CSkinnedMesh*> meshes;
    for (int i = 0; i < CHARACTERS; ++i)
    {
        roots.push_back(collada::CColladaDatabase::constructScene(driver.get(), file.c_str()));
        scene::ISceneNode* node =
            roots.back() ? roots.back()->getSceneNodeFromType(collada::ESNT_COLLADA_SKINNED_MESH)
                         : nullptr;
        if (node == nullptr)
        {
            state.SkipWithError("the chain did not build");
            return;
        }
        meshes.push_back(static_cast<collada::CSkinnedMesh*>(
            static_cast<collada::CSkinnedMeshSceneNode*>(node)->getSkinnedMesh()));
    }
    float angle = 0.0f;
    for (auto _ : state)
    {
        angle += 0.01f;
        for (std::size_t i = 0; i < roots.size(); ++i)
        {
            for (int j = 1; j < joints; ++j)
            {
                const std::string name = "joint" + std::to_string(j);
                roots[i]
                    ->getSceneNodeFromUID(name.c_str())
                    ->setRotation(core::quaternion(0.0f, 0.0f, angle));
            }
            roots[i]->updateAbsolutePosition(true);
            meshes[i]->onAnimate(0);
            if (meshes[i]->onPrepareBufferForRendering(collada::EPBS_RENDERING, driver.get(), 0) !=
                video::EPBR_FILL)
            {
                state.SkipWithError("no scratch buffer");
                return;
            }
            meshes[i]->releaseProcessBuffer(driver.get(), 0);
        }
    }
    state.counters["characters"] = CHARACTERS;
    state.counters["vertices_each"] = joints * 32;
    state.counters["us_per_character"] = benchmark::Counter(
        CHARACTERS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["characters_per_33ms"] = benchmark::Counter(
        CHARACTERS * FRAME_US / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_CpuSkinning)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
