#include "zell/ZellEngine.h"

#include "ZellTestPaths.h"
#include "support/EngineScene.h"
#include "zell/DataObj.h"
#include "zell/EmitterObj.h"
#include "zell/ZellTime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace
{

using zell_test::EngineScene;

std::string EngineFixture(const char* name)
{
    return std::string(ZELL_SOUND_FIXTURE_DIR) + "/" + name;
}

std::atomic<double> s_nowSec{0.0};

double TestClock()
{
    return s_nowSec.load();
}

TEST(ZellEngineTest, GroupGainsClampFadeAndFollowTheMaster)
{
    EngineScene scene;
    zell::ZellEngineInternal& engine = *scene.m_internal;
    engine.SetGroupGain(0xFFFFFFFFu, 0.2f, 0.0f);
    engine.UpdateEmitters(0.0005f);
    EXPECT_FLOAT_EQ(engine.GetEffectiveGroupGain(31), 0.6f) << "a 0 s fade needs 1 ms";
    engine.UpdateEmitters(0.001f);
    EXPECT_FLOAT_EQ(engine.GetEffectiveGroupGain(31), 0.2f);

    engine.SetGroupGain(1u << 3, 1.7f, 1.0f);
    engine.SetGroupGain(0, 0.0f, 0.0f);
    engine.SetMasterGain(0.5f, 0.0f);
    engine.UpdateEmitters(0.5f);  // clamped to 0.1 s
    EXPECT_NEAR(engine.GetEffectiveGroupGain(3), 0.5f * (0.2f + 0.8f * 0.1f / 1.001f), 1e-6f);
    EXPECT_FLOAT_EQ(engine.GetEffectiveGroupGain(4), 0.1f);
    EXPECT_EQ(engine.GetEffectiveGroupGain(32), 0.0f);
}

TEST(ZellEngineTest, ListenerGeneralParametersTakeOnlyTheDistanceModel)
{
    EngineScene scene;
    zell::ZellEngine& engine = *scene.m_engine;
    engine.Set3DListenerPosition(1, 2, 3);
    engine.Set3DListenerOrientation(0, 0, -1, 0, 1, 0);
    float p[3] = {};
    float o[6] = {};
    engine.Get3DListenerPosition(p[0], p[1], p[2]);
    engine.Get3DListenerOrientation(o[0], o[1], o[2], o[3], o[4], o[5]);
    EXPECT_EQ(p[2], 3.0f);
    EXPECT_EQ(o[2], -1.0f);
    EXPECT_EQ(o[4], 1.0f);
    engine.Set3DGeneralParameteri(0, 7);
    engine.Set3DGeneralParameteri(1, 7);
    engine.Set3DGeneralParameteri(2, 4);
    scene.m_internal->UpdateEmitters(0.01f);
    // Published to the mixer by the next render.
    (void)scene.m_unit->Render(8);
    EXPECT_EQ(zell::DriverCallbackSourceInterface::s_distanceModel, 4);
    EXPECT_FLOAT_EQ(zell::DriverCallbackSourceInterface::s_dopplerFactor, 1.0f);
}

TEST(ZellEngineTest, EmitterPassTimeComesFromTheEngineClock)
{
    EngineScene scene;
    zell::SetZellClock(TestClock);
    const std::uint64_t passes = scene.m_engine->GetEmitterPassCount();
    s_nowSec = 100.0;
    scene.m_engine->SetGroupGain(1, 0.0f, 0.999f);                      // 1 s with the 1 ms added
    zell::ZellEngine::UpdateEmittersThreaded(scene.m_engine, nullptr);  // first: clamped 0.1
    EXPECT_NEAR(scene.m_internal->GetEffectiveGroupGain(0), 0.9f, 1e-6f);
    s_nowSec = 100.25;
    zell::ZellEngine::UpdateEmittersThreaded(scene.m_engine, nullptr);
    EXPECT_NEAR(scene.m_internal->GetEffectiveGroupGain(0), 0.8f, 1e-6f) << "0.25 s clamped";
    s_nowSec = 100.2;  // a clock going back gives a step of 0
    zell::ZellEngine::UpdateEmittersThreaded(scene.m_engine, nullptr);
    s_nowSec = 100.28;
    zell::ZellEngine::UpdateEmittersThreaded(scene.m_engine, nullptr);
    EXPECT_NEAR(scene.m_internal->GetEffectiveGroupGain(0), 0.77f, 1e-6f);
    EXPECT_EQ(scene.m_engine->GetEmitterPassCount(), passes + 4) << "every pass is counted";
    zell::SetZellClock(nullptr);
}

TEST(ZellEngineTest, InitializeRunsBothUpdateThreads)
{
    zell::ZellEngine* engine = zell::ZellEngine::GetZellEngine();
    engine->Initialize();
    std::string path = EngineFixture("pcm16_stereo.wav");
    zell::DataHandle data = engine->LoadDataSourceAsync(
        1, path.data(), 1, nullptr, 0, zell::ZELL_SOURCE_ASYNC | zell::ZELL_SOURCE_LOAD_AND_DECODE);
    zell::EmitterHandle voice;
    zell::EmitterHandle found[2];
    int count = 0;
    for (int i = 0; i < 200 && count == 0; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (voice.GetId() == -1 && engine->IsReady(data))
        {
            voice = engine->CreateEmitter(data, 0, nullptr);
        }
        count = engine->GetEmitterHandles(data, found, 2);
    }
    EXPECT_NE(voice.GetId(), -1) << "the source thread loads";
    EXPECT_EQ(count, 1) << "the emitter thread merges";
    engine->Shutdown();
    zell::ZellEngine::DestroyZellEngine();
    zell::ZellEngine bare;
    EXPECT_TRUE(bare.IsEngineSuspended()) << "without an internal object";
    EXPECT_EQ(bare.CreateEmitter(data, 0, nullptr).GetId(), -1);
}

}  // namespace
