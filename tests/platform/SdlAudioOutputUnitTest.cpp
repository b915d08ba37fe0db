// The whole sound engine playing through SDL2's disk audio driver: the file SDL writes must hold
// the sound, converted to the device's rate.
#include "ZellEngineInternal.h"
#include "ZellTestPaths.h"

#include "support/ZellTestSupport.h"
#include "zell/AudioOutputUnit.h"
#include "zell/DriverIPhoneRemoteIO.h"
#include "zell/ZellEngine.h"
#include "zell/ZellMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{

std::string Fixture(const char* name)
{
    return std::string(ZELL_SOUND_FIXTURE_DIR) + "/" + name;
}

std::vector<std::int16_t> Samples(const std::string& bytes)
{
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

/// The first stereo frame of samples that is not silent; the end when all are.
std::size_t Onset(const std::vector<std::int16_t>& samples)
{
    std::size_t onset = 0;
    while (onset < samples.size() && samples[onset] == 0)
    {
        ++onset;
    }
    return onset - onset % 2;
}

TEST(SdlAudioOutputUnitTest, EnginePlaysThroughTheDiskDriver)
{
    zell_test::TempDir dir;
    const std::string written = dir / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", written.c_str(), 1);

    zell::ZellEngine* engine = zell::ZellEngine::GetZellEngine();
    engine->Initialize();
    auto* driver =
        static_cast<zell::DriverIPhoneRemoteIO*>(zell::ZellEngine::m_internal->GetDriver());
    ASSERT_TRUE(driver->IsRunning());
    const double rate = driver->GetHardwareSampleRate();
    std::string path = Fixture("tone_a.wav");
    zell::DataHandle file = engine->LoadDataSource(1, path.data(), 1, nullptr, 0);
    zell::DataHandle raw = engine->ConvertToRawSource(file);
    zell::EmitterHandle voice = engine->CreateEmitter(raw, 0, nullptr);
    engine->Play(voice, false, 0.0f);
    // A quarter second after the start ramp is compared. The disk driver writes as the output
    // plays, and the engine's pass that starts the voice may come late on a loaded machine: the
    // tone is awaited in what was written (a minute at most), not for a fixed time.
    const std::size_t from = 2 * 256;
    const std::size_t count = 2 * static_cast<std::size_t>(rate / 4);
    std::vector<std::int16_t> played;
    std::size_t onset = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    do
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        played = Samples(zell_test::readBytes(written));
        onset = Onset(played);
    } while (played.size() < onset + from + count + 8 && std::chrono::steady_clock::now() < giveUp);
    zell::ZellEngine::DestroyZellEngine();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");

    const std::string reference = dir / "reference.raw";
    const std::string command = std::string(ZELL_SOX_PROGRAM) + " " + path + " -t raw -r " +
                                std::to_string(static_cast<int>(rate)) + " " + reference;
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<std::int16_t> expected = Samples(zell_test::readBytes(reference));
    ASSERT_GE(played.size(), onset + from + count + 8) << "too little was written";
    double best = 1e9;
    double energy = 0;
    for (int shift = -4; shift <= 4; shift += 2)
    {
        double error = 0;
        energy = 0;
        for (std::size_t i = from; i < from + count; ++i)
        {
            const auto at = static_cast<std::ptrdiff_t>(onset + i) + shift;
            const double d = played[static_cast<std::size_t>(at)] - expected[i];
            error += d * d;
            energy += static_cast<double>(expected[i]) * expected[i];
        }
        best = std::min(best, error);
    }
    EXPECT_LT(std::sqrt(best / energy), 0.02) << "at " << rate << " Hz";
}

// The sound engine opens the device again from its own update thread, which SDL did not start:
// a refused open there leaves none of SDL's storage for that thread behind once it has ended
// (the leak checker reports such a block when the test program exits).
TEST(SdlAudioOutputUnitTest, ARefusedOpenOnAThreadOfTheEngineLeavesNothingBehind)
{
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    std::thread opener(
        []
        {
            const zell::ZellPtr<zell::AudioOutputUnit> unit(zell::CreateAudioOutputUnit());
            ASSERT_NE(unit, nullptr);
            EXPECT_FALSE(unit->Open(
                0.02f, [](void*, short*, int) {}, nullptr));
        });
    opener.join();
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
