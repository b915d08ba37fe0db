#include "Game/States/GSInit.h"

#include "Core/Application/Application.h"
#include "Core/Device/Device.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/StateMachine/StateMachine.h"
#include "Core/TrophyManager/TrophyManager.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataArrays.h"
#include "Data/PyData/PyDataConstants.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuManager.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Game/States/GSFlashMenu.h"
#include "Game/States/GSLevel.h"
#include "Utils/Random.h"
#include "Utils/StreamBuffer.h"
#include "Utils/StreamReader.h"
#include "support/CapturingLogger.h"
#include "support/FakeDevicePlatform.h"
#include "support/FlashMenuStateReset.h"
#include "support/RecordingDevice.h"

#include "ferrix/os/Timer.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/IVideoDriver.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace
{

class GSInitTest : public ::testing::Test
{
protected:
    GSInitTest() : m_device(new RecordingDevice())
    {
        ferrix::os::Timer::setRealTimeClock(&m_clock);
        Device::SetPlatform(&m_platform);
        ResetFlashMenuState();
    }
    ~GSInitTest() override
    {
        App().Quit();
        m_device->drop();
        GSInit::s_inst.m_textureLoader = nullptr;
        GSInit::s_inst.m_movieStarter = nullptr;
        GSInit::s_inst.m_background = nullptr;
        ResetFlashMenuState();
        App().m_startupFinished = false;
        App().m_debugLevelFile.clear();
        Device::SetPlatform(nullptr);
        ferrix::os::Timer::setRealTimeClock(nullptr);
    }

    /// Brings the application up; each constants file costs fileMs of real time, the tables
    /// file none. Every data file is empty (no rows, no constants), or missing without
    /// filesExist.
    void StartUp(ferrix::core::u64 fileMs = 0, bool filesExist = true)
    {
        App().InitIPhone(m_device, 0.0f, 0.0f, 480.0f, 320.0f, 2.0f);
        App().PostInit();
        App().m_constants->SetResourceOpener(
            [this, fileMs, filesExist](const char*)
            {
                ++m_constantFiles;
                m_clock.advanceMs(fileMs);
                return filesExist ? EmptyDataFile() : nullptr;
            });
        App().m_dataArrays->SetResourceOpener([filesExist](const char*)
                                              { return filesExist ? EmptyDataFile() : nullptr; });
        App().Update();  // the first tick only bases the clocks
    }

    /// A data file whose tables (at most 16 in one file) have no rows, or with no constants.
    static std::unique_ptr<IStreamBase> EmptyDataFile()
    {
        auto stream = std::make_unique<StreamBuffer>();
        for (int table = 0; table < 16; ++table)
        {
            (void)StreamReader::write(stream.get(), std::uint32_t{0});
        }
        return stream;
    }

    /// One frame; the view has played the intro movies by the second frame.
    void Frame()
    {
        m_clock.advanceMs(33);
        App().Update();
        App().m_introMoviesRunning = false;
    }

    /// Frames until the first menu state is on top; the frame count, or -1 after 100.
    int RunToFirstMenu()
    {
        for (int frames = 1; frames <= 100; ++frames)
        {
            Frame();
            if (App().m_stateMachine->GetCurrentState() == &GSFlashMenu::s_inst)
            {
                return frames;
            }
        }
        return -1;
    }

    ManualClock m_clock;
    FakeDevicePlatform m_platform;
    RecordingDevice* m_device;
    int m_constantFiles = 0;
};

TEST_F(GSInitTest, StartUpReachesTheLanguageMenuOnlyWhenNoLanguageIsKnown)
{
    struct Case
    {
        const char* deviceLanguage;
        const char* firstMenu;
    };
    const Case cases[] = {
        {"fr", "menu_splash"},
        {"pt", "menu_language"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.deviceLanguage);
        m_platform.m_language = c.deviceLanguage;
        StartUp();
        const int frames = RunToFirstMenu();
        ASSERT_GT(frames, 0);
        EXPECT_LE(frames, 20);
        // The flash-menu state shows its menu at its first update.
        Frame();
        ASSERT_NE(GSFlashMenu::s_inst.m_currentMenu, nullptr);
        EXPECT_EQ(GSFlashMenu::s_inst.m_currentMenu->GetName(), c.firstMenu);
        EXPECT_TRUE(GSFlashMenu::s_inst.m_currentMenu->IsVisible());
        EXPECT_TRUE(App().m_startupFinished);
        EXPECT_TRUE(App().IsInitFinish());
        ASSERT_NE(TrophyManager::s_instance, nullptr);
        EXPECT_TRUE(TrophyManager::s_instance->m_loaded);
        EXPECT_TRUE(ZellSoundManager::GetInstance()->m_initialized);
        EXPECT_EQ(Random::s_syncedSeed, 0u);
        App().Quit();
        App().m_debugLevelFile.clear();
        GSFlashMenu::s_inst.m_currentMenu = nullptr;
    }
}

TEST_F(GSInitTest, AConsoleLevelStartLoadsTheLevelInsteadOfOpeningAMenu)
{
    struct Case
    {
        std::int32_t settingsDifficulty;
        std::int32_t option;
    };
    // A difficulty past the last one starts at the first.
    const Case cases[] = {{2, 2}, {5, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.settingsDifficulty);
        m_platform.m_language = "fr";
        StartUp();
        App().m_debugLevelFile = "level.mlx";
        App().m_playerManager->GetLocalPlayer(0, false).m_saveSlot = 2;
        App().m_settings->m_difficulty = c.settingsDifficulty;
        const std::int32_t loads = GSLevel::s_loadCount;
        for (int frames = 0; frames < 100 && GSLevel::s_loadCount == loads; ++frames)
        {
            Frame();
        }
        ASSERT_EQ(GSLevel::s_loadCount, loads + 1);
        EXPECT_EQ(GSLevel::s_lastLoad.name, "level.mlx");
        EXPECT_EQ(GSLevel::s_lastLoad.entry, 0);
        EXPECT_EQ(GSLevel::s_lastLoad.slot, 2u);
        EXPECT_FALSE(GSLevel::s_lastLoad.flagA);
        EXPECT_TRUE(GSLevel::s_lastLoad.flagB);
        EXPECT_EQ(GSLevel::s_lastLoad.option, c.option);
        EXPECT_TRUE(App().m_startupFinished);
        EXPECT_EQ(GSFlashMenu::s_inst.m_nextMenu, nullptr);
        EXPECT_NE(App().m_stateMachine->GetCurrentState(), &GSFlashMenu::s_inst);
        App().Quit();
        App().m_debugLevelFile.clear();
    }
}

TEST_F(GSInitTest, MissingDesignDataStopsTheStartUpNamingTheFirstFile)
{
    testing_support::CapturingLogger logger;
    StartUp(0, false);
    EXPECT_EQ(RunToFirstMenu(), -1);
    EXPECT_TRUE(App().m_startupFailed);
    EXPECT_EQ(GSInit::s_inst.m_step, 6) << "waits before the settings";
    const std::string text = logger.text();
    EXPECT_NE(text.find("GSInit: the game cannot start"), std::string::npos) << text;
    EXPECT_NE(text.find("the first \"pydata/ai_pycst.bin\""), std::string::npos) << text;
    App().Quit();
    App().m_startupFailed = false;
}

TEST_F(GSInitTest, BudgetedLoadingCallsUntilMoreThan49MsHavePassedAndAtLeastOnceAFrame)
{
    struct Case
    {
        ferrix::core::u64 fileMs;
        int filesPerFrame;
    };
    // 30 ms: the first call leaves 30 ms spent, a second one 60; 60 ms: one call a frame. 49 ms
    // spent is still within the budget, 50 is past it.
    const Case cases[] = {{30, 2}, {60, 1}, {0, 27}, {25, 2}, {49, 2}, {50, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fileMs);
        m_constantFiles = 0;
        StartUp(c.fileMs);
        Frame();  // the switch to the start-up state resets its step
        while (GSInit::s_inst.m_step < 4)
        {
            Frame();
        }
        Frame();
        EXPECT_EQ(m_constantFiles, c.filesPerFrame);
        App().Quit();
    }
}

TEST_F(GSInitTest, TheSpinnerStepsThroughItsThirteenCellsInTurn)
{
    App().InitIPhone(m_device, 0.0f, 0.0f, 480.0f, 320.0f, 2.0f);
    GSInit::s_inst.m_background = new ferrix::video::ITexture();
    GSInit::s_inst.m_spinner = -1;
    App().m_dt = 26;  // each frame is past the 25 ms step
    std::vector<int> cells;
    for (int frame = 0; frame < 28; ++frame)
    {
        m_device->driver().quads.clear();
        GSInit::s_inst.Draw(nullptr);
        ASSERT_EQ(m_device->driver().quads.size(), 2u);
        const testing_support::RecordingDriver::Quad& spinner = m_device->driver().quads[1];
        EXPECT_EQ(spinner.dest, ferrix::core::rect<ferrix::core::s32>(928, 608, 960, 640));
        const ferrix::core::position2d<ferrix::core::s32> corner = spinner.source.upperLeftCorner;
        EXPECT_EQ(spinner.source.getWidth(), 64);
        cells.push_back((corner.x - 770) / 64 + 4 * ((corner.y - 770) / 64));
    }
    // The cell is kept from earlier frames; from wherever it starts it takes every cell in turn.
    for (std::size_t i = 1; i < cells.size(); ++i)
    {
        EXPECT_EQ(cells[i], (cells[i - 1] + 1) % 13) << "frame " << i;
    }
    App().m_dt = 0;
}

TEST_F(GSInitTest, DeviceMusicPausedForTheMoviesResumesOnlyWithoutMusicVolume)
{
    struct Case
    {
        bool setVolume;
        std::int32_t volume;
        std::int32_t iPodState;
    };
    const Case cases[] = {
        {false, 0, ZellSoundManager::IPOD_PLAYING},
        {true, 0, ZellSoundManager::IPOD_PLAYING},
        {true, 5, ZellSoundManager::IPOD_PAUSED},
    };
    for (const Case& c : cases)
    {
        StartUp();
        Frame();  // step 0: the sound manager
        ZellSoundManager::GetInstance()->m_iPodState = ZellSoundManager::IPOD_PLAYING;
        Frame();  // step 1: the language and the orientation
        if (c.setVolume)
        {
            // Settings fully loaded before: the start-up keeps them.
            App().m_settings->m_options["VolumeMusic"].value = c.volume;
            App().m_settings->m_loaded = true;
        }
        ASSERT_GT(RunToFirstMenu(), 0);
        EXPECT_TRUE(GSInit::s_inst.m_restartDeviceMusic);
        EXPECT_EQ(ZellSoundManager::GetInstance()->m_iPodState, c.iPodState) << c.volume;
        App().Quit();
        GSInit::s_inst.m_restartDeviceMusic = false;
    }
}

TEST_F(GSInitTest, BackgroundsFollowTheLanguageAndThePubKeepsTheSplash)
{
    std::vector<std::string> loaded;
    GSInit::s_inst.m_textureLoader = [&loaded](const char* path)
    {
        loaded.emplace_back(path);
        return boost::intrusive_ptr<ferrix::video::ITexture>(new ferrix::video::ITexture());
    };
    App().m_settings = new SavegameManager();
    App().m_settings->m_options["Language"].value = 5;

    GSInit::ShowPub();
    EXPECT_EQ(GSInit::s_inst.m_spinner, 0);
    GSInit::ClearLoadingScreen();
    EXPECT_FALSE(GSInit::s_inst.m_background);
    EXPECT_EQ(GSInit::s_inst.m_spinner, -1);
    GSInit::SwitchBackground();
    EXPECT_EQ(GSInit::s_inst.m_spinner, -1);
    GSInit::ShowPub();
    EXPECT_EQ(GSInit::s_inst.m_spinner, 0);
    const std::vector<std::string> koreanPaths = {"data/3d/textures/velmarch_ko.tga",
                                                  "data/3d/textures/splash_final_kor.tga"};
    EXPECT_EQ(loaded, koreanPaths);

    // Japanese takes the plain images; a texture that cannot load leaves no background.
    App().m_settings->m_options["Language"].value = 4;
    GSInit::s_inst.m_textureLoader = [](const char*) { return nullptr; };
    GSInit::SwitchBackground();
    EXPECT_EQ(GSInit::s_inst.m_lastTexturePath, "data/3d/textures/splash_final.tga");
    EXPECT_FALSE(GSInit::s_inst.m_background);
    GSInit::ShowPub();
    EXPECT_EQ(GSInit::s_inst.m_lastTexturePath, "data/3d/textures/velmarch.tga");
}

TEST_F(GSInitTest, TheBackgroundComesFromTheTextureCacheAndLeavesItWhenCleared)
{
    App().InitIPhone(m_device, 0.0f, 0.0f, 480.0f, 320.0f, 2.0f);
    ferrix::video::CTextureManager* textures = m_device->getVideoDriver()->getTextureManager();
    const char* splash = "data/3d/textures/splash_final.tga";
    const ferrix::video::ITexture* cached =
        textures->addTexture({4, 4}, splash, ferrix::video::EPF_R8G8B8A8, false).get();
    ASSERT_NE(cached, nullptr);

    GSInit::SwitchBackground();
    EXPECT_EQ(GSInit::s_inst.m_background.get(), cached);
    GSInit::ClearLoadingScreen();
    EXPECT_FALSE(GSInit::s_inst.m_background);
    EXPECT_EQ(textures->getId(splash), ferrix::video::CTextureManager::INVALID_ID);

    // No file behind the cross-promotion image: no background, nothing cached.
    GSInit::ShowPub();
    EXPECT_FALSE(GSInit::s_inst.m_background);
    EXPECT_EQ(textures->getId("data/3d/textures/velmarch.tga"),
              ferrix::video::CTextureManager::INVALID_ID);
}

TEST_F(GSInitTest, TheFirstMenuReleasesTheBackground)
{
    GSInit::s_inst.m_background = new ferrix::video::ITexture();
    MenuBase splash("menu_splash");
    splash.Show();
    EXPECT_FALSE(GSInit::s_inst.m_background);
}

}  // namespace
