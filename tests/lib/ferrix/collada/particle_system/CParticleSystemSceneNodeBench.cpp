// Figures of the scene-file particle nodes of both generations on the OpenGL ES 2.0 driver
// (headless Mesa): one scene animation step (the system's update) and one drawing pass (the bake
// into the driver's process buffer and the draw) of a billboard node keeping N particles alive.
// A frame of the game lasts 33 ms.
#include "ferrix/collada/CParticleSystemSceneNode.h"

#include "FerrixTestPaths.h"
#include "ferrix/IDevice.h"
#include "ferrix/SCreationParameters.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CColladaFactory.h"
#include "ferrix/collada/CFerrixNewParticleSystemSceneNode.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/video/IVideoDriver.h"

#include "platform/HeadlessGLContext.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{

using namespace ferrix;

/// A device on a headless ES 2.0 context with the sample particle scene (for its records'
/// blocks and its material) and a billboard node of the chosen generation emitting count particles
/// a second, living one second, from a point, moving out at random and turning.
struct SParticleBench
{
    SParticleBench(bool secondGeneration, core::s32 count)
        : context(platform::HeadlessGLContext::create(2, 256, 256))
    {
        SCreationParameters params;
        params.WindowSize = core::dimension2d<core::s32>(256, 256);
        device = context ? createDeviceEx(params) : nullptr;
        if (!device)
        {
            return;
        }
        manager = device->getSceneManager();
        driver = device->getVideoDriver();
        const std::string path = std::string(FERRIX_SAMPLE_BUNDLE_DIR) + "/data/3d/sparks.bdae";
        root = collada::CColladaDatabase::constructScene(driver, path.c_str());
        if (!root)
        {
            return;
        }
        manager->getRootSceneNode()->addChild(root.get());
        manager->setActiveCamera(manager->addCameraSceneNode(nullptr, core::vector3df(0, 0, -30),
                                                             core::vector3df(0, 0, 0)));
        const auto material = root->getParticleSystem("sparks")->getMaterial(0);
        collada::CColladaFactory& factory = collada::CColladaDatabase::DefaultFactory;
        const collada::CColladaDatabase& database =
            root->getParticleSystem("sparks")->getDatabase();
        // Records of the sample file (for their blocks), emitting from a point.
        if (secondGeneration)
        {
            fnps = *static_cast<collada::CFerrixNewParticleSystemSceneNode*>(
                        root->getParticleSystem("smoke"))
                        ->getEmitter();
            fnps.EmitterType = 3;
            fnps.MaxParticlesVariation = 0;
            fnps.Direction[1] = 0.0f;
            fnps.BirthRate = static_cast<core::f32>(count);
            fnps.MaxParticles = static_cast<core::u32>(count);
            fnps.Life = 1.0f;
            fnps.TargetSize = 0.3f;
            fnps.SizeScale = 1.0f;
            fnps.Speed = 3.0f;
            fnps.SpeedScale = 1.0f;
            fnps.SpinTime = 2.0f;
            fnps.SpinScale = 1.0f;
            fnps.TextureColumns = 1;
            fnps.TextureRows = 1;
            node =
                factory.createFerrixNewParticleSystem(database, driver, &fnps, noForces, nullptr);
        }
        else
        {
            emitter =
                *static_cast<collada::CParticleSystemSceneNode*>(root->getParticleSystem("sparks"))
                     ->getEmitter();
            emitter.EmitterType = 3;
            emitter.DirectionType = 0;
            emitter.BirthRate = static_cast<core::f32>(count);
            emitter.MaxParticles = static_cast<core::u32>(count);
            emitter.Life = 1.0f;
            emitter.TargetSize = 0.3f;
            emitter.Speed = 3.0f;
            emitter.SpinTime = 2.0f;
            node = factory.createParticleSystem(database, driver, &emitter, noForces, nullptr);
        }
        auto& particles = static_cast<collada::IParticleSystemSceneNode&>(*node);
        particles.addMaterial(material);
        particles.init();
        root->addChild(node.get());
        // One second of frames: the system is full.
        for (int frame = 0; frame < 31; ++frame)
        {
            step();
        }
    }
    ~SParticleBench()
    {
        if (node)
        {
            node->remove();
        }
        if (root)
        {
            root->remove();
        }
    }

    void step()
    {
        timeMs += 33;
        node->onAnimate(timeMs);
    }
    void draw()
    {
        if (driver->beginScene())
        {
            manager->drawAll();
            (void)driver->endScene();
        }
    }

    std::unique_ptr<platform::HeadlessGLContext> context;
    boost::intrusive_ptr<IDevice> device;
    scene::CSceneManager* manager = nullptr;
    video::IVideoDriver* driver = nullptr;
    boost::intrusive_ptr<collada::CRootSceneNode> root;
    collada::SEmitter emitter{};
    collada::SFNPSEmitter fnps{};
    const collada::SForceNames noForces{};
    boost::intrusive_ptr<scene::ISceneNode> node;
    core::u32 timeMs = 0;
};

void particleBench(benchmark::State& state, bool secondGeneration, bool drawing)
{
    SParticleBench bench(secondGeneration, static_cast<core::s32>(state.range(0)));
    if (!bench.node)
    {
        state.SkipWithError("no ES 2.0 device or sample scene");
        return;
    }
    const auto& particles = static_cast<const collada::IParticleSystemSceneNode&>(*bench.node);
    double alive = 0.0;
    for (auto _ : state)
    {
        if (drawing)
        {
            bench.draw();
        }
        else
        {
            bench.step();
        }
        alive += particles.getParticleCount();
    }
    state.counters["particles"] =
        benchmark::Counter(alive / static_cast<double>(state.iterations()));
}

void BM_FirstGenerationNodeUpdate(benchmark::State& state)
{
    particleBench(state, false, false);
}
void BM_FirstGenerationNodeBakeAndDraw(benchmark::State& state)
{
    particleBench(state, false, true);
}
void BM_SecondGenerationNodeUpdate(benchmark::State& state)
{
    particleBench(state, true, false);
}
void BM_SecondGenerationNodeBakeAndDraw(benchmark::State& state)
{
    particleBench(state, true, true);
}

BENCHMARK(BM_FirstGenerationNodeUpdate)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstGenerationNodeBakeAndDraw)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecondGenerationNodeUpdate)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecondGenerationNodeBakeAndDraw)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
