// The game's sound manager on the sample bundle's sound pack and design data, playing through
// SDL's disk audio driver into a file: rows sound in 2D, in 3D and as music, every copy of a
// sound stops, and rows and sounds outside the tables play nothing.
#include "Core/ZELLSoundManager/ZellSoundManager.h"

#include "Core/Application/Application.h"
#include "Data/PyData/PyDataArrays.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/SaveGames/SavegameManager.h"
#include "GameTestPaths.h"
#include "Utils/EngineFileStream.h"
#include "ZellEngineInternal.h"
#include "support/EmitterPasses.h"
#include "support/ObjectWorld.h"
#include "support/SampleBundle.h"
#include "support/SoundOutput.h"

#include "ferrix/io/IReadFile.h"
#include "zell/EmitterObj.h"
#include "zell/ZellEngine.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

constexpr double OUTPUT_RATE_HZ = Capture::OUTPUT_RATE_HZ;
/// Emitter passes that end a fade whose time the output has already played, the first of them
/// perhaps under way: one steps the fade to its end, one marks it done and carries the change out.
constexpr std::uint64_t PAUSE_PASSES = 3;

std::int32_t Row(const char* name)
{
    return Arrays::GetMemberIDByString<Arrays::Sounds>(name);
}

/// The amplitude of the tone hz on capture's left channel over the half second ending seconds
/// before the capture's end.
double ToneAmplitude(const Capture& capture, double seconds, double hz)
{
    const auto count = static_cast<std::size_t>(0.5 * OUTPUT_RATE_HZ);
    const std::size_t last =
        capture.samples.size() / 2 - static_cast<std::size_t>(seconds * OUTPUT_RATE_HZ);
    double re = 0.0;
    double im = 0.0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const double phase = 2.0 * M_PI * hz * static_cast<double>(i) / OUTPUT_RATE_HZ;
        const double s = capture.samples[2 * (last - count + i)] / 32768.0;
        re += s * std::cos(phase);
        im += s * std::sin(phase);
    }
    return 2.0 * std::hypot(re, im) / static_cast<double>(count);
}

class ZellSoundManagerTest : public ObjectWorld
{
protected:
    ZellSoundManagerTest() : m_sound(ZellSoundManager::GetInstance()) {}
    Capture Finish()
    {
        m_sound = nullptr;
        return m_output.Finish();
    }
    void Wait(double seconds) const { m_output.Wait(seconds); }
    /// Lets the output play until the engine lists count voices of sound (it takes voices in on
    /// its own thread, which a loaded machine may hold back), for 20 s of audio at most.
    void WaitForVoices(std::int32_t sound, std::size_t count)
    {
        for (int tries = 0; tries < 400 && m_sound->EmittersOf(sound).size() < count; ++tries)
        {
            Wait(0.05);
        }
    }
    /// Lets the output play until the engine has let go of every voice of sound, a stopped voice
    /// leaving the list at the engine's next pass, for 20 s of audio at most.
    void WaitForNoVoices(std::int32_t sound)
    {
        for (int tries = 0; tries < 400 && !m_sound->EmittersOf(sound).empty(); ++tries)
        {
            Wait(0.05);
        }
    }

    const SampleArrays m_arrays;
    SoundOutput m_output;
    ZellSoundManager* m_sound = nullptr;
};

TEST_F(ZellSoundManagerTest, TheSamplePackDescribesEveryRowOfTheSoundsTable)
{
    ASSERT_NE(m_sound, nullptr);
    ASSERT_GT(Arrays::Sounds::size, 0U);
    zell::ZellSoundPackXML& pack = m_sound->GetPack();
    EXPECT_EQ(pack.GetSoundCount(), static_cast<int>(Arrays::Sounds::size));
    for (std::uint32_t row = 0; row < Arrays::Sounds::size; ++row)
    {
        zell::ZellString file;
        int format = 0;
        int group = 0;
        int bank = 0;
        int flags = 0;
        EXPECT_TRUE(pack.GetDataSourceInfo(Arrays::Sounds::members[row].Id, file, format, group,
                                           bank, flags))
            << Arrays::Sounds::m_memberNames[row];
        EXPECT_EQ(std::string(file.c_str()),
                  std::string(Arrays::Sounds::m_memberNames[row]) + (format == 2   ? ".ogg"
                                                                     : format == 3 ? ".mpc"
                                                                     : format == 4 ? ".zln"
                                                                                   : ".wav"));
    }
    std::uint32_t music = 0;
    EXPECT_TRUE(pack.GetGroupMask("MUSIC", music));
    EXPECT_NE(music, 0U);
}

TEST_F(ZellSoundManagerTest, MenuSoundsPlayUnpositionedAtTheirTone)
{
    m_sound->PlayMenu(Row("ui_click"), false, 0, 0);
    Wait(0.5);
    const Capture capture = Finish();
    EXPECT_GT(capture.Rms(), 0.005);
    EXPECT_NEAR(capture.LoudFrequencyHz(), 880.0, 30.0);
}

TEST_F(ZellSoundManagerTest, PositionedSoundsPlayOnceTheLevelHasLoaded)
{
    m_sound->SetListenerPos({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 100, 2000, 1.0f);
    m_level.m_loadStep = Level::LOAD_STEP_DONE - 1;
    m_sound->Play3D(Row("sfx_hit_flesh"), {0, 0, 200}, false, 0, -1.0f, -1.0f);
    Wait(0.2);
    m_level.m_loadStep = Level::LOAD_STEP_DONE;
    m_sound->Play3D(Row("sfx_hit_flesh"), {0, 0, 200}, false, 0, -1.0f, -1.0f);
    Wait(0.5);
    const Capture capture = Finish();
    EXPECT_GT(capture.Rms(), 0.002);
    EXPECT_NEAR(capture.LoudFrequencyHz(), 274.0, 20.0) << "one copy, the loaded level's";
}

TEST_F(ZellSoundManagerTest, MusicPlaysStopsAndRestartsAsTheCurrentAndPreviousTrack)
{
    const std::int32_t theme = Row("music_cragfall");
    const std::int32_t combat = Row("music_combat");
    m_sound->PlayMusic(theme, true, false, 0);
    EXPECT_EQ(m_sound->GetCurrentMusic(), theme);
    Wait(0.3);
    EXPECT_TRUE(m_sound->IsMusicPlaying());
    m_sound->PlayMusic(combat, true, false, 100);
    EXPECT_EQ(m_sound->GetPreviousMusic(), theme);
    Wait(0.3);
    EXPECT_TRUE(m_sound->IsMusicPlaying()) << "the Musepack track";
    m_sound->StopMusic(0);
    EXPECT_EQ(m_sound->GetCurrentMusic(), -1);
    EXPECT_EQ(m_sound->GetPreviousMusic(), combat);
    m_sound->RestartMusic(0);
    EXPECT_EQ(m_sound->GetCurrentMusic(), combat);
    m_sound->PlayMusic(-1, true, true, 0);
    EXPECT_EQ(m_sound->GetCurrentMusic(), -1) << "forgotten, not stopped";
    Wait(0.2);
    EXPECT_GT(Finish().Rms(), 0.005);
}

TEST_F(ZellSoundManagerTest, MusicStatesSwitchTheInteractiveMusicOfTheCurrentTrack)
{
    // The theme starts in its "menu" state (220 and 330 Hz); "ambient" fades it out over 2 s
    // while one of the ambient segments (262 or 294 Hz) fades in.
    const std::int32_t theme = Row("music_cragfall");
    const std::int32_t sound = Arrays::Sounds::members[theme].Id;
    m_sound->SetMusicState("ambient");
    m_sound->PlayMusic(theme, true, false, 0);
    // A state is set on the theme's voice: only once the engine lists it does a change reach it.
    WaitForVoices(sound, 1);
    ASSERT_EQ(m_sound->EmittersOf(sound).size(), 1U);
    Wait(0.3);
    m_sound->SetMusicState("no such state");
    m_sound->SetMusicState("ambient");
    Wait(3.5);
    const Capture capture = Finish();
    ASSERT_GT(capture.samples.size(), static_cast<std::size_t>(2 * 3.3 * OUTPUT_RATE_HZ));
    EXPECT_GT(ToneAmplitude(capture, 2.8, 220.0), 0.05) << "the menu state before the change";
    EXPECT_LT(ToneAmplitude(capture, 0.0, 220.0), 0.01) << "faded out";
    EXPECT_GT(std::max(ToneAmplitude(capture, 0.0, 262.0), ToneAmplitude(capture, 0.0, 294.0)),
              0.05)
        << "ambient";
}

TEST_F(ZellSoundManagerTest, AStateSetAsTheMusicStartsReachesItsVoice)
{
    // The engine takes a new voice in on its own thread: a state set in the same frame as the
    // music starts comes before the engine lists the voice, and must reach it all the same.
    m_sound->PlayMusic(Row("music_cragfall"), true, false, 0);
    m_sound->SetMusicState("ambient");
    Wait(3.0);
    const Capture capture = Finish();
    ASSERT_GT(capture.samples.size(), static_cast<std::size_t>(2 * 0.5 * OUTPUT_RATE_HZ));
    EXPECT_LT(ToneAmplitude(capture, 0.0, 220.0), 0.01) << "the menu state is left";
    EXPECT_GT(std::max(ToneAmplitude(capture, 0.0, 262.0), ToneAmplitude(capture, 0.0, 294.0)),
              0.05)
        << "ambient";
}

TEST_F(ZellSoundManagerTest, StopReachesEveryCopyAndRowsOutsideTheTablesPlayNothing)
{
    // A looping sound: no copy ends on its own before all are counted.
    const std::int32_t row = Row("amb_waterfall");
    const std::int32_t sound = Arrays::Sounds::members[row].Id;
    for (int i = 0; i < 14; ++i)
    {
        m_sound->PlayMenu(row, false, 0, 0);
    }
    WaitForVoices(sound, 14U);
    ASSERT_EQ(m_sound->EmittersOf(sound).size(), 14U);
    m_sound->Stop(row, 0);
    Wait(0.15);
    for (zell::EmitterHandle& voice : m_sound->EmittersOf(sound))
    {
        EXPECT_FALSE(zell::ZellEngine::GetZellEngine()->IsPlaying(voice));
    }
    for (std::int32_t bad : {-1, -7, static_cast<std::int32_t>(Arrays::Sounds::size), 1 << 30})
    {
        m_sound->Play(bad, false, 0, 0, true);
        m_sound->Play3D(bad, {0, 0, 0}, false, 0, 1.0f, 2.0f);
        m_sound->Stop(bad, 0);
        m_sound->Stop3D(bad, 0, {0, 0, 0}, 1.0f);
        m_sound->LoadSound(bad);
        m_sound->PlayMusic(bad, true, false, 0);
        EXPECT_FALSE(m_sound->IsMusicPlaying()) << bad;
    }
}

/// The pack sound of a row of Arrays::Sounds.
std::int32_t SoundOf(std::int32_t row)
{
    return Arrays::Sounds::members[row].Id;
}

zell::ZellEngine& Engine()
{
    return *zell::ZellEngine::GetZellEngine();
}

TEST_F(ZellSoundManagerTest, Stop3DStopsOnlyTheCopiesFartherThanTheDistance)
{
    // A looping sound: no copy ends on its own before all are counted.
    const std::int32_t row = Row("amb_waterfall");
    m_sound->SetListenerPos({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 100, 5000, 1.0f);
    const struct
    {
        ferrix::core::vector3d<float> at;
        bool stopped;
    } copies[] = {{{0, 0, 100}, false},
                  {{0, 0, 3000}, true},
                  {{0, 2500, 0}, false},
                  {{-2600, 0, 0}, true},
                  {{0, 0, -2000}, false}};
    for (const auto& copy : copies)
    {
        m_sound->Play3D(row, copy.at, false, 0, -1.0f, -1.0f);
    }
    WaitForVoices(SoundOf(row), std::size(copies));
    // Held still while the stops are read.
    Engine().SuspendEngine();
    m_sound->Stop3D(row, 0, {0, 0, 0}, 2500.0f);
    std::vector<zell::EmitterHandle> voices = m_sound->EmittersOf(SoundOf(row));
    ASSERT_EQ(voices.size(), std::size(copies));
    for (std::size_t i = 0; i < voices.size(); ++i)
    {
        auto* voice = static_cast<zell::EmitterObj*>(voices[i].GetObjectPointer());
        EXPECT_EQ(voice->GetRequestedState() == zell::EmitterObj::STATE_STOPPED, copies[i].stopped)
            << "copy " << i;
    }
    Engine().ResumeEngine();

    // Stopping sounds that never played loads nothing.
    const std::int32_t quiet = Row("sfx_lever");
    m_sound->Stop(quiet, 0);
    m_sound->Stop3D(quiet, 0, {0, 0, 0}, 1.0f);
    EXPECT_FALSE(m_sound->IsLoadTried(SoundOf(quiet)));
}

TEST_F(ZellSoundManagerTest, PlayingTheCurrentTrackKeepsOneCopyAndResumesItWhenPaused)
{
    const std::int32_t theme = Row("music_cragfall");
    for (const bool paused : {false, true})
    {
        m_sound->PlayMusic(theme, true, false, 0);
        WaitForVoices(SoundOf(theme), 1);
        if (paused)
        {
            // The pause fades out on the audio's clock, which 0.2 s of output carries past the
            // fade; the engine's passes after that, held back as a loaded machine may hold them,
            // end the fade and pause the voice (a pass steps at most 0.1 s).
            m_sound->PauseMusic();
            Wait(0.2);
            EXPECT_TRUE(
                HoldsWithinEmitterPasses(PAUSE_PASSES, [&] { return !m_sound->IsMusicPlaying(); }));
        }
        // The menu state does this on every entry.
        m_sound->PlayMusic(theme, true, false, 0);
        Wait(0.2);
        EXPECT_EQ(m_sound->EmittersOf(SoundOf(theme)).size(), 1U) << "paused " << paused;
        EXPECT_TRUE(m_sound->IsMusicPlaying()) << "paused " << paused;
        m_sound->StopMusic(0);
        WaitForNoVoices(SoundOf(theme));
    }
    // A row below -1 is no track: the current one plays on.
    m_sound->PlayMusic(theme, true, false, 0);
    m_sound->PlayMusic(-5, true, true, 0);
    EXPECT_EQ(m_sound->GetCurrentMusic(), theme);
}

TEST_F(ZellSoundManagerTest, StoppingAllMusicFadesOverSecondsAndAllSoundsOverMilliseconds)
{
    const std::int32_t theme = Row("music_cragfall");
    const struct
    {
        const char* what;
        bool music;
        bool playingAfterAMoment;
    } cases[] = {{"StopAllMusic(2): 2 s", true, true}, {"StopAllSounds(2): 2 ms", false, false}};
    for (const auto& c : cases)
    {
        m_sound->PlayMusic(theme, true, false, 0);
        WaitForVoices(SoundOf(theme), 1);
        std::vector<zell::EmitterHandle> voices = m_sound->EmittersOf(SoundOf(theme));
        ASSERT_EQ(voices.size(), 1U) << c.what;
        if (c.music)
        {
            m_sound->StopAllMusic(2);
        }
        else
        {
            m_sound->StopAllSounds(2);
        }
        // The fade runs on the engine's clock, which is the audio written, as the wait is.
        Wait(0.3);
        EXPECT_EQ(Engine().IsPlaying(voices.front()), c.playingAfterAMoment) << c.what;
        Wait(2.2);
        EXPECT_FALSE(Engine().IsPlaying(voices.front())) << c.what;
        m_sound->StopMusic(0);
        WaitForNoVoices(SoundOf(theme));
    }
}

TEST_F(ZellSoundManagerTest, PitchedSoundsSetTheirVolumeGroupNearTheEffectsOption)
{
    Application& app = Singleton<Application>::s_inst;
    SavegameManager* saved = app.m_settings;
    SavegameManager settings;
    settings.m_options["VolumeFX"].value = 50;
    app.m_settings = &settings;
    // The pitched group's number, 3, is taken as a volume type: the "VFX" group.
    std::uint32_t mask = 0;
    ASSERT_TRUE(m_sound->GetPack().GetGroupMask("VFX", mask));
    ASSERT_NE(mask, 0U);
    const int group = std::countr_zero(mask);
    m_sound->SetListenerPos({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 100, 5000, 1.0f);
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int play = 0; play < 12; ++play)
    {
        m_sound->Play3D(Row("sfx_swoosh"), {0, 0, 100}, false, 0, -1.0f, -1.0f);
        Wait(0.15);
        // The engine's thread takes the play and fades the group; a loaded machine may hold it
        // back past the wait, so the gain is read once two reads 50 ms apart agree (2 s at most).
        float gain = zell::ZellEngine::m_internal->GetEffectiveGroupGain(group);
        for (int tries = 0; tries < 40; ++tries)
        {
            Wait(0.05);
            const float later = zell::ZellEngine::m_internal->GetEffectiveGroupGain(group);
            if (later == gain)
            {
                break;
            }
            gain = later;
        }
        lowest = std::min(lowest, gain);
        highest = std::max(highest, gain);
    }
    app.m_settings = saved;
    EXPECT_GE(lowest, 0.50f * 0.96f - 0.001f);
    EXPECT_LE(highest, 0.50f * 1.082f + 0.001f);
    EXPECT_GT(highest, lowest) << "each play draws anew";
}

TEST_F(ZellSoundManagerTest, TheSafeZoneSwitchesBetweenTheLevelsTracksAndRoutingRowsAreChecked)
{
    m_level.m_musicId = Row("music_cragfall");
    m_level.m_safeZoneMusicId = Row("music_safezone");
    m_sound->m_ambient = false;
    m_sound->SetInSafeZoneMusic(true);
    EXPECT_TRUE(m_sound->m_inSafeZone);
    EXPECT_EQ(m_sound->GetCurrentMusic(), -1) << "no calm music during a fight";
    m_sound->m_ambient = true;
    m_sound->SetInSafeZoneMusic(true);
    EXPECT_EQ(m_sound->GetCurrentMusic(), m_level.m_safeZoneMusicId);
    m_sound->SetInSafeZoneMusic(false);
    EXPECT_FALSE(m_sound->m_inSafeZone);
    EXPECT_EQ(m_sound->GetCurrentMusic(), m_level.m_musicId);
    EXPECT_EQ(m_sound->GetPreviousMusic(), m_level.m_safeZoneMusicId);

    EXPECT_FALSE(m_sound->SetLevelRouting(-1));
    EXPECT_FALSE(m_sound->SetLevelRouting(static_cast<std::int32_t>(Arrays::LevelList::size)));
    EXPECT_TRUE(m_sound->SetLevelRouting(0));
}

}  // namespace
