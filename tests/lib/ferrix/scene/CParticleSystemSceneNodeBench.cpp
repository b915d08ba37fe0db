#include "scene/CParticleSystemSceneNode.h"

#include "ferrix/initSteps.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/scene/CSceneManager.h"
#include "support/video/RecordingDriver.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace ferrix;
using core::vector3df;

// One frame of a classic particle system holding about 10,000 particles (10,000 born a second,
// living one second) under gravity, fade-out and size affectors: the tick and the baking of
// every particle's quad, handed to a driver that records the draw instead of running GL.
// "particles" is the mean number alive per frame.
void BM_ParticleFrame(benchmark::State& state)
{
    ferrix::init();
    {
        testing_support::RecordingDriver::CallLog driverLog;
        const boost::intrusive_ptr<testing_support::RecordingDriver> driver(
            new testing_support::RecordingDriver(driverLog, nullptr), false);
        const boost::intrusive_ptr<scene::CSceneManager> manager(
            new scene::CSceneManager(driver.get(), new io::CFileSystem(), nullptr, nullptr,
                                     nullptr),
            false);
        manager->addCameraSceneNode(nullptr, vector3df(0, 20, -60), vector3df(0, 10, 0));
        const auto node = adopt(new scene::CParticleSystemSceneNode(
            false, -1, vector3df(0, 0, 0), vector3df(0, 0, 0), vector3df(1, 1, 1)));
        manager->getRootSceneNode()->addChild(node.get());
        node->updateAbsolutePosition(false);
        const video::SColor from(255, 255, 200, 50);
        const video::SColor to(255, 255, 80, 0);
        node->setEmitter(node->createBoxEmitter(core::aabbox3df(-10, 0, -10, 10, 1, 10),
                                                vector3df(0, 0.03f, 0), 10000, 10000, from, to,
                                                1000, 1000, 20)
                             .get());
        node->addAffector(node->createGravityAffector(vector3df(0, -0.01f, 0), 800).get());
        node->addAffector(node->createFadeOutParticleAffector(video::SColor(0u), 300).get());
        node->addAffector(node->createSizeAffector(1.5f, 20.0f, 200, 200).get());

        core::u32 now = 1;
        for (; now < 1500; now += 16)
        {
            node->doParticleSystem(now);
        }
        double alive = 0.0;
        for (auto _ : state)
        {
            now += 16;
            node->doParticleSystem(now);
            node->render(reinterpret_cast<void*>(1));
            alive += node->getNumberOfParticles();
        }
        state.counters["particles"] =
            benchmark::Counter(alive / static_cast<double>(state.iterations()));
    }
}
BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
