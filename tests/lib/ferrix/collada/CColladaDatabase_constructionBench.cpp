// drawAll of a scene file of 1,024 mesh nodes (a 32 x 32 grid of boxes, each node with its own
// mesh): the frame on the real OpenGL ES 2.0 driver (Mesa, headless, ending with glFinish) next
// to the same scene on the null driver, which runs all of our code (scene manager, nodes,
// meshes, material changes, the driver's front end) but no GL. The difference is the time the
// GL driver spends in the GL library and its own GL calls.
#include "FerrixTestPaths.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/initSteps.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/scene/CSceneManager.h"
#include "support/video/ES2DriverFixture.h"
#include "video/CNullDriver.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace
{

using namespace ferrix;

/// A scene manager over driver holding the grid scene of file, seen from above.
class GridScene
{
public:
    GridScene(video::IVideoDriver* driver, const char* file)
        : manager(adopt(
              new scene::CSceneManager(driver, new io::CFileSystem(), nullptr, nullptr, nullptr))),
          root(collada::CColladaDatabase::constructScene(
              driver, (std::string(FERRIX_SCENE_FIXTURE_DIR) + "/" + file).c_str()))
    {
        if (root)
        {
            manager->getRootSceneNode()->addChild(root.get());
        }
        manager->addCameraSceneNode(nullptr, core::vector3df(15.5f, 30.0f, -8.0f),
                                    core::vector3df(15.5f, 0.0f, 15.5f));
        manager->addLightSceneNode(nullptr, core::vector3df(15.5f, 20.0f, 15.5f));
    }

    /// One frame; true when the driver began and ended it.
    bool frame(video::IVideoDriver& driver, bool finish)
    {
        if (!driver.beginScene())
        {
            return false;
        }
        manager->drawAll();
        const bool ended = driver.endScene();
        if (finish)
        {
            glFinish();
        }
        return ended;
    }

    boost::intrusive_ptr<scene::CSceneManager> manager;
    boost::intrusive_ptr<collada::CRootSceneNode> root;
};

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

template <class Frame>
bool timed(Frame frame, std::vector<double>& into)
{
    const auto start = std::chrono::steady_clock::now();
    const bool done = frame();
    into.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
    return done;
}

void BM_DrawAllThousandMeshNodes(benchmark::State& state)
{
    if (!ferrix::init())
    {
        state.SkipWithError("the engine did not start");
        return;
    }
    {
        const boost::intrusive_ptr<collada::CResFileManager> files =
            adopt(new collada::CResFileManager(nullptr));
        testing_support::ES2DriverFixture gl(512, 512);
        const boost::intrusive_ptr<video::IVideoDriver> null =
            video::createNullDriver(nullptr, {512, 512});
        if (!gl.ready())
        {
            state.SkipWithError("no OpenGL ES 2.0 context");
        }
        else
        {
            // Each driver gets its own copy of the file: mesh buffers are shared per file.
            GridScene onGL(gl.driver.get(), "grid.bdae");
            GridScene onNull(null.get(), "grid_null.bdae");
            std::vector<double> glUs;
            std::vector<double> nullUs;
            for (auto _ : state)
            {
                if (!timed([&] { return onGL.frame(*gl.driver, true); }, glUs) ||
                    !timed([&] { return onNull.frame(*null, false); }, nullUs))
                {
                    state.SkipWithError("a frame failed");
                    break;
                }
            }
            const double ours = medianOf(nullUs);
            const double whole = medianOf(glUs);
            state.counters["nodes"] =
                static_cast<double>(onGL.root ? onGL.root->getChildren().size() : 0);
            state.counters["drawCalls"] = static_cast<double>(gl.driver->getDrawCallCount());
            state.counters["ours_us"] = ours;
            state.counters["es2_frame_us"] = whole;
            state.counters["gl_us"] = whole - ours;
            std::printf(
                "drawAll of %zu mesh nodes: our code %.0f us a frame, the whole frame on "
                "ES 2.0 %.0f us, GL driver and library %.0f us\n",
                onGL.root ? onGL.root->getChildren().size() : 0u, ours, whole, whole - ours);
        }
    }
    ferrix::exit();
}
BENCHMARK(BM_DrawAllThousandMeshNodes)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
