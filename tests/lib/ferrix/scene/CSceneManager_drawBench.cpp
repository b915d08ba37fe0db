#include "ferrix/initSteps.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/scene/CSceneManager.h"
#include "scene/SceneDrawSupport.h"
#include "support/video/RecordingDriver.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::scene;

/// Registers once per frame for its pass with one of the shared materials; draws nothing.
class BenchNode : public ISceneNode
{
public:
    BenchNode(E_SCENE_NODE_RENDER_PASS pass, boost::intrusive_ptr<video::CMaterial> material,
              core::s32 vertices)
        : m_pass(pass), m_material(std::move(material)), m_vertices(vertices)
    {
    }
    bool onRegisterSceneNode() override
    {
        (void)getSceneManager()->registerNodeForRendering(this, m_material, nullptr, m_pass);
        return true;
    }
    void render(void*) override { ++renders; }
    core::s32 getRenderVertexCount(void*) const override { return m_vertices; }
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    E_SCENE_NODE_TYPE getType() const override { return ESNT_MESH; }

    static inline core::u64 renders = 0;

private:
    E_SCENE_NODE_RENDER_PASS m_pass;
    boost::intrusive_ptr<video::CMaterial> m_material;
    core::s32 m_vertices;
    core::aabbox3df m_box{-1, -1, -1, 1, 1, 1};
};

// drawAll of a flat scene of N nodes through the null driver: half solid over 16 materials,
// a quarter transparent, a quarter in the automatic pass (half of those blending); every node
// culled by frustum box against a camera that sees about nine in ten of them. The counter
// "perNode" is the wall time per node and frame.
void BM_DrawAll(benchmark::State& state)
{
    ferrix::init();
    {
        const auto count = static_cast<int>(state.range(0));
        testing_support::RecordingDriver::CallLog driverLog;
        auto* driver = new testing_support::RecordingDriver(driverLog, nullptr);
        auto* manager = new CSceneManager(driver, new io::CFileSystem(), nullptr, nullptr, nullptr);
        testing_support::DrawLog cameraLog;
        auto* camera = testing_support::addNode<testing_support::CameraDouble>(
            manager->getRootSceneNode(), cameraLog);
        camera->setBoxFrustum(90.0f, 0.0f, 1000.0f);
        manager->setActiveCamera(camera);
        std::vector<boost::intrusive_ptr<video::CMaterial>> materials;
        for (int m = 0; m < 16; ++m)
        {
            materials.push_back(testing_support::makeDrawMaterial("solid", m % 4 == 0));
        }
        for (int i = 0; i < count; ++i)
        {
            const E_SCENE_NODE_RENDER_PASS pass = i % 2 == 0   ? RENDER_PASS_SOLID
                                                  : i % 4 == 1 ? RENDER_PASS_TRANSPARENT
                                                               : RENDER_PASS_AUTOMATIC;
            auto* node = testing_support::addNode<BenchNode>(manager->getRootSceneNode(), pass,
                                                             materials[(i * 7) % 16], 24 + i % 100);
            node->setAutomaticCulling(EAC_FRUSTUM_BOX);
            node->setPosition(static_cast<core::f32>(i % 200) - 100.0f,
                              static_cast<core::f32>((i / 200) % 50),
                              static_cast<core::f32>(1 + (i * 13) % 900));
            node->updateAbsolutePosition(false);
        }
        manager->drawAll();
        BenchNode::renders = 0;
        for (auto _ : state)
        {
            manager->drawAll();
        }
        state.counters["rendersPerFrame"] = benchmark::Counter(
            static_cast<double>(BenchNode::renders), benchmark::Counter::kAvgIterations);
        state.counters["perNode"] = benchmark::Counter(
            static_cast<double>(count),
            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        manager->drop();
        driver->drop();
    }
    ferrix::exit();
}
BENCHMARK(BM_DrawAll)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
