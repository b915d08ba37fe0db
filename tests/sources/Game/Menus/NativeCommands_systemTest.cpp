// The device, page-request and settings natives over the sample option table in a save folder
// of their own, called through the flash player's native path: what the device offers, the
// waiting invitation, the platform pages asked for, the credits' step, the option screens'
// objects, and the settings saved on the first run and loaded back.
#include "Core/Application/Application.h"
#include "Core/Device/Device.h"
#include "Data/Text/DesignDataSheetList.h"
#include "Data/Text/StringManager.h"
#include "Game/Menus/NativeCommands.h"
#include "Game/Multiplayer/GCSingleton.h"
#include "Game/Multiplayer/GameCenter.h"
#include "Game/SaveGames/SavegameManager.h"
#include "support/FakeDevicePlatform.h"
#include "support/NativeCalls.h"
#include "support/SampleBundle.h"
#include "support/SaveFolder.h"

#include "quire/player.h"
#include "quire/standard_method_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

/// The driver type bits of a programmable and of a fixed-function device.
constexpr int PROGRAMMABLE_DRIVER = 0x08;
constexpr int FIXED_DRIVER = 0x01;

class NativeCommandsSystemTest : public ::testing::Test, public NativeCaller
{
protected:
    NativeCommandsSystemTest()
    {
        m_strings.SetResourceOpener(&OpenBundleFile);
        App().m_stringManager = &m_strings;
        App().m_settings = &m_settings;
        m_settings._initSettings(false);
        Device::SetPlatform(&m_platform);
        quire::standard_method_map_init();
        NativeCommands::RegisterAll();
    }
    ~NativeCommandsSystemTest() override
    {
        quire::clear_standard_method_map();
        Device::SetPlatform(nullptr);
        App().m_stringManager = nullptr;
        App().m_settings = nullptr;
        App().m_dt = 0;
        App().m_portalRequested = false;
        App().m_znpRequested = false;
        App().m_twitterRequested = false;
        App().m_autoStartHost = false;
        App().m_joinUserName[0] = '\0';
        GCSingleton<GameCenter>::GetInstance()->m_acceptingInvite = false;
    }

    /// A member as the option screens show it: a number's whole value, else its text.
    static std::string Shown(quire::as_object* object, const char* name)
    {
        const quire::as_value value = Member(object, name);
        return value.is_number() ? std::to_string(static_cast<int>(value.to_number()))
                                 : value.to_string();
    }

    const SampleArrays m_arrays;
    testing_support::SaveFolder m_folder;
    DesignDataSheetList m_sheets;
    StringManager m_strings{&m_sheets};
    SavegameManager m_settings;
    FakeDevicePlatform m_platform;
};

TEST_F(NativeCommandsSystemTest, TheCreditsStepOneMoreEveryWholeTwentyMilliseconds)
{
    for (const auto& [dtMs, step] : std::vector<std::pair<std::uint32_t, double>>{
             {0, 1}, {19, 1}, {20, 2}, {33, 2}, {59, 3}, {60, 4}})
    {
        App().m_dt = dtMs;
        EXPECT_EQ(Call("NativeGetCreditMovement").to_number(), step) << dtMs;
    }
}

TEST_F(NativeCommandsSystemTest, TheDeviceAndTheLanguageAnswerTheMoviesQuestions)
{
    for (const auto& [language, korean] :
         std::vector<std::pair<int, bool>>{{5, true}, {4, false}, {6, false}, {-1, false}})
    {
        m_settings.setOption("Language", language);
        EXPECT_EQ(Call("NativeIsKorean").to_bool(), korean) << language;
    }
    EXPECT_TRUE(Call("NativeIsBluetoothWifiEnabled").to_bool());
    EXPECT_FALSE(Call("NativeIsJapaneseVersion").to_bool());
    for (const int driver : {PROGRAMMABLE_DRIVER, FIXED_DRIVER})
    {
        m_platform.m_driverType = driver;
        EXPECT_EQ(Call("NativeIsMultiplayerEnabled").to_bool(), driver == PROGRAMMABLE_DRIVER);
    }

    // A waiting invitation counts on a programmable device only.
    struct Case
    {
        int driver;
        bool inviter;
        const char* user;
        bool accepted;
        bool waiting;
    };
    for (const Case& c : {Case{PROGRAMMABLE_DRIVER, false, "", false, false},
                          Case{PROGRAMMABLE_DRIVER, true, "", false, true},
                          Case{PROGRAMMABLE_DRIVER, false, "Mira", false, true},
                          Case{PROGRAMMABLE_DRIVER, false, "", true, true},
                          Case{FIXED_DRIVER, true, "Mira", true, false}})
    {
        m_platform.m_driverType = c.driver;
        App().m_autoStartHost = c.inviter;
        std::strncpy(App().m_joinUserName, c.user, sizeof(App().m_joinUserName) - 1);
        GCSingleton<GameCenter>::GetInstance()->m_acceptingInvite = c.accepted;
        EXPECT_EQ(Call("NativeHasPushNotification").to_bool(), c.waiting)
            << c.driver << c.inviter << c.user << c.accepted;
    }
}

TEST_F(NativeCommandsSystemTest, ThePlatformPagesAreOnlyAskedFor)
{
    struct Case
    {
        const char* native;
        bool Application::*flag;
    };
    for (const Case& c : {Case{"NativeTavlink", &Application::m_portalRequested},
                          Case{"NativeLaunchZNP", &Application::m_znpRequested},
                          Case{"NativeLaunchTwitter", &Application::m_twitterRequested}})
    {
        App().m_portalRequested = App().m_znpRequested = App().m_twitterRequested = false;
        (void)Call(c.native);
        (void)Call(c.native);
        EXPECT_TRUE(App().*c.flag) << c.native;
        EXPECT_EQ(App().m_portalRequested + App().m_znpRequested + App().m_twitterRequested, 1)
            << c.native;
    }
}

TEST_F(NativeCommandsSystemTest, TheOptionScreensReadAndSetOptionsWithinTheirRange)
{
    struct Case
    {
        const char* option;
        std::string count;
        std::string value;
        std::string text;
    };
    m_settings.setOption("AutoOrientation", 1);
    const std::string orientationText =
        m_strings.getString(m_settings.getOptionString("AutoOrientation"));
    ASSERT_FALSE(orientationText.empty());
    for (const Case& c :
         {Case{"VolumeFX", "100", "80", ""}, Case{"AutoOrientation", "1", "1", orientationText},
          Case{"NoSuchOption", "0", "0", ""}, Case{"volumefx", "0", "0", ""}})
    {
        quire::as_object* shown = NewObject();
        EXPECT_EQ(
            Call("NativeGetOptionParameters", {quire::as_value(c.option), quire::as_value(shown)})
                .to_object(),
            shown);
        EXPECT_EQ(Shown(shown, "NumOptions"), c.count) << c.option;
        EXPECT_EQ(Shown(shown, "CurrentOption"), c.value) << c.option;
        EXPECT_EQ(Shown(shown, "OptionString"), c.text) << c.option;
    }
    EXPECT_EQ(Call("NativeGetOptionParameters", {quire::as_value("VolumeFX")}).to_object(),
              nullptr);

    // A language left to follow the device's is shown as the one the game speaks, named.
    m_settings.setOption("Language", -1);
    quire::as_object* language = NewObject();
    (void)Call("NativeGetOptionParameters",
               {quire::as_value("Language"), quire::as_value(language)});
    EXPECT_EQ(Shown(language, "CurrentOption"), std::to_string(m_settings.getLanguage()));
    EXPECT_EQ(Shown(language, "OptionString"),
              std::string(m_strings.getString(m_settings.getOptionString("Language") + 1 +
                                              m_settings.getLanguage())));
    EXPECT_NE(Shown(language, "OptionString").find('#'), 0u) << "no placeholder";

    for (const auto& [asked, kept] :
         std::vector<std::pair<double, int>>{{1.9, 1}, {7, 1}, {-3, 0}, {0.5, 0}})
    {
        quire::as_object* shown = NewObject();
        (void)Call("NativeSetOptions", {quire::as_value("AutoOrientation"), quire::as_value(shown),
                                        quire::as_value(asked)});
        EXPECT_EQ(m_settings.getOption("AutoOrientation"), kept) << asked;
        EXPECT_EQ(Shown(shown, "CurrentOption"), std::to_string(kept)) << asked;
    }
    (void)Call("NativeSetOptions",
               {quire::as_value("NoSuchOption"), quire::as_value(NewObject()), quire::as_value(3)});
    EXPECT_FALSE(m_settings.hasOption("NoSuchOption"));
}

TEST_F(NativeCommandsSystemTest, TheFirstSaveIsNoLongerBlockedAndTheSettingsLoadBack)
{
    m_settings.loadSettings(false);
    m_settings.m_askLanguage = true;
    m_settings.setOption("VolumeFX", 35);
    m_settings.setOption("Language", 2);
    (void)Call("NativeSaveSettings");
    EXPECT_FALSE(m_settings.m_askLanguage);

    m_settings.setOption("VolumeFX", 90);
    (void)Call("NativeLoadSettings");
    EXPECT_EQ(m_settings.getOption("VolumeFX"), 35) << "read back from the file";
    EXPECT_EQ(m_settings.getLanguage(), 2);
}

}  // namespace
