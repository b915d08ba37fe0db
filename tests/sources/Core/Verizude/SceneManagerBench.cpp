// The game's frame over 1,000 nodes on the null driver: frames that all register the whole tree
// against frames in the game's rhythm, where three of four redraw the kept lists.
#include "Core/Verizude/SceneManager.h"

#include "ferrix/io/CFileSystem.h"
#include "ferrix/video/IVideoDriver.h"
#include "scene/SceneDrawSupport.h"
#include "video/CNullDriver.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int NODE_COUNT = 1000;

/// A scene of NODE_COUNT solid nodes in view of a camera, drawn by the game's scene manager.
class BenchScene
{
public:
    BenchScene()
        : m_driver(ferrix::video::createNullDriver(nullptr, {64, 64})),
          m_manager(
              new SceneManager(m_driver.get(), new ferrix::io::CFileSystem(), nullptr, nullptr),
              false)
    {
        auto* camera = testing_support::addNode<testing_support::CameraDouble>(
            m_manager->getRootSceneNode(), m_log);
        camera->setBoxFrustum(1000.0f, -1000.0f, 1000.0f);
        m_manager->setActiveCamera(camera);
        for (int i = 0; i < NODE_COUNT; ++i)
        {
            (void)testing_support::addNode<testing_support::DrawNode>(
                m_manager->getRootSceneNode(), m_nodeLog, "node", ferrix::scene::RENDER_PASS_SOLID);
        }
    }

    /// One frame; registering when forced.
    void Frame(bool registerAll)
    {
        if (registerAll)
        {
            m_manager->ForceRegister();
        }
        m_log.clear();
        m_nodeLog.clear();
        m_manager->drawAll();
    }

private:
    testing_support::DrawLog m_log;
    testing_support::DrawLog m_nodeLog;
    boost::intrusive_ptr<ferrix::video::IVideoDriver> m_driver;
    boost::intrusive_ptr<SceneManager> m_manager;
};

/// Four frames each registering the whole tree.
void BM_FourFullRegistrationFrames(benchmark::State& state)
{
    BenchScene scene;
    for (auto _ : state)
    {
        for (int frame = 0; frame < 4; ++frame)
        {
            scene.Frame(true);
        }
    }
}
BENCHMARK(BM_FourFullRegistrationFrames);

/// Four frames in the game's rhythm: one registration and three redraws of the kept lists.
void BM_FourFramesInTheGamesRhythm(benchmark::State& state)
{
    BenchScene scene;
    scene.Frame(true);
    for (auto _ : state)
    {
        for (int frame = 0; frame < 4; ++frame)
        {
            scene.Frame(false);
        }
    }
}
BENCHMARK(BM_FourFramesInTheGamesRhythm);

}  // namespace
