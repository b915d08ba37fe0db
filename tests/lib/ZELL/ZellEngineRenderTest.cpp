// Scenes played through the engine, the output driver and the mixer into a capture unit, written
// as WAV files and compared with references made by sox from the same source sounds.
#include "ZellTestPaths.h"
#include "support/EngineScene.h"
#include "support/ZellTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

using zell_test::EngineScene;

constexpr int RATE_HZ = 32000;
constexpr int RAMP_FRAMES = 128;

std::string RenderFixture(const char* name)
{
    return std::string(ZELL_SOUND_FIXTURE_DIR) + "/" + name;
}

/// Runs sox with arguments and returns what it printed, standard error included.
std::string Sox(const std::string& arguments)
{
    const std::string command = std::string(ZELL_SOX_PROGRAM) + " " + arguments + " 2>&1";
    std::string printed;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        return printed;
    }
    char chunk[512];
    for (std::size_t n = 0; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
    {
        printed.append(chunk, n);
    }
    pclose(pipe);
    return printed;
}

/// A figure (full scale 1) sox's stat effect reports under label for inputs over a stretch (sox
/// trim arguments; empty for all); -1 without one.
double SoxStat(const std::string& label, const std::string& inputs, const std::string& trim)
{
    const std::string printed =
        Sox(inputs + " -n " + (trim.empty() ? "" : "trim " + trim) + " stat");
    const std::size_t at = printed.find(label);
    if (at == std::string::npos)
    {
        ADD_FAILURE() << "sox stat printed: " << printed;
        return -1.0;
    }
    return std::strtod(printed.c_str() + at + label.size(), nullptr);
}

/// The RMS amplitude (full scale 1) of inputs over a stretch (sox trim arguments; empty for
/// all); -1 without one.
double SoxRms(const std::string& inputs, const std::string& trim = "")
{
    return SoxStat("RMS     amplitude:", inputs, trim);
}

/// The difference of two WAV files as sox's mixer inputs.
std::string Difference(const std::string& a, const std::string& b)
{
    return "-m -v 1 " + a + " -v -1 " + b;
}

/// RMS of the difference of two WAV files over a stretch (sox trim arguments).
double RmsDifference(const std::string& a, const std::string& b, const std::string& trim)
{
    return SoxRms(Difference(a, b), trim);
}

/// The largest sample of the difference of two 16-bit WAV files over a stretch, either sign, in
/// 16-bit steps (sox prints six decimals, a fifth of a step).
long PeakDifferenceSteps(const std::string& a, const std::string& b, const std::string& trim)
{
    const std::string inputs = Difference(a, b);
    const double peak = std::max(SoxStat("Maximum amplitude:", inputs, trim),
                                 -SoxStat("Minimum amplitude:", inputs, trim));
    return std::lround(peak * 32768.0);
}

class ZellEngineRenderTest : public ::testing::Test
{
protected:
    /// The scene's capture, aligned with its sources: the conversion delays by one frame.
    std::string Capture(const char* name)
    {
        const std::string path = m_dir / name;
        m_scene.WriteWav(path, 1);
        return path;
    }

    /// A reference made by sox from a fixture with effects.
    std::string Reference(const char* name, const char* fixture, const std::string& effects)
    {
        const std::string path = m_dir / name;
        Sox("-D " + RenderFixture(fixture) + " " + path + " " + effects);
        return path;
    }

    /// Streams a compressed file of the engine's rate from disk for a second and expects what
    /// the format's reference decoder wrote (raw), after the start ramp.
    void ExpectStreamedLike(int decoderType, const char* file, const char* raw)
    {
        std::string name = RenderFixture(file);
        zell::DataHandle data =
            m_scene.m_engine->LoadDataSource(1, name.data(), decoderType, nullptr, 0);
        zell::EmitterHandle voice = m_scene.m_engine->CreateEmitter(data, 0, nullptr);
        m_scene.m_engine->Play(voice, false, 0.0f);
        m_scene.Run(1.0);

        const std::string reference = zell_test::readBytes(RenderFixture(raw));
        const auto* samples = reinterpret_cast<const std::int16_t*>(reference.data());
        ASSERT_GT(m_scene.m_output.size(), 2u * RATE_HZ * 3 / 4);
        ASSERT_GE(reference.size() / 2, m_scene.m_output.size());
        int most = 0;
        for (std::size_t i = 2 * (RAMP_FRAMES + 1); i < m_scene.m_output.size(); ++i)
        {
            most = std::max(most, std::abs(m_scene.m_output[i] - samples[i - 2]));
        }
        EXPECT_LE(most, 2) << file;
    }

    zell_test::TempDir m_dir;
    EngineScene m_scene;
};

TEST_F(ZellEngineRenderTest, OggVorbisStreamsAsOggdecDecodesIt)
{
    ExpectStreamedLike(2, "chord32.ogg", "chord32_ogg.raw");
}

TEST_F(ZellEngineRenderTest, MusepackStreamsAsMpcdecDecodesIt)
{
    ExpectStreamedLike(3, "chord32.mpc", "chord32_mpc.raw");
}

TEST_F(ZellEngineRenderTest, DirectPathPlaysTheSourceExactlyAfterTheRamp)
{
    zell::DataHandle data = m_scene.LoadRaw(RenderFixture("tone_a.wav"));
    zell::EmitterHandle voice = m_scene.m_engine->CreateEmitter(data, 0, nullptr);
    m_scene.m_engine->Play(voice, false, 0.0f);
    m_scene.Run(1.0);

    const std::string tone = zell_test::readBytes(RenderFixture("tone_a.raw"));
    const auto* samples = reinterpret_cast<const std::int16_t*>(tone.data());
    ASSERT_GT(m_scene.m_output.size(), 2u * RATE_HZ * 3 / 4);
    for (std::size_t i = 2 * (RAMP_FRAMES + 1); i < m_scene.m_output.size(); ++i)
    {
        ASSERT_EQ(m_scene.m_output[i], samples[i - 2]) << "sample " << i;
    }
    EXPECT_EQ(RmsDifference(Capture("played.wav"), RenderFixture("tone_a.wav"), "128s 0.9"), 0.0);
}

TEST_F(ZellEngineRenderTest, GroupGainScalesTheVoice)
{
    zell::DataHandle data = m_scene.LoadRaw(RenderFixture("tone_a.wav"), 5);
    m_scene.m_engine->SetGroupGain(1U << 5, 0.5f, 0.0f);
    m_scene.m_engine->SetGroupGain(1U << 4, 0.0f, 0.0f);  // another group: no effect
    zell::EmitterHandle voice = m_scene.m_engine->CreateEmitter(data, 0, nullptr);
    m_scene.m_engine->Play(voice, false, 0.0f);
    m_scene.Run(1.0);

    const std::string reference = Reference("half.wav", "tone_a.wav", "vol 0.5");
    // The mixer truncates where sox rounds: at most one step apart, and apart at all.
    const std::string played = Capture("played.wav");
    EXPECT_EQ(PeakDifferenceSteps(played, reference, "128s 0.9"), 1);
}

TEST_F(ZellEngineRenderTest, FadeInFollowsALinearRamp)
{
    zell::DataHandle data = m_scene.LoadRaw(RenderFixture("tone_a.wav"));
    zell::EmitterHandle voice = m_scene.m_engine->CreateEmitter(data, 0, nullptr);
    m_scene.m_engine->Play(voice, false, 1.0f);
    m_scene.Run(1.5);

    const std::string reference = Reference("fade.wav", "tone_a.wav", "fade t 1");
    const std::string played = Capture("played.wav");
    // The gain moves once per 32 ms pass: within 2.5 % of the continuous ramp, and exact once
    // the fade is over.
    EXPECT_LT(RmsDifference(played, reference, "0 1.1"), 0.025 * SoxRms(reference, "0 1.1"));
    EXPECT_EQ(RmsDifference(played, reference, "1.1 0.3"), 0.0);
}

TEST_F(ZellEngineRenderTest, PauseFadesOutHoldsSilenceAndResumes)
{
    zell::DataHandle data = m_scene.LoadRaw(RenderFixture("tone_a.wav"));
    zell::EmitterHandle voice = m_scene.m_engine->CreateEmitter(data, 0, nullptr);
    m_scene.m_engine->Play(voice, false, 0.0f);
    m_scene.Run(0.5);
    m_scene.m_engine->Pause(voice, 0.1f);
    m_scene.Run(0.5);
    EXPECT_FALSE(m_scene.m_engine->IsPlaying(voice));
    m_scene.m_engine->Resume(voice, 0.1f);
    m_scene.Run(0.6);

    const std::string played = Capture("played.wav");
    const double toneRms = SoxRms(RenderFixture("tone_a.wav"));
    EXPECT_NEAR(SoxRms(played, "0.1 0.35"), toneRms, 0.01 * toneRms);
    EXPECT_NEAR(SoxRms(played, "0.532 0.06"), 0.5 * toneRms, 0.2 * toneRms) << "fading";
    EXPECT_EQ(SoxRms(played, "0.7 0.28"), 0.0) << "paused";
    EXPECT_NEAR(SoxRms(played, "1.2 0.35"), toneRms, 0.01 * toneRms) << "resumed";
}

TEST_F(ZellEngineRenderTest, FullBankStealsTheOldestVoice)
{
    ASSERT_TRUE(m_scene.m_engine->SetPriorityBank(1, 0, 1, zell::PRIORITY_BANK_STEAL_OLDEST));
    zell::DataHandle first = m_scene.LoadRaw(RenderFixture("tone_a.wav"));
    zell::DataHandle second = m_scene.LoadRaw(RenderFixture("tone_b.wav"));
    m_scene.m_engine->SetPriorityBankId(first, 1);
    m_scene.m_engine->SetPriorityBankId(second, 1);
    zell::EmitterHandle oldest = m_scene.m_engine->CreateEmitter(first, 5, nullptr);
    zell::EmitterHandle newest = m_scene.m_engine->CreateEmitter(second, 5, nullptr);
    m_scene.m_engine->Play(oldest, false, 0.0f);
    m_scene.Run(0.512);
    m_scene.m_engine->Play(newest, false, 0.0f);
    m_scene.Run(0.5);
    EXPECT_FALSE(m_scene.m_engine->IsPlaying(oldest));

    // From the pass after the steal only the newcomer sounds, from its own beginning.
    const std::string played = Capture("played.wav");
    const std::string shifted = Reference("newest.wav", "tone_b.wav", "pad 0.512");
    EXPECT_EQ(RmsDifference(played, shifted, std::to_string(16384 + RAMP_FRAMES) + "s 0.4"), 0.0);
    EXPECT_LE(RmsDifference(played, RenderFixture("tone_a.wav"), "128s 0.35"), 0.0);
}

}  // namespace
