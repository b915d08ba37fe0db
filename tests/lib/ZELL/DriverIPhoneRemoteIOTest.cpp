#include "zell/DriverIPhoneRemoteIO.h"

#include "ZellTestPaths.h"
#include "support/CaptureOutputUnit.h"
#include "support/EngineScene.h"
#include "support/ShortDecoder.h"
#include "support/ZellAllocHooks.h"
#include "zell/StreamMemoryBuffer.h"
#include "zell/ZellMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using zell_test::CaptureOutputUnit;
using zell_test::EngineScene;
using Settings = CaptureOutputUnit::Settings;

/// A driver over a capture unit, initialised as the engine does.
struct CaptureDriver
{
    explicit CaptureDriver(Settings settings)
        : unit(zell::ZellNew<CaptureOutputUnit>(settings)),
          driver(zell::ZellNew<zell::DriverIPhoneRemoteIO>(unit))
    {
        driver->Init(nullptr);
    }
    ~CaptureDriver() { zell::ZellDelete(driver); }

    CaptureOutputUnit* unit;
    zell::DriverIPhoneRemoteIO* driver;
};

TEST(DriverIPhoneRemoteIOTest, CallbackPeriodIsOneRenderAtTheMixerRate)
{
    CaptureDriver output(Settings{44100.0, 1024.0f / 44100.0f});
    EXPECT_TRUE(output.driver->IsRunning());
    EXPECT_FLOAT_EQ(output.unit->m_preferredBufferSec, 0.032f);
    EXPECT_EQ(zell::DriverCallbackSourceInterface::s_driverCallbackPeriod, 524);
}

TEST(DriverIPhoneRemoteIOTest, ConversionTo44100InterpolatesBetweenMixedFrames)
{
    CaptureDriver output(Settings{44100.0, 1024.0f / 44100.0f});
    zell::TrackParams track{2, 32000, 16, 0};
    auto* source = static_cast<zell::DriverCallbackSourceInterface*>(
        output.driver->CreateDriverSource(&track, nullptr, 0));
    ASSERT_NE(source, nullptr);
    // A ramp of 8 per mixed frame, which linear interpolation reproduces exactly.
    std::vector<short> ramp(2 * 4000);
    for (std::size_t i = 0; i < ramp.size(); ++i)
    {
        ramp[i] = static_cast<short>(8 * (i / 2));
    }
    source->UploadData(ramp.data(), static_cast<int>(ramp.size() * 2));
    source->Play();
    std::vector<short> out;
    for (int i = 0; i < 10; ++i)
    {
        const std::vector<short> block = output.unit->Render(512);
        out.insert(out.end(), block.begin(), block.end());
    }
    // Output frame k sits 11888 / 16384 mixed frames after frame k - 1, one frame late.
    for (std::int64_t k = 200; k < 5000; ++k)
    {
        const std::int64_t expected = (8 * (k * 11888 - 16384)) >> 14;
        ASSERT_EQ(out[static_cast<std::size_t>(2 * k)], expected) << k;
        ASSERT_EQ(out[static_cast<std::size_t>(2 * k + 1)], expected) << k;
    }
    output.driver->DestroyDriverSource(source);
}

TEST(DriverIPhoneRemoteIOTest, OutputsThatCannotPlayRenderSilenceAndAreRetriedFiveTimes)
{
    struct Case
    {
        const char* what;
        Settings settings;
        int opensAfterRetries;
    };
    const Case cases[] = {
        {"open fails", {32000.0, 0.032f, true, false}, 6},
        {"start fails", {32000.0, 0.032f, false, true}, 6},
        {"rate of 0 refused", {0.0, 0.032f, false, false}, 6},
    };
    for (const Case& c : cases)
    {
        CaptureDriver output(c.settings);
        EXPECT_FALSE(output.driver->IsRunning()) << c.what;
        EXPECT_FALSE(output.driver->IsReady()) << c.what;
        zell::TrackParams track{2, 32000, 16, 0};
        EXPECT_EQ(output.driver->CreateDriverSource(&track, nullptr, 0), nullptr) << c.what;
        std::vector<short> out(512, 0x5B5B);
        output.driver->FillBuffer(out.data(), 256);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](short s) { return s == 0; })) << c.what;
        output.driver->Update(0.9f);
        EXPECT_EQ(output.driver->GetStartFailureCount(), 0) << c.what << ": before a second";
        for (int i = 0; i < 8; ++i)
        {
            output.driver->Update(1.01f);
        }
        EXPECT_EQ(output.driver->GetStartFailureCount(), 5) << c.what;
        EXPECT_EQ(output.unit->m_opens, c.opensAfterRetries) << c.what;
    }
}

TEST(DriverIPhoneRemoteIOTest, RetryStartsAnOutputThatFailedOnce)
{
    CaptureDriver output(Settings{32000.0, 0.032f, true, false});
    output.unit->m_settings.openFails = false;
    output.driver->Update(1.01f);
    EXPECT_TRUE(output.driver->IsRunning());
    EXPECT_EQ(output.driver->GetStartFailureCount(), 0);
    zell::TrackParams track{1, 22050, 16, 0};
    for (std::uint32_t number : {1u, 2u, 3u})
    {
        auto* source = static_cast<zell::DriverCallbackSourceInterface*>(
            output.driver->CreateDriverSource(&track, nullptr, 0));
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->GetSourceNumber(), number);
        output.driver->DestroyDriverSource(source);
    }
}

TEST(DriverIPhoneRemoteIOTest, ResumeFadesTheFirstRenderIn)
{
    EngineScene scene;
    // A constant stereo sound in memory.
    std::vector<short> constant(2 * 32000, 10000);
    zell::TrackParams track{2, 32000, 16, 32000};
    zell::StreamMemoryBufferParams bytes{constant.data(), static_cast<int>(constant.size() * 2),
                                         false};
    zell::DataHandle data = scene.m_engine->LoadDataSource(0, &bytes, 0, &track, 0);
    zell::EmitterHandle voice = scene.m_engine->CreateEmitter(data, 0, nullptr);
    scene.m_engine->Play(voice, false, 0.0f);
    scene.Run(0.1);
    EXPECT_EQ(scene.m_output.back(), 10000);

    scene.m_engine->SuspendEngine();
    scene.m_engine->SuspendEngine();
    EXPECT_FALSE(scene.m_driver->IsRunning());
    const int starts = scene.m_unit->m_starts;
    const std::vector<short> suspended = scene.m_unit->Render(64);
    EXPECT_TRUE(std::all_of(suspended.begin(), suspended.end(), [](short s) { return s == 0; }));
    scene.m_engine->ResumeEngine();
    EXPECT_TRUE(scene.m_engine->IsEngineSuspended()) << "two suspends need two resumes";
    scene.m_engine->ResumeEngine();
    EXPECT_FALSE(scene.m_engine->IsEngineSuspended());
    EXPECT_EQ(scene.m_unit->m_starts, starts + 1);

    const std::vector<short> first = scene.m_unit->Render(100);
    for (int k = 0; k < 100; ++k)
    {
        ASSERT_EQ(first[static_cast<std::size_t>(2 * k)], 10000 * k / 100) << k;
    }
    EXPECT_EQ(scene.m_unit->Render(4)[0], 10000) << "one render only";
}

TEST(DriverIPhoneRemoteIOTest, StoppingTheOutputNeverWaitsWhileHoldingTheRenderLock)
{
    Settings settings;
    settings.stopWaitsForARender = true;
    CaptureDriver output(settings);
    output.driver->Suspend();
    EXPECT_TRUE(output.unit->m_stopSawTheRenderEnd);
    output.driver->Resume();
    output.unit->m_stopSawTheRenderEnd = false;
    output.driver->Shutdown();
    EXPECT_TRUE(output.unit->m_stopSawTheRenderEnd);
}

TEST(DriverIPhoneRemoteIOTest, RenderNeverAllocates)
{
    // A 22050 Hz voice at a 44100 Hz output: the interpolating mix and the rate conversion.
    EngineScene scene(Settings{44100.0, 1024.0f / 44100.0f});
    zell::DataHandle data =
        scene.LoadRaw(std::string(ZELL_SOUND_FIXTURE_DIR) + "/pcm16_stereo.wav");
    zell::EmitterHandle voice = scene.m_engine->CreateEmitter(data, 0, nullptr);
    scene.m_engine->Set3DEmitterParameterf(voice, 2, 1.0f);
    scene.m_engine->Play(voice, false, 0.0f);
    scene.m_internal->UpdateEmitters(0.01f);
    const long before = zell_test::zellAllocations();
    std::vector<short> out;
    for (int i = 0; i < 20; ++i)
    {
        const std::vector<short> block = scene.m_unit->Render(i % 2 == 0 ? 1024 : 333);
        out.insert(out.end(), block.begin(), block.end());
    }
    EXPECT_EQ(zell_test::zellAllocations(), before);
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](short s) { return s != 0; }));
}

TEST(DriverIPhoneRemoteIOTest, ShortDecodesPlayOnlyWhatWasDecoded)
{
    EngineScene scene;
    const int type = scene.m_internal->RegisterDecoderType(zell_test::ShortDecoderFactory);
    unsigned char unused[4] = {};
    zell::StreamMemoryBufferParams bytes{unused, 4, false};
    int fill = 0x01;
    zell::DataHandle data = scene.m_engine->LoadDataSource(0, &bytes, type, &fill, 0);
    zell::EmitterHandle voice = scene.m_engine->CreateEmitter(data, 0, nullptr);
    scene.m_engine->Play(voice, false, 0.0f);
    scene.Run(0.5, 64);
    // Freshly allocated buffers hold 0x5B5B; only decoded samples (0x0101) may sound.
    EXPECT_TRUE(
        std::any_of(scene.m_output.begin(), scene.m_output.end(), [](short s) { return s != 0; }));
    EXPECT_TRUE(std::all_of(scene.m_output.begin(), scene.m_output.end(),
                            [](short s) { return s >= 0 && s <= 0x0101; }));
}

}  // namespace
