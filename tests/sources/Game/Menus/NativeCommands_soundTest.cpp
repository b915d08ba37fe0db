// The sound and option natives over the game's sound manager on the sample bundle's pack (SDL's
// disk audio driver) and the sample option table, called through the flash player's native
// path: volumes set on the sound groups and saved within the options' ranges, music by name,
// the device music natives over the null backend, the natives without a sound manager, and the
// device, screen and settings natives.
#include "Core/Application/Application.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/Text/DesignDataSheetList.h"
#include "Data/Text/StringManager.h"
#include "Game/Menus/NativeCommands.h"
#include "Game/Multiplayer/GCSingleton.h"
#include "Game/Multiplayer/GameCenter.h"
#include "Game/SaveGames/SavegameManager.h"
#include "ZellEngineInternal.h"
#include "support/EmitterPasses.h"
#include "support/NativeCalls.h"
#include "support/SampleBundle.h"
#include "support/SaveFolder.h"
#include "support/SoundOutput.h"

#include "quire/player.h"
#include "quire/standard_method_map.h"
#include "zell/ZellEngine.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

class NativeCommandsSoundTest : public ::testing::Test, public NativeCaller
{
protected:
    NativeCommandsSoundTest()
    {
        m_strings.SetResourceOpener(&OpenBundleFile);
        App().m_stringManager = &m_strings;
        App().m_settings = &m_settings;
        m_settings._initSettings(false);
        quire::standard_method_map_init();
        NativeCommands::RegisterAll();
    }
    ~NativeCommandsSoundTest() override
    {
        quire::clear_standard_method_map();
        App().m_stringManager = nullptr;
        App().m_settings = nullptr;
    }

    /// The gain of the pack's volume group label once it is within 0.002 of expected, or when
    /// the engine has had the passes of a whole volume fade to reach it.
    float GroupGain(const char* label, float expected)
    {
        std::uint32_t mask = 0;
        EXPECT_TRUE(m_sound->GetPack().GetGroupMask(label, mask)) << label;
        const int group = std::countr_zero(mask);
        const auto gain = [group]
        { return zell::ZellEngine::m_internal->GetEffectiveGroupGain(group); };
        (void)HoldsWithinEmitterPasses(VOLUME_FADE_PASSES,
                                       [&] { return std::abs(gain() - expected) <= 0.002f; });
        return gain();
    }
    static std::int32_t Row(const char* name)
    {
        return Arrays::GetMemberIDByString<Arrays::Sounds>(name);
    }

    const SampleArrays m_arrays;
    testing_support::SaveFolder m_folder;
    DesignDataSheetList m_sheets;
    StringManager m_strings{&m_sheets};
    SavegameManager m_settings;
    SoundOutput m_audio;
    ZellSoundManager* m_sound = ZellSoundManager::GetInstance();
};

TEST_F(NativeCommandsSoundTest, VolumesReachTheirGroupAndAreSavedWithinTheOptionsRange)
{
    ASSERT_NE(m_sound, nullptr);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* native;
        const char* option;
        const char* group;
        double asked;
        int saved;
        float gain;
    };
    for (const Case& c : {Case{"NativeOptionFX", "VolumeFX", "SFX", 55.7, 55, 0.557f},
                          Case{"NativeOptionFX", "VolumeFX", "SFX", 150, 100, 1.0f},
                          Case{"NativeOptionFX", "VolumeFX", "SFX", -20, 0, 0.0f},
                          Case{"NativeOptionFX", "VolumeFX", "SFX", nan, 0, 0.0f},
                          Case{"NativeOptionMusic", "VolumeMusic", "MUSIC", 30.2, 30, 0.302f}})
    {
        (void)Call(c.native, {quire::as_value(c.asked)});
        EXPECT_EQ(m_settings.getOption(c.option), c.saved) << c.native << ' ' << c.asked;
        EXPECT_NEAR(GroupGain(c.group, c.gain), c.gain, 0.002f) << c.native << ' ' << c.asked;
    }

    // The option screen's form: the value truncated, read back after clamping.
    quire::as_object* shown = NewObject();
    EXPECT_EQ(Call("NativeSetOptions",
                   {quire::as_value("VolumeFX"), quire::as_value(shown), quire::as_value(75.9)})
                  .to_object(),
              shown);
    EXPECT_EQ(m_settings.getOption("VolumeFX"), 75);
    EXPECT_NEAR(GroupGain("SFX", 0.75f), 0.75f, 0.002f);
    EXPECT_EQ(Member(shown, "CurrentOption").to_number(), 75);
    EXPECT_STREQ(Member(shown, "OptionString").to_string(), "") << "an option without texts";
    (void)Call("NativeSetOptions",
               {quire::as_value("VolumeMusic"), quire::as_value(1), quire::as_value(250)});
    EXPECT_EQ(m_settings.getOption("VolumeMusic"), 100) << "set without an object too";
    EXPECT_NEAR(GroupGain("MUSIC", 1.0f), 1.0f, 0.002f);
    EXPECT_NEAR(GroupGain("SFX", 0.75f), 0.75f, 0.002f) << "the other group stays";
}

TEST_F(NativeCommandsSoundTest, MusicGoesOnUnderItsOwnNameAndComesBackAfterAStop)
{
    ASSERT_NE(m_sound, nullptr);
    const std::int32_t theme = Row("music_cragfall");
    ASSERT_GE(theme, 0);
    (void)Call("NativePlayMusic", {quire::as_value("music_cragfall")});
    EXPECT_EQ(m_sound->GetCurrentMusic(), theme);
    m_audio.Wait(0.1);
    const auto voices = m_sound->EmittersOf(Arrays::Sounds::members[theme].Id);
    ASSERT_EQ(voices.size(), 1U);
    (void)Call("NativePlayMusic", {quire::as_value("music_cragfall")});
    m_audio.Wait(0.1);
    const auto after = m_sound->EmittersOf(Arrays::Sounds::members[theme].Id);
    ASSERT_EQ(after.size(), 1U) << "no second voice fading in";
    EXPECT_EQ(after.front().GetId(), voices.front().GetId()) << "the same music goes on";
    for (const char* other : {"Music_Cragfall", "", "no_such_sound"})
    {
        (void)Call("NativePlayMusic", {quire::as_value(other)});
        EXPECT_EQ(m_sound->GetCurrentMusic(), theme) << other;
    }
    (void)Call("NativeStopMusic");
    EXPECT_EQ(m_sound->GetCurrentMusic(), -1);
    EXPECT_EQ(m_sound->GetPreviousMusic(), theme);
    (void)Call("NativePlayPreviousMusic");
    EXPECT_EQ(m_sound->GetCurrentMusic(), theme);
    m_sound->StopMusic(0);
}

TEST_F(NativeCommandsSoundTest, TheDeviceMusicNativesServeTheNullBackend)
{
    ASSERT_NE(m_sound, nullptr);
    EXPECT_TRUE(Call("NativeUseIpodPlayer").to_bool());
    (void)Call("NativeIPodControl", {quire::as_value("Open")});
    EXPECT_EQ(Call("NativeGetIPodPlaylistCount").to_number(), -2) << "while the search runs";
    EXPECT_EQ(m_sound->m_iPodQuery[1], -2) << "the playback state is asked for again";
    m_sound->UpdateIPodAsync();
    const double count = Call("NativeGetIPodPlaylistCount").to_number();
    EXPECT_GE(count, 0) << "the null backend answers at once";
    EXPECT_STREQ(Call("NativeGetIPodPlaylistName", {quire::as_value(count)}).to_string(), "");
}

TEST(NativeCommandsNoSoundTest, WithoutASoundManagerNothingChangesAndLookupsStayUndefined)
{
    ASSERT_EQ(ZellSoundManager::GetInstance(), nullptr);
    const SampleArrays arrays;
    SavegameManager settings;
    settings._initSettings(false);
    Singleton<Application>::s_inst.m_settings = &settings;
    quire::standard_method_map_init();
    NativeCommands::RegisterAll();
    NativeCaller movie;

    const int before = settings.getOption("VolumeFX");
    (void)movie.Call("NativeOptionFX", {quire::as_value(12)});
    (void)movie.Call("NativeOptionMusic", {quire::as_value(12)});
    (void)movie.Call("NativePlayMusic", {quire::as_value("music_cragfall")});
    (void)movie.Call("NativeIPodControl", {quire::as_value("Open")});
    EXPECT_EQ(settings.getOption("VolumeFX"), before);
    EXPECT_TRUE(movie.Call("NativeGetIPodPlaylistCount").is_undefined());
    EXPECT_TRUE(movie.Call("NativeGetIPodPlaylistName", {quire::as_value(0)}).is_undefined());

    // The option screen still saves the option without the sound manager.
    (void)movie.Call("NativeSetOptions",
                     {quire::as_value("VolumeFX"), quire::as_value(), quire::as_value(40)});
    EXPECT_EQ(settings.getOption("VolumeFX"), 40);

    quire::clear_standard_method_map();
    Singleton<Application>::s_inst.m_settings = nullptr;
}

}  // namespace
