#include "zell/DecoderMPC8.h"

#include "support/DecoderFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using zell_test::DecoderOnBytes;
using zell_test::ExpectDecodesLike;
using zell_test::ExpectRefused;
using zell_test::FixtureBytes;
using zell_test::FixtureSamples;
using zell_test::MaxDifference;

constexpr int MUSEPACK = 3;

TEST(DecoderMPC8Test, DecodesLikeMpcdec)
{
    ExpectDecodesLike(MUSEPACK, "chord.mpc", "chord_mpc.raw", {2, 44100, 16, 88200});
}

TEST(DecoderMPC8Test, LoopingFillsTheRequestAcrossTheLoopPoint)
{
    DecoderOnBytes d(MUSEPACK, FixtureBytes("blip_1000.mpc"));
    ASSERT_EQ(d.cursor().GetTrackParams().numSamples, 1000);
    d.cursor().SetLoop(true);
    const std::vector<std::int16_t> played = d.Decode(1500);
    ASSERT_EQ(played.size(), 1500u);
    EXPECT_EQ(std::vector<std::int16_t>(played.begin() + 1000, played.end()),
              std::vector<std::int16_t>(played.begin(), played.begin() + 500));
    EXPECT_TRUE(d.cursor().HasData());
}

TEST(DecoderMPC8Test, CannotSeekAndWithoutLoopStopsAtTheEnd)
{
    DecoderOnBytes d(MUSEPACK, FixtureBytes("blip_1000.mpc"));
    EXPECT_EQ(d.cursor().Seek(0), -1);
    EXPECT_EQ(d.Decode(1500).size(), 1000u);
    EXPECT_TRUE(d.Decode(100).empty());
    EXPECT_FALSE(d.cursor().HasData());
}

TEST(DecoderMPC8Test, SamplingRateOverride)
{
    const struct
    {
        int override;
        int expected;
    } cases[] = {{22050, 22050}, {0, 44100}, {-1, 44100}};
    const std::string bytes = FixtureBytes("blip_1000.mpc");
    for (auto c : cases)
    {
        DecoderOnBytes d(MUSEPACK, bytes, &c.override);
        EXPECT_EQ(d.cursor().GetTrackParams().samplingRate, c.expected) << c.override;
    }
    DecoderOnBytes none(MUSEPACK, bytes, nullptr);
    EXPECT_EQ(none.cursor().GetTrackParams().samplingRate, 44100);
}

TEST(DecoderMPC8Test, FloatSamplesBecomeSixteenBits)
{
    const struct
    {
        float sample;
        short expected;
    } cases[] = {{1.0f, 32767},  {-1.0f, -32768},   {0.5f, 16384},     {-0.5f, -16384},
                 {3.0f, 32767},  {-3.0f, -32768},   {0.99999f, 32767}, {-0.00002f, 0},
                 {1e30f, 32767}, {std::nanf(""), 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(zell::MpcSampleToShort(c.sample), c.expected) << c.sample;
    }
}

TEST(DecoderMPC8Test, BrokenStreamsAreRefused)
{
    const std::string mpc = FixtureBytes("chord.mpc");
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"garbage", std::string(4000, '\x17')},
        {"an Ogg file", FixtureBytes("chord.ogg")},
        {"a WAVE file", FixtureBytes("chord.wav")},
    };
    for (const auto& c : cases)
    {
        ExpectRefused(MUSEPACK, c.bytes, c.name);
    }
}

TEST(DecoderMPC8Test, CutStreamsPlayNothingWrong)
{
    // A stream missing only the end of its closing packet still opens and plays its frames; one
    // cut further into the audio is refused at opening.
    const std::string mpc = FixtureBytes("chord.mpc");
    const std::vector<std::int16_t> reference = FixtureSamples("chord_mpc.raw");
    const struct
    {
        std::size_t size;
        bool opens;
    } cases[] = {
        {mpc.size() - 1, true}, {mpc.size() - 300, false}, {mpc.size() / 2, false}, {40, false}};
    for (const auto& c : cases)
    {
        DecoderOnBytes d(MUSEPACK, mpc.substr(0, c.size));
        EXPECT_EQ(d.cursor().GetTrackParams().numChannels, c.opens ? 2 : 0) << c.size;
        const std::vector<std::int16_t> decoded = d.DecodeAll(1024);
        EXPECT_EQ(decoded.empty(), !c.opens) << c.size;
        EXPECT_LE(decoded.size(), reference.size()) << c.size;
        EXPECT_LE(MaxDifference(decoded, reference), 2) << c.size;
    }
}

}  // namespace
