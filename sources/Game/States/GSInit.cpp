// The start-up state. The work is cut into steps of one frame each so the view keeps presenting
// frames while the movies play and data loads; the three loaders get a real-time budget per
// frame instead.
#include "Game/States/GSInit.h"

#include "Core/Application/Application.h"
#include "Core/Console/Console.h"
#include "Core/Device/Device.h"
#include "Core/Device/DeviceLanguage.h"
#include "Core/StateMachine/StateMachine.h"
#include "Core/TrophyManager/TrophyManager.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataArrays.h"
#include "Data/PyData/PyDataConstants.h"
#include "Data/Text/StringManager.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Multiplayer/GCSingleton.h"
#include "Game/Multiplayer/GameCenter.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Game/Multiplayer/OnlineSingleton.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/SaveGames/SaveSlots.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Game/States/GSFlashMenu.h"
#include "Online/COrbnetManager.h"
#include "Utils/Random.h"
#include "Utils/SeedSource.h"

#include "ferrix/IDevice.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/os/Printer.h"
#include "ferrix/os/Timer.h"
#include "ferrix/video/C2DDriver.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/IRenderTarget.h"
#include "ferrix/video/IVideoDriver.h"

#include <cstdlib>
#include <string>

GSInit GSInit::s_inst;

namespace
{

/// The spinner: thirteen 64 by 64 cells in rows of four from (770, 770) of the splash texture,
/// drawn as a 32 by 32 square in the lower right corner, one cell further every 25 ms.
constexpr std::int32_t SPINNER_CELLS = 13;
constexpr std::int32_t SPINNER_ORIGIN_PX = 770;
constexpr std::int32_t SPINNER_CELL_PX = 64;
constexpr std::int32_t SPINNER_SIZE_PX = 32;
constexpr std::uint32_t SPINNER_STEP_MS = 25;
/// The screen image part of the background texture.
constexpr std::int32_t BACKGROUND_WIDTH_PX = 960;
constexpr std::int32_t BACKGROUND_HEIGHT_PX = 640;

/// The texture cache of the device's driver, or null before there is one.
ferrix::video::CTextureManager* TextureManager()
{
    ferrix::IDevice* device = App().m_device.get();
    ferrix::video::IVideoDriver* driver = device != nullptr ? device->getVideoDriver() : nullptr;
    return driver != nullptr ? driver->getTextureManager() : nullptr;
}

/// True, after one error line naming the bundle and the first failed file, when design data or
/// constants failed to load: every part of the game reads them, so the start-up cannot go on.
bool DesignDataFailed(const Application& app)
{
    const std::uint32_t constantsFailed =
        app.m_constants != nullptr ? app.m_constants->GetFailedFileCount() : 0;
    const std::uint32_t tablesFailed =
        app.m_dataArrays != nullptr ? app.m_dataArrays->GetFailedFileCount() : 0;
    if (constantsFailed + tablesFailed == 0)
    {
        return false;
    }
    const std::string& first = constantsFailed != 0 ? app.m_constants->GetFirstFailedFile()
                                                    : app.m_dataArrays->GetFirstFailedFile();
    ferrix::io::CFileSystem* files =
        app.m_device != nullptr ? app.m_device->getFileSystem() : nullptr;
    ferrix::os::Printer::logf(ferrix::ELL_ERROR,
                              "GSInit: the game cannot start: design-data files missing or broken "
                              "in the bundle \"%s\": %u, the first \"%s\"",
                              files != nullptr ? files->getWorkingDirectory() : "?",
                              constantsFailed + tablesFailed, first.c_str());
    return true;
}

/// The line naming what the command line asked for and the bundle does not have: a "--level"
/// that names no level file found in the bundle (the level configuration is none), a "--class"
/// that names no hero class; "" when everything asked for can be played.
std::string LaunchRequestError(const Application& app)
{
    const std::string& level = app.m_debugLevelFile;
    if (!level.empty() && !Level::LevelFileExists(level))
    {
        return "--level needs a level file of the bundle (.mlx or .xml, not LevelConfig.xml), "
               "not \"" +
               level + "\"";
    }
    const std::string& heroClass = PlayerSavegame::s_newGameClass;
    if (!heroClass.empty() && SaveSlots::BaseClassRow(heroClass) < 0)
    {
        return "--class needs KnightPlayerBase, MagePlayerBase or RoguePlayerBase, not \"" +
               heroClass + "\"";
    }
    return std::string();
}

}  // namespace

void GSInit::Ctor(const StateMachine*)
{
    m_step = 0;
    m_spinner = -1;
    m_background = nullptr;
}

// The background stays when the first menu takes over; that menu's Show releases it.
void GSInit::Dtor(const StateMachine*) {}

void GSInit::RunBudgeted(const std::function<bool()>& loader)
{
    const std::uint32_t startMs = ferrix::os::Timer::getRealTime();
    while (!loader())
    {
        const auto elapsedMs =
            static_cast<std::int32_t>(ferrix::os::Timer::getRealTime() - startMs);
        if (elapsedMs > LOAD_BUDGET_MS)
        {
            return;
        }
    }
    ++m_step;
}

void GSInit::Update(StateMachine*, double)
{
    Application& app = App();
    switch (m_step)
    {
        case 0:
            ZellSoundManager::CreateInstance();
            break;
        case 1:
            if (app.m_settings != nullptr)
            {
                app.m_settings->loadSettings(true);
            }
            break;
        case 2:
            if (ZellSoundManager* sound = ZellSoundManager::GetInstance())
            {
                if (sound->m_iPodState == ZellSoundManager::IPOD_PLAYING)
                {
                    m_restartDeviceMusic = true;
                }
                sound->IPodControl("Pause");
                sound->IPodControl("Open");
            }
            PlayHVLogo();
            app.m_introMoviesRunning = true;
            app.m_introMoviePending = true;
            break;
        case 3:
            break;
        case 4:
            RunBudgeted([&app] { return app.m_constants == nullptr || app.m_constants->Load(); });
            return;
        case 5:
            RunBudgeted([&app] { return app.m_dataArrays == nullptr || app.m_dataArrays->Load(); });
            return;
        case 6:
            if (DesignDataFailed(app))
            {
                app.m_startupFailed = true;
                return;
            }
            // The program entry ends a run whose command line asked for what the bundle lacks.
            app.m_commandLineError = LaunchRequestError(app);
            app.m_commandLineChecked = true;
            if (app.m_settings != nullptr && !app.m_settings->m_loaded)
            {
                app.m_settings->loadSettings(false);
            }
            break;
        case 7:
            if (app.m_introMoviesRunning)
            {
                return;
            }
            break;
        case 8:
            if (ZellSoundManager* sound = ZellSoundManager::GetInstance())
            {
                sound->Initialize();
                if (m_restartDeviceMusic && app.GetSavedOption("VolumeMusic") <= 0)
                {
                    sound->IPodControl("Play");
                }
            }
            // Step 9's work follows in this frame; step 9 runs it again, which changes nothing.
            [[fallthrough]];
        case 9:
            if (app.m_stringManager != nullptr)
            {
                (void)app.m_stringManager->switchPack(
                    static_cast<std::uint32_t>(App().GetSettingsLanguage(LANGUAGE_ENGLISH)), false);
            }
            m_step = 9;
            break;
        case 10:
            TrophyManager::CreateInstance();
            (void)TrophyManager::s_instance->Init();
            if (!app.m_saveFolder.empty())
            {
                TrophyManager::s_instance->m_filePath = app.m_saveFolder + "/achievements.savegame";
            }
            TrophyManager::s_instance->LoadTrophies();
            break;
        case 11:
            RunBudgeted(
                []
                {
                    MenuManager* menus = MenuManager::GetInstance();
                    return menus == nullptr || menus->Init();
                });
            return;
        case 12:
            Random::s_seed = SeedSource::Fresh();
            Random::s_syncedSeed = 0;
            app.m_fps = 30;
            app.m_lastRealTime = ferrix::os::Timer::getRealTime();
            app.ComputeDt();
            break;
        case LAST_STEP:
            OpenFirstMenu();
            return;
        default:
            ferrix::os::Printer::logf(ferrix::ELL_ERROR, "GSInit: step %d does not exist",
                                      static_cast<int>(m_step));
            std::exit(-1);
    }
    ++m_step;
}

void GSInit::OpenFirstMenu()
{
    Application& app = App();
    MenuManager* menus = MenuManager::GetInstance();
    if (menus != nullptr)
    {
        menus->Reset();
    }
    app.m_startupFinished = true;
    // The online services start whichever way the game goes on, a developer's level included.
    if (app.IsInternetAccessEnabled())
    {
        Singleton<COrbnetManager>::s_inst.m_online = true;
        Singleton<COrbnetManager>::s_inst.Init();
    }

    const char* firstMenu = "menu_splash";
    if (!app.m_debugLevelFile.empty())
    {
        if (Console::DBG_TryStartingLevel(app.m_debugLevelFile.c_str()))
        {
            app.m_commandLineLevelLoading = true;
            ++m_step;
            return;
        }
    }
    else if (app.m_settings != nullptr && app.m_settings->m_askLanguage)
    {
        firstMenu = "menu_language";
    }
    GSFlashMenu::s_inst.m_nextMenu = menus != nullptr ? menus->GetMenuByName(firstMenu) : nullptr;

    OnlineSingleton<OnlineGameState>::GetInstance()->m_loggedIn = false;
    if (app.m_stateMachine != nullptr)
    {
        app.m_stateMachine->SwitchState(&GSFlashMenu::s_inst, false);
    }
    app.ResetOrientation(app.GetSavedOption("AutoOrientation"));
    GCSingleton<GameCenter>::GetInstance()->m_viewRequest = true;
    ++m_step;
}

// ---- Background ----

void GSInit::PlayHVLogo()
{
    const char* movie =
        Device::IsIphoneHighRez() ? "LOGO_Halvorin_iPhone4.mov" : "LOGO_Halvorin_iPhone.m4v";
    if (s_inst.m_movieStarter)
    {
        s_inst.m_movieStarter(movie, true, App().IsVideoReorienting());
    }
}

void GSInit::LoadBackground(const char* path)
{
    m_lastTexturePath = path;
    if (m_textureLoader)
    {
        m_background = m_textureLoader(path);
    }
    else
    {
        ferrix::video::CTextureManager* textures = TextureManager();
        m_background = textures != nullptr ? textures->getTexture(path) : nullptr;
    }
    if (!m_background)
    {
        ferrix::os::Printer::log("GSInit: the start-up background cannot be loaded", path,
                                 ferrix::ELL_WARNING);
    }
}

void GSInit::SwitchBackground()
{
    ClearLoadingScreen();
    s_inst.LoadBackground(SplashImagePath(App().GetSettingsLanguage(LANGUAGE_ENGLISH)));
}

void GSInit::ShowPub()
{
    if (!s_inst.m_background)
    {
        s_inst.LoadBackground(PubImagePath(App().GetSettingsLanguage(LANGUAGE_ENGLISH)));
    }
    s_inst.m_spinner = 0;
}

void GSInit::ClearLoadingScreen()
{
    if (!s_inst.m_background)
    {
        return;
    }
    // The state's reference goes first, so that the cache's entry is the last one and the
    // texture's memory is released with it.
    ferrix::video::CTextureManager* textures = TextureManager();
    if (textures != nullptr)
    {
        (void)textures->removeTexture(s_inst.m_background);
    }
    s_inst.m_background = nullptr;
    s_inst.m_spinner = -1;
}

void GSInit::Draw(const StateMachine*)
{
    // The spinner's clock and cell live as long as the program, as the frames they count.
    static std::uint32_t accumulatedTime = 0;
    static std::int32_t currentProgress = 0;

    ferrix::IDevice* device = App().m_device.get();
    if (device == nullptr)
    {
        return;
    }
    ferrix::video::IVideoDriver* driver = device->getVideoDriver();
    (void)driver->beginScene();
    driver->clearBuffers(ferrix::video::ECB_COLOR);
    (void)driver->beginScene2D();
    const boost::intrusive_ptr<ferrix::video::IRenderTarget> target =
        driver->getCurrentRenderTarget();
    if (m_background && target)
    {
        const ferrix::core::rect<ferrix::core::s32>& screen = target->getViewport();
        const ferrix::core::rect<ferrix::core::s32> source(0, 0, BACKGROUND_WIDTH_PX,
                                                           BACKGROUND_HEIGHT_PX);
        ferrix::video::C2DDriver::draw2DImage(driver, m_background, screen, source, nullptr,
                                              nullptr, false);
        if (m_spinner < 0)
        {
            accumulatedTime += App().GetDt();
            if (accumulatedTime > SPINNER_STEP_MS)
            {
                accumulatedTime = 0;
                currentProgress = (currentProgress + 1) % SPINNER_CELLS;
            }
            const std::int32_t x = SPINNER_ORIGIN_PX + SPINNER_CELL_PX * (currentProgress % 4);
            const std::int32_t y = SPINNER_ORIGIN_PX + SPINNER_CELL_PX * (currentProgress / 4);
            const ferrix::core::s32 w = target->getSize().width;
            const ferrix::core::s32 h = target->getSize().height;
            ferrix::video::C2DDriver::draw2DImage(
                driver, m_background,
                ferrix::core::rect<ferrix::core::s32>(w - SPINNER_SIZE_PX, h - SPINNER_SIZE_PX, w,
                                                      h),
                ferrix::core::rect<ferrix::core::s32>(x, y, x + SPINNER_CELL_PX,
                                                      y + SPINNER_CELL_PX),
                nullptr, nullptr, false);
        }
    }
    (void)driver->endScene2D();
    (void)driver->endScene();
    driver->swapBuffers(0);
}
