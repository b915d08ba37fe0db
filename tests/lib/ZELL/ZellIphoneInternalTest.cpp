// The device facade played into a capture unit: interruptions reported through the audio
// session's listener, the deferred recovery counted by the emitter passes the test runs, and
// suspension as a ramp of the output.
#include "ZellIphoneInternal.h"

#include "ZellTestPaths.h"
#include "support/EngineScene.h"
#include "support/FakeMusicPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using zell::ZellIphoneInternal;
using zell_test::EngineScene;

constexpr int OUTPUT_RATE_HZ = 32000;
// One emitter pass per 1/30 s, as the engine's thread runs them.
constexpr int STEP_FRAMES = OUTPUT_RATE_HZ / 30;
constexpr double STEP_SEC = static_cast<double>(STEP_FRAMES) / OUTPUT_RATE_HZ;

class ZellIphoneInternalTest : public ::testing::Test
{
protected:
    ZellIphoneInternalTest() : m_scene(zell_test::CaptureOutputUnit::Settings(), true)
    {
        m_device = dynamic_cast<ZellIphoneInternal*>(m_scene.m_internal);
    }

    /// Starts a looping tone and lets it sound.
    void PlayTone()
    {
        const std::string path = std::string(ZELL_SOUND_FIXTURE_DIR) + "/tone_a.wav";
        m_data = m_scene.LoadRaw(path);
        zell::EmitterHandle voice = m_scene.m_engine->CreateEmitter(m_data, 0, nullptr);
        m_scene.m_engine->Play(voice, true, 0.0f);
        m_scene.Run(0.3, STEP_FRAMES);
    }

    void Report(unsigned long state)
    {
        ZellIphoneInternal::interruptionListenerCallback(m_device, state);
    }

    /// Seconds of passes until the interruption lock is free, up to limitSec.
    double SecondsUntilRecovered(double limitSec)
    {
        double elapsed = 0.0;
        while (m_device->IsInterruptionLockHeld() && elapsed < limitSec)
        {
            m_scene.Run(STEP_SEC, STEP_FRAMES);
            elapsed += STEP_SEC;
        }
        return elapsed;
    }

    EngineScene m_scene;
    ZellIphoneInternal* m_device = nullptr;
    zell::DataHandle m_data;
};

TEST_F(ZellIphoneInternalTest, InterruptionSilencesAndTheSoundReturnsWithinOneAndAHalfSeconds)
{
    ASSERT_NE(m_device, nullptr);
    PlayTone();
    EXPECT_GT(m_scene.TailRms(0.1), 0.1);
    EXPECT_TRUE(m_device->IsSessionActive());

    Report(ZellIphoneInternal::INTERRUPTION_BEGIN);
    EXPECT_TRUE(m_device->IsInterruptionLockHeld());
    EXPECT_FALSE(m_device->IsSessionActive());
    m_scene.Run(1.0, STEP_FRAMES);
    EXPECT_LT(m_scene.TailRms(0.5), 0.001) << "the driver is off while interrupted";

    Report(ZellIphoneInternal::INTERRUPTION_END);
    EXPECT_EQ(m_device->GetInterruptionCount(), -1);
    EXPECT_FALSE(m_device->IsSessionActive()) << "re-activation waits for the checks";
    const double recovered = SecondsUntilRecovered(3.0);
    EXPECT_GE(recovered, 1.0);
    EXPECT_LE(recovered, 1.5);
    EXPECT_TRUE(m_device->IsSessionActive());
    EXPECT_EQ(m_device->GetSessionActivations(), 2);
    EXPECT_EQ(m_device->GetInterruptionCount(), 0);
    m_scene.Run(0.7, STEP_FRAMES);
    EXPECT_GT(m_scene.TailRms(0.1), 0.1) << "the looping voice plays again";
}

TEST_F(ZellIphoneInternalTest, EveryReportOrderEndsWithTheLockFreeAndTheSessionActive)
{
    constexpr unsigned long B = ZellIphoneInternal::INTERRUPTION_BEGIN;
    constexpr unsigned long E = ZellIphoneInternal::INTERRUPTION_END;
    struct Case
    {
        const char* name;
        std::vector<unsigned long> reports;
    };
    const Case cases[] = {
        {"begin, end", {B, E}},
        {"nested", {B, B, E, E}},
        {"end twice", {B, E, E}},
        {"a new beginning while the end waits", {B, E, B, E}},
        {"an end without a beginning", {E}},
        {"an unknown state", {7, B, 9, E}},
    };
    PlayTone();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (unsigned long report : c.reports)
        {
            Report(report);
            m_scene.Run(0.2, STEP_FRAMES);
        }
        SecondsUntilRecovered(3.0);
        EXPECT_FALSE(m_device->IsInterruptionLockHeld());
        EXPECT_EQ(m_device->GetInterruptionCount(), 0);
        EXPECT_TRUE(m_device->IsSessionActive());
        m_scene.Run(0.7, STEP_FRAMES);
        EXPECT_GT(m_scene.TailRms(0.1), 0.1) << "the emitter passes run again";
    }
}

TEST_F(ZellIphoneInternalTest, SuspensionStopsTheEmitterPassesAndIsCounted)
{
    PlayTone();
    zell::ZellIphone* engine = zell::ZellIphone::GetZellEngine();
    ASSERT_NE(engine, nullptr);
    engine->ApplicationWillResignActive();
    engine->ApplicationWillResignActive();
    EXPECT_TRUE(engine->IsEngineSuspended());
    // A voice made now is taken in only by an emitter pass.
    zell::EmitterHandle voice = engine->CreateEmitter(m_data, 0, nullptr);
    engine->Play(voice, true, 0.0f);
    zell::EmitterHandle found[4];
    m_scene.Run(0.3, STEP_FRAMES);
    EXPECT_EQ(engine->GetEmitterHandles(m_data, found, 4), 1) << "no pass while suspended";
    engine->ApplicationDidBecomeActive();
    EXPECT_TRUE(engine->IsEngineSuspended()) << "one resume per suspension";
    m_scene.Run(0.3, STEP_FRAMES);
    EXPECT_EQ(engine->GetEmitterHandles(m_data, found, 4), 1);
    engine->ApplicationDidBecomeActive();
    engine->ApplicationDidBecomeActive();
    EXPECT_FALSE(engine->IsEngineSuspended());
    m_scene.Run(0.3, STEP_FRAMES);
    EXPECT_EQ(engine->GetEmitterHandles(m_data, found, 4), 2);
    EXPECT_GT(m_scene.TailRms(0.1), 0.1);
}

std::vector<int> s_gameStates;

void RecordGameState(int state)
{
    s_gameStates.push_back(state);
}

/// The facade over a device music controller on a scripted player.
class ZellIphoneDeviceMusicTest : protected zell_test::ScriptedDeviceMusic,
                                  public ZellIphoneInternalTest
{
protected:
    ZellIphoneDeviceMusicTest()
    {
        m_facade = zell::ZellIphone::GetZellEngine();
        m_facade->SetiPodPlayerStateChangedCallback(&RecordGameState);
        s_gameStates.clear();
    }

    zell::ZellIphone* m_facade = nullptr;
};

TEST_F(ZellIphoneDeviceMusicTest, ThePlayersStatesReachTheGameMappedToFourValues)
{
    ASSERT_EQ(m_device->GetiPodController(), controller);
    const struct
    {
        int player;
        int game;
    } states[] = {{0, 2}, {1, 0}, {2, 1}, {3, 1}, {4, 0}, {5, 0}, {-1, 3}, {9, 3}};
    for (const auto& state : states)
    {
        player->SetState(state.player);
        EXPECT_EQ(m_facade->iPod_GetPlaybackStateAsync(), -2);
        Passes(1);
        EXPECT_EQ(m_facade->iPod_GetPlaybackStateAsync(), state.game) << state.player;
        player->NotifyStateChanged();
        Passes(1);
        ASSERT_FALSE(s_gameStates.empty());
        EXPECT_EQ(s_gameStates.back(), state.game) << state.player;
    }
    m_facade->iPod_SetShuffle(2);
    m_facade->iPod_SetRepeat(3);
    (void)player->TakeCalls();
    Passes(2);
    EXPECT_EQ(player->TakeCalls(), (std::vector<std::string>{"shuffle 2", "repeat 3"}));
}

TEST_F(ZellIphoneDeviceMusicTest, TheUsersMusicMutesTheInterruptableGroupUntilTheGameRaisesIt)
{
    m_facade->SetInterruptableGroup(1U);
    PlayTone();
    player->Play();  // the user starts their music
    Passes(1);
    EXPECT_EQ(s_gameStates, std::vector<int>{0});
    m_scene.Run(1.0, STEP_FRAMES);
    EXPECT_LT(m_scene.TailRms(0.3), 0.001) << "muted over 0.5 s";

    // The game's music raised while muted: the user's music pauses and the gain comes back.
    m_facade->SetGroupGain(1U, 0.5f, 0.0f);
    m_scene.Run(0.2, STEP_FRAMES);
    EXPECT_LT(m_scene.TailRms(0.1), 0.001) << "remembered, not applied, while muted";
    Passes(2);
    EXPECT_EQ(player->TakeCalls(), (std::vector<std::string>{"play", "pause"}));
    EXPECT_EQ(s_gameStates, (std::vector<int>{0, 1}));
    m_scene.Run(1.0, STEP_FRAMES);
    const double restored = m_scene.TailRms(0.3);
    EXPECT_GT(restored, 0.05);
    m_facade->SetGroupGain(1U, 1.0f, 0.0f);
    m_scene.Run(0.3, STEP_FRAMES);
    EXPECT_GT(m_scene.TailRms(0.1), restored * 1.5) << "the remembered gain was 0.5";
}

TEST_F(ZellIphoneDeviceMusicTest, TheControllerIsSuspendedOnceAndResumedByTheLastResume)
{
    m_facade->ApplicationWillResignActive();
    m_facade->ApplicationWillResignActive();
    m_facade->iPod_Play();
    m_facade->ApplicationDidBecomeActive();
    m_facade->iPod_Next();
    Passes(3);
    EXPECT_TRUE(player->TakeCalls().empty()) << "suspended until the second resume";
    EXPECT_TRUE(s_gameStates.empty());
    player->SetState(2);
    m_facade->ApplicationDidBecomeActive();
    m_facade->iPod_Next();
    Passes(3);
    EXPECT_EQ(s_gameStates, std::vector<int>{1}) << "the state refreshed first";
    EXPECT_EQ(player->TakeCalls(), std::vector<std::string>{"next"});
}

}  // namespace
