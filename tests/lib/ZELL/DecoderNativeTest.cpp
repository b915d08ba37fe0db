// Interactive music decoding: which state plays, when segments change, how they repeat and
// fade, checked on small files whose samples name their segment and frame; and the project
// tool's three-state music rendered through the engine and its mixer into a captured buffer,
// where each segment is a tone of its own frequency.
#include "DecoderNativeCursor.h"
#include "ZellNativeSubDecoder.h"
#include "ZellTestPaths.h"
#include "support/DecoderFixture.h"
#include "support/EngineScene.h"
#include "support/ZlnBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{

using zell::SegmentState;
using zell_test::DecoderOnBytes;
using zell_test::ZlnBuilder;

constexpr int STRIDE = ZlnBuilder::SEGMENT_STRIDE;

zell::DecoderNativeCursor& Native(DecoderOnBytes& d)
{
    return static_cast<zell::DecoderNativeCursor&>(d.cursor());
}

const SegmentState& Slot(DecoderOnBytes& d, SegmentState::Role role)
{
    return Native(d).GetSubDecoder()->GetSlot(role);
}

/// Every state changes to every other with rule 0.
void AllTransitionsUse(ZlnBuilder& music, const ZlnBuilder::Rule& rule)
{
    music.rules = {rule};
    const std::size_t states = music.states.size();
    music.transitions.assign(states, std::vector<ZlnBuilder::Transition>(states, {0, false}));
}

TEST(DecoderNativeTest, MusicStartsInStateZeroAndAppliesOneRequestPerCall)
{
    ZlnBuilder music = ZlnBuilder::OneStatePerSegment({500, 500, 500});
    AllTransitionsUse(music, {});
    const std::string bytes = music.Build();

    DecoderOnBytes plain(4, bytes);
    const zell::TrackParams& track = plain.cursor().GetTrackParams();
    EXPECT_EQ(track.numChannels, 1);
    EXPECT_EQ(track.samplingRate, 8000);
    EXPECT_EQ(track.bitsPerSample, 16);
    EXPECT_EQ(track.numSamples, 0) << "music has no fixed length";
    EXPECT_EQ(plain.Decode(4), (std::vector<std::int16_t>{0, 1, 2, 3}));

    // A request before the first call is applied instead of state 0; later requests queue and
    // are applied one per call, in order; unknown names are ignored.
    DecoderOnBytes requested(4, bytes);
    Native(requested).SetInteractiveMusicState("s2");
    EXPECT_EQ(requested.Decode(2), (std::vector<std::int16_t>{2 * STRIDE, 2 * STRIDE + 1}));
    Native(requested).SetInteractiveMusicState("s1");
    Native(requested).SetInteractiveMusicState("nope");
    Native(requested).SetInteractiveMusicState("s0");
    EXPECT_EQ(requested.Decode(1)[0], STRIDE) << "trigger 0 without fades replaces at once";
    EXPECT_EQ(Slot(requested, SegmentState::ROLE_OLD).segment, -1) << "no overlap";
    EXPECT_EQ(requested.Decode(1)[0], 0);
    EXPECT_EQ(requested.Decode(1)[0], 1) << "nothing more queued";

    // Seek changes nothing; Reset starts over in state 0 with nothing queued.
    EXPECT_EQ(requested.cursor().Seek(123), 0);
    EXPECT_EQ(requested.Decode(1)[0], 2);
    Native(requested).SetInteractiveMusicState("s1");
    requested.cursor().Reset();
    EXPECT_EQ(requested.Decode(1)[0], 0);
}

TEST(DecoderNativeTest, SegmentsRepeatFromTheirEntryCueAndThePlaylistMovesOn)
{
    // Element 0: play count 3, entered at its first frame, entry cue 1000: plays once from 0,
    // then twice from 1000. Then element 1 from its entry cue (its first frame).
    ZlnBuilder music = ZlnBuilder::OneStatePerSegment({3000, 200});
    music.cues[0] = {1000};
    music.playlists = {{0, 1, {{0, -1, 1, 100, {{0, 1, 0, 3}, {1}}}}}};
    music.states = {{"only", 0}};
    DecoderOnBytes d(4, music.Build());
    const std::vector<std::int16_t> all = d.DecodeAll(700);
    std::vector<std::int16_t> expected;
    for (int f = 0; f < 3000; ++f)
    {
        expected.push_back(static_cast<std::int16_t>(f));
    }
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int f = 1000; f < 3000; ++f)
        {
            expected.push_back(static_cast<std::int16_t>(f));
        }
    }
    for (int f = 0; f < 200; ++f)
    {
        expected.push_back(static_cast<std::int16_t>(STRIDE + f));
    }
    EXPECT_EQ(all, expected);
    EXPECT_FALSE(d.cursor().HasData()) << "the playlist's single play is over";
}

TEST(DecoderNativeTest, FadeLengthsFollowTheRuleAndTheSegmentsEnd)
{
    // Fade-in of 1.5 s at 44100 Hz into an endless segment: 66150 frames, step 2^30 / 66150.
    ZlnBuilder fadeIn = ZlnBuilder::OneStatePerSegment({4000, 4000});
    fadeIn.rate = 44100;
    fadeIn.playlists[1].groups[0].elements[0].playCount = -1;
    AllTransitionsUse(fadeIn, {0, 0, 0, 0, 1.5f, 1.5f, 0.0f, 0.0f});
    DecoderOnBytes in(4, fadeIn.Build());
    (void)in.Decode(100);
    Native(in).SetInteractiveMusicState("s1");
    (void)in.Decode(1);
    EXPECT_EQ(Slot(in, SegmentState::ROLE_CURRENT).segment, 1);
    EXPECT_EQ(Slot(in, SegmentState::ROLE_CURRENT).fadeLengthFrames, 66150);
    EXPECT_EQ(Slot(in, SegmentState::ROLE_CURRENT).gainStep, 16231);

    // Fade-out of 2.0 s at 22050 Hz: 44100 frames while the old segment repeats; bounded by its
    // end when it plays its last pass.
    for (const int playCount : {-1, 1})
    {
        ZlnBuilder fadeOut = ZlnBuilder::OneStatePerSegment({30000, 30000});
        fadeOut.rate = 22050;
        fadeOut.playlists[0].groups[0].elements[0].playCount = playCount;
        AllTransitionsUse(fadeOut, {0, 0, 0, 0, 0.0f, 0.0f, 2.0f, 0.0f});
        DecoderOnBytes out(4, fadeOut.Build());
        (void)out.Decode(1000);
        Native(out).SetInteractiveMusicState("s1");
        (void)out.Decode(1);
        const SegmentState& old = Slot(out, SegmentState::ROLE_OLD);
        EXPECT_EQ(old.segment, 0);
        EXPECT_EQ(old.fadeLengthFrames, playCount == 1 ? 30000 - 1000 : 44100) << playCount;
        EXPECT_EQ(old.gainStep, -zell::ZellNativeSubDecoder::FULL_GAIN / old.fadeLengthFrames);
    }
}

TEST(DecoderNativeTest, AThirdQuickChangeCutsTheOldestSegmentWithinOneCall)
{
    ZlnBuilder music = ZlnBuilder::OneStatePerSegment({6000, 6000, 6000});
    AllTransitionsUse(music, {0, 0, 0, 0, 0.0f, 0.0f, 0.5f, 0.0f});
    DecoderOnBytes d(4, music.Build());
    (void)d.Decode(100);
    Native(d).SetInteractiveMusicState("s1");
    (void)d.Decode(100);
    EXPECT_EQ(Slot(d, SegmentState::ROLE_OLD).segment, 0);
    Native(d).SetInteractiveMusicState("s2");
    (void)d.Decode(100);
    EXPECT_EQ(Slot(d, SegmentState::ROLE_CURRENT).segment, 2);
    EXPECT_EQ(Slot(d, SegmentState::ROLE_OLD).segment, 1);
    EXPECT_EQ(Slot(d, SegmentState::ROLE_DYING).segment, -1) << "silenced and cleaned up";
}

TEST(DecoderNativeTest, ARuleWaitingForTheExitCueSwitchesThereExactly)
{
    // Rule trigger 6 without fades: the change is scheduled for segment 0's exit cue (frame 300)
    // and segment 1 starts there at its entry cue, while segment 0 finishes its exit frame.
    ZlnBuilder music = ZlnBuilder::OneStatePerSegment({1000, 1000});
    music.cues[0] = {0, 300};
    music.cues[1] = {50, 900};
    AllTransitionsUse(music, {0, 6, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f});
    DecoderOnBytes d(4, music.Build());
    (void)d.Decode(100);
    Native(d).SetInteractiveMusicState("s1");
    const std::vector<std::int16_t> out = d.Decode(400);
    EXPECT_EQ(Native(d).GetSubDecoder()->GetSwitchFrame(), -1) << "done";
    ASSERT_EQ(out.size(), 400U);
    EXPECT_EQ(out[199], 299) << "segment 0 alone up to its exit cue";
    EXPECT_EQ(out[200], 300 + STRIDE + 50) << "the exit frame mixed with the entry cue";
    EXPECT_EQ(out[201], STRIDE + 51);
}

TEST(DecoderNativeTest, FadeOutsWaitForTheCueTheirTriggerNames)
{
    // Segment 0 plays from its first frame; its cues: first 0, entry 100, exit 1200, then 500
    // and 900, last 1999. Segment 1
    // enters at its cue 1150, so a waiting change happens at frame 1200 - 1150 = 50 of segment
    // 0. The fade-out (0.1 s at 8000 Hz: 800 frames, 125 frames of delay) then starts at the
    // trigger's cue after frame 50, where the change is made, and ends by the exit cue.
    struct Case
    {
        int trigger;
        int cue;
        int lengthFrames;
    };
    for (const Case& c : {Case{4, 100, 800}, Case{5, 500, 701}, Case{6, 1200, 1}})
    {
        ZlnBuilder music = ZlnBuilder::OneStatePerSegment({2000, 2000});
        music.cues[0] = {100, 1200, 500, 900};
        music.cues[1] = {1150, 1800};
        music.playlists[0].groups[0].elements[0] = {0, 1, 0, -1};
        music.playlists[1].groups[0].elements[0].entry = 1;
        AllTransitionsUse(music, {0, c.trigger, 0, 0, 0.0f, 0.0f, 0.1f, 0.015625f});
        DecoderOnBytes d(4, music.Build());
        (void)d.Decode(50);
        Native(d).SetInteractiveMusicState("s1");
        (void)d.Decode(1);
        const SegmentState& old = Slot(d, SegmentState::ROLE_OLD);
        ASSERT_EQ(old.segment, 0) << c.trigger;
        // The delay has run one frame already.
        EXPECT_EQ(old.fadeDelayFrames, 125 - 50 + c.cue - 1) << c.trigger;
        EXPECT_EQ(old.fadeLengthFrames, c.lengthFrames) << c.trigger;
    }

    // Trigger 6 with nothing to wait for: "s2" shares the played-out playlist of "s1", so the
    // change comes at once, the playlist starts again, and the old copy of segment 1 fades from
    // its exit cue 1500 (to its last cue: the rule's end selector is 1).
    ZlnBuilder music = ZlnBuilder::OneStatePerSegment({2000, 2000});
    music.cues[1] = {300, 1500};
    music.playlists[0].groups[0].elements[0] = {0, 1, 0, -1};
    music.playlists[1].playCount = 1;
    music.playlists[1].groups[0].elements[0].playCount = -1;
    music.states.emplace_back("s2", 1);
    music.rules = {{0, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f}, {0, 6, 0, 1, 0.0f, 0.0f, 0.1f, 0.015625f}};
    music.transitions.assign(3, std::vector<ZlnBuilder::Transition>(3, {-1, false}));
    music.transitions[0][1] = {0, false};
    music.transitions[1][2] = {1, true};
    DecoderOnBytes d(4, music.Build());
    (void)d.Decode(10);
    Native(d).SetInteractiveMusicState("s1");
    (void)d.Decode(10);
    ASSERT_EQ(Slot(d, SegmentState::ROLE_CURRENT).framePosition, 310);
    Native(d).SetInteractiveMusicState("s2");
    (void)d.Decode(1);
    const SegmentState& old = Slot(d, SegmentState::ROLE_OLD);
    ASSERT_EQ(old.segment, 1);
    EXPECT_EQ(old.fadeDelayFrames, 125 - 310 + 1500 - 1);
    EXPECT_EQ(old.fadeLengthFrames, 500);
    EXPECT_EQ(Slot(d, SegmentState::ROLE_CURRENT).segment, 1) << "played again from the start";
}

// ---- Through the engine ----

/// Amplitude (full scale 1) of the frequency hz in the left channel of stereo samples over
/// frames [first, first + count), by correlation with a sine and a cosine.
double ToneAmplitude(const std::vector<short>& stereo, long first, long count, double hz,
                     double rateHz)
{
    double re = 0.0;
    double im = 0.0;
    for (long i = 0; i < count; ++i)
    {
        const double phase = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / rateHz;
        const double s = stereo[static_cast<std::size_t>(2 * (first + i))] / 32768.0;
        re += s * std::cos(phase);
        im += s * std::sin(phase);
    }
    return 2.0 * std::hypot(re, im) / static_cast<double>(count);
}

/// The engine's output for the three-state music of file: ambient, combat after 0.3 s, menu
/// after 2.5 s, then 1 s more; menuRequested receives the frame of the menu request.
std::vector<short> RenderThreeStates(const char* file, long& menuRequested)
{
    zell_test::EngineScene scene;
    std::string path = std::string(ZELL_SOUND_FIXTURE_DIR) + "/" + file;
    zell::DataHandle data = scene.m_engine->LoadDataSource(1, path.data(), 4, nullptr, 0);
    zell::EmitterHandle music = scene.m_engine->CreateEmitter(data, 0, nullptr);
    scene.m_engine->Play(music, true, 0.0f);
    scene.Run(0.3, 320);
    scene.m_engine->SetInteractiveMusicState(music, "combat");
    scene.Run(2.2, 320);
    menuRequested = static_cast<long>(scene.m_output.size() / 2);
    scene.m_engine->SetInteractiveMusicState(music, "menu");
    scene.Run(1.0, 320);
    return scene.m_output;
}

TEST(DecoderNativeTest, ThreeStateMusicSwitchesAtTheExitCueWithItsFadesThroughTheMixer)
{
    // The tool's file, as PCM and as IMA ADPCM: "ambient" 440 Hz (exit cue 1.5 s), "combat"
    // 660 Hz (entry cue 0.25 s), "menu" 880 Hz; ambient to combat waits for the exit cue and
    // fades out over 0.25 s and in over 0.1 s; any change to menu happens at once without fades.
    constexpr double RATE_HZ = 32000.0;
    constexpr long WINDOW = 1600;  // 50 ms: a whole number of periods of every tone
    constexpr double FULL = 0.5;   // the tones' amplitude, -6 dB
    std::vector<std::vector<short>> outputs;
    for (const char* file : {"three_state_music.zln", "three_state_music_adpcm.zln"})
    {
        SCOPED_TRACE(file);
        long requested = 0;
        outputs.push_back(RenderThreeStates(file, requested));
        const std::vector<short>& out = outputs.back();
        long start = 0;
        while (start < static_cast<long>(out.size() / 2) &&
               out[static_cast<std::size_t>(2 * start)] == 0)
        {
            ++start;
        }
        // The first sample of a sine is 0: the music began one frame before the first loud one.
        const long switchFrame = start - 1 + 48000;
        ASSERT_LT(switchFrame + 12 * WINDOW, requested);

        const auto at = [&](long first, double hz)
        { return ToneAmplitude(out, first, WINDOW, hz, RATE_HZ) / FULL; };
        EXPECT_NEAR(at(switchFrame - 2 * WINDOW, 440.0), 1.0, 0.02) << "ambient until the cue";
        EXPECT_NEAR(at(switchFrame - 2 * WINDOW, 660.0), 0.0, 0.02);
        for (long w = 0; w < 5; ++w)
        {
            // Over each window the mean gain of a linear fade: out over 8000 frames, in over
            // 3200.
            const double middle = static_cast<double>(w * WINDOW + WINDOW / 2);
            EXPECT_NEAR(at(switchFrame + w * WINDOW, 440.0), 1.0 - middle / 8000.0, 0.03) << w;
            EXPECT_NEAR(at(switchFrame + w * WINDOW, 660.0), std::min(1.0, middle / 3200.0), 0.06)
                << w;
        }
        EXPECT_NEAR(at(switchFrame + 6 * WINDOW, 440.0), 0.0, 0.02) << "faded out";
        EXPECT_NEAR(at(switchFrame + 6 * WINDOW, 660.0), 1.0, 0.02) << "combat at full gain";

        // Combat to menu: at once, so the tone has changed half a second after the request.
        EXPECT_NEAR(at(requested + 16000, 880.0), 1.0, 0.02);
        EXPECT_NEAR(at(requested + 16000, 660.0), 0.0, 0.02);
    }

    // The IMA ADPCM music plays the PCM music's samples, within the coding error: frame for
    // frame, through every change and fade.
    ASSERT_EQ(outputs[0].size(), outputs[1].size());
    double error = 0.0;
    double signal = 0.0;
    for (std::size_t i = 0; i < outputs[0].size(); ++i)
    {
        const double difference = outputs[1][i] - outputs[0][i];
        error += difference * difference;
        signal += static_cast<double>(outputs[0][i]) * outputs[0][i];
    }
    ASSERT_GT(signal, 0.0);
    EXPECT_LT(std::sqrt(error / signal), 0.02) << "IMA ADPCM error relative to the PCM music";
}

}  // namespace
