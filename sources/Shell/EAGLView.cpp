// The game's view: the first tick brings the engine and the application up, every tick runs
// one application frame. The handset frame and the upright window meet in onTouch. The start-up
// movies play through the desktop's stand-in player, Game Center through the delegate's in-process
// service; the cross-promotion page and the social portal run in Chromium, drawn over the window
// (EAGLView_pages.cpp).
#include "Shell/EAGLView.h"

#include "Core/Application/Application.h"
#include "Core/Device/Device.h"
#include "Core/Device/DeviceLanguage.h"
#include "Core/Device/InterfaceOrientation.h"
#include "Core/IO/TouchScreenIPhone.h"
#include "Core/InputManager/InputManager.h"
#include "Core/MediaPlayer/MoviePlayer.h"
#include "Core/MediaPlayer/MovieSubtitles.h"
#include "Data/Text/StringManager.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Multiplayer/GCSingleton.h"
#include "Game/Multiplayer/GameCenter.h"
#include "Game/Multiplayer/GameCenterGlue.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Game/States/GSInit.h"
#include "Game/States/GSKeyboard.h"
#include "Shell/CragfallAppDelegate.h"
#include "Shell/PromotionPageHost.h"
#include "Shell/SocialPortalHost.h"
#include "Utils/Utf8Text.h"

#include "ferrix/IDevice.h"
#include "ferrix/PlatformEvents.h"
#include "ferrix/SCreationParameters.h"
#include "ferrix/SEvent.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/IVideoDriver.h"
#include "folio/Folio.h"
#include "platform/FrameClock.h"
#include "platform/GLView.h"

#include <algorithm>
#include <string>
#include <vector>

EAGLView* g_EAGLView = nullptr;

namespace
{

/// Refreshes per frame: every second refresh, 30 frames per second on a 60 Hz screen.
constexpr int FRAME_INTERVAL_REFRESHES = 2;
/// The gamepad control each window-system button feeds (the controller's fixed numbers: 0
/// attack, 6 use, 2, 3 and 1 the skill slots, 8 the spell, 10 to 13 the potions, 14 the in-game
/// menu), by the window system's button number: A, B, X, Y, back, guide, start, the two stick
/// clicks, the two shoulders, the four pad directions (up, down, left, right), then the extra
/// buttons. The triggers feed controls 23 and 24; the two sticks the first two stick slots.
constexpr int BUTTON_CONTROLS[platform::GAMEPAD_BUTTON_COUNT] = {
    0, 6, 2, 3, 15, 22, 14, 7, 19, 8, 1, 10, 12, 11, 13, 37, 38, 39, 40, 41, 42};
constexpr int TRIGGER_CONTROLS[2] = {23, 24};
constexpr int STICK_AXES = 4;
/// The wait between the maker logo and the product intro.
constexpr std::uint64_t INTRO_VIDEO_DELAY_US = 3500000;
/// The tablet model and its second landscape orientation.
constexpr int MODEL_TABLET = 6;

/// Before the settings exist the view knows no language: no subtitles, the default logo.
constexpr std::int32_t NO_LANGUAGE = -1;

/// The saved "AutoOrientation" option; 0 before the settings exist.
std::int32_t AutoOrientation()
{
    const SavegameManager* settings = App().m_settings;
    return settings != nullptr ? settings->getAutoReorientation() : 0;
}

}  // namespace

EAGLView::EAGLView(platform::GLView* view, platform::FrameClock& clock, EAGLViewConfig config)
    : PlatformGLLayerHolder(view),
      m_view(view),
      m_clock(clock),
      m_config(config),
      m_pageScreen(
          view,
          view != nullptr ? view->backingWidthPx()
                          : static_cast<int>(static_cast<float>(config.widthPt) * config.scale),
          view != nullptr ? view->backingHeightPx()
                          : static_cast<int>(static_cast<float>(config.heightPt) * config.scale),
          view != nullptr ? view->contentScale() : config.scale)
{
    if (m_view != nullptr)
    {
        m_config.widthPt = m_view->boundsWidthPt();
        m_config.heightPt = m_view->boundsHeightPt();
        m_config.scale = m_view->contentScale();
        initWithLayer(platformLayer());
    }
    if (m_config.createDevice == nullptr)
    {
        m_config.createDevice = &ferrix::createDeviceEx;
    }
    m_clock.setFrameInterval(FRAME_INTERVAL_REFRESHES);
    g_EAGLView = this;
    GSInit::s_inst.m_movieStarter = [this](const char* file, bool hideSkip, bool reorient)
    { StartMovie(file, hideSkip, reorient); };
}

EAGLView::~EAGLView()
{
    if (g_EAGLView == this)
    {
        g_EAGLView = nullptr;
        GSInit::s_inst.m_movieStarter = nullptr;
        // A run that ends during the intro still holds its subtitles.
        ClearSubtitles();
        Release();
    }
}

void EAGLView::startAnimation()
{
    m_clock.startAnimation();
}

void EAGLView::stopAnimation()
{
    m_clock.stopAnimation();
}

void EAGLView::setAnimationInterval(double seconds)
{
    m_clock.setAnimationInterval(seconds);
}

int EAGLView::GetFrameWidthPt() const
{
    return std::min(m_config.widthPt, m_config.heightPt);
}

int EAGLView::GetFrameHeightPt() const
{
    return std::max(m_config.widthPt, m_config.heightPt);
}

// ---- Ticks ----

bool EAGLView::FirstTick()
{
    const float scale = m_config.scale;
    const float widthPt = static_cast<float>(GetFrameWidthPt());
    const float heightPt = static_cast<float>(GetFrameHeightPt());

    ferrix::SCreationParameters params;
    params.DriverType = m_config.driverType;
    params.WindowSize = ferrix::core::dimension2d<ferrix::core::s32>(
        static_cast<ferrix::core::s32>(widthPt * scale),
        static_cast<ferrix::core::s32>(heightPt * scale));
    params.Bits = 32;
    params.ZBufferBits = 24;
    params.EventReceiver = nullptr;
    params.EngineVersion = "0.1.0.2";
    params.ScaleFactor = scale;
    params.DebuggerAddress = m_config.debuggerAddress;
    params.DebuggerSyncFolder = m_config.debuggerSyncFolder;
    params.DebuggerResourceRoot = m_config.bundleDir;
    m_device = m_config.createDevice(params);
    if (m_device == nullptr)
    {
        ferrix::os::Printer::logf(
            ferrix::ELL_ERROR,
            "EAGLView: the engine device (driver type %d, %dx%d) cannot be created",
            params.DriverType, params.WindowSize.width, params.WindowSize.height);
        return false;
    }
    if (m_config.bundleDir != nullptr && m_config.bundleDir[0] != '\0' &&
        !m_device->getFileSystem()->changeWorkingDirectoryTo(m_config.bundleDir))
    {
        ferrix::os::Printer::log("EAGLView: the application bundle cannot be opened",
                                 m_config.bundleDir, ferrix::ELL_ERROR);
        return false;
    }

    Application& application = App();
    application.InitIPhone(m_device.get(), 0.0f, 0.0f, widthPt, heightPt, scale);
    const bool tabletTurnedLeft =
        Device::GetModel() == MODEL_TABLET &&
        m_deviceOrientation == platform::DEVICE_ORIENTATION_LANDSCAPE_RIGHT;
    (void)application.SetOrientation(
        tabletTurnedLeft ? ORIENTATION_LANDSCAPE_LEFT : ORIENTATION_LANDSCAPE_RIGHT, true);
    SendInstallReport();
    if (m_delegate != nullptr)
    {
        m_delegate->firstUpdateInit();
    }
    application.PostInit();
    m_firstUpdate = false;
    return true;
}

void EAGLView::SendInstallReport()
{
    if (m_config.promotionPage == nullptr)
    {
        return;
    }
    // The version the program was built as, not the one of the data file.
    char version[16] = {};
    App().GetVersionString(version, sizeof(version), false);
    std::int32_t language =
        StringManager::TranslateGameLangageToZNP(App().GetSettingsLanguage(LANGUAGE_ENGLISH));
    m_config.promotionPage->SendInstallReport(language < 0 ? 0 : language, version);
}

void EAGLView::IntroStep()
{
    Application& application = App();
    if (IsMoviePlaying())
    {
        UpdateMovieSubtitles();
        return;
    }
    if (!application.m_introMoviePending)
    {
        // The product intro has ended.
        application.SwitchGSInitBackground();
        application.DrawGSInitBackground(false);
        m_loadIntroVideoDueUs.reset();
        application.m_introMoviesRunning = false;
        ClearSubtitles();
        Release();
        m_hasPlayIntroMovie = true;
        return;
    }
    if (IsMovieRelease() && !m_loadIntroVideoDueUs.has_value())
    {
        application.ResetOrientation(application.IsVideoReorienting() ? 1 : 0);
        LoadSubtitles(App().GetSettingsLanguage(NO_LANGUAGE));
        m_loadIntroVideoDueUs = GetMovieClock().nowUs() + INTRO_VIDEO_DELAY_US;
        application.ShowGSInitPub();
        application.DrawGSInitBackground(false);
    }
}

void EAGLView::StartMovie(const char* file, bool hideSkip, bool reorient)
{
    (void)LoadAndPlayMovie(file, hideSkip, reorient);
    UpdateMovieSubtitlesOrientation(Device::GetModel() == MODEL_TABLET
                                        ? App().m_currentOrientation
                                        : ORIENTATION_LANDSCAPE_RIGHT);
}

void EAGLView::StartIntroVideo()
{
    Application& application = App();
    if (!application.m_introMoviePending)
    {
        return;
    }
    m_loadIntroVideoDueUs.reset();
    if (application.m_paused)
    {
        return;
    }
    application.m_introMoviePending = false;
    const bool highRes = Device::IsIphoneHighRez();
    const std::int32_t language = App().GetSettingsLanguage(NO_LANGUAGE);
    const char* file = highRes ? "TR2_USlogo_iPhone4.mov" : "TR2_USlogo.m4v";
    if (language == LANGUAGE_JAPANESE)
    {
        file = highRes ? "TR2_JPlogo_iPhone4.mov" : "TR2_JPlogo.m4v";
    }
    else if (language == LANGUAGE_KOREAN)
    {
        file = highRes ? "TR2_KRlogo_iPhone4.mov" : "TR2_KRlogo.m4v";
    }
    StartMovie(file, false, application.IsVideoReorienting());
}

void EAGLView::movieStartsCallback()
{
    Application& application = App();
    if (!application.m_introMoviePending)
    {
        application.DrawGSInitBackground(true);
    }
}

void EAGLView::GameCenterStep()
{
    if (m_delegate == nullptr)
    {
        return;
    }
    GameCenter& gameCenter = *GCSingleton<GameCenter>::GetInstance();
    GameCenterGlue& glue = m_delegate->GetGameCenter();
    if (!gameCenter.m_authenticated && !gameCenter.m_authenticationRunning)
    {
        // The sign-in ends by clearing the view request: screens asked for before it are not
        // opened by it, even when it completes at once.
        glue.InitAppleGC();
        return;
    }
    if (!gameCenter.m_authenticated)
    {
        return;
    }
    if (gameCenter.m_showAchievements)
    {
        gameCenter.m_showAchievements = false;
        gameCenter.m_viewRequest = false;
        glue.DisplayAchievementsList();
    }
    if (gameCenter.m_showMatchmaking)
    {
        gameCenter.m_showMatchmaking = false;
        gameCenter.m_viewRequest = false;
        if (glue.hasPendingInvite())
        {
            glue.DisplayMatchMakingUIWithPendingInvite();
        }
        else
        {
            glue.DisplayMatchMakingUI();
        }
    }
    if (gameCenter.m_showLeaderboards)
    {
        gameCenter.m_showLeaderboards = false;
        gameCenter.m_viewRequest = false;
        glue.DisplayLeaderboards();
    }
}

void EAGLView::TextEntryStep()
{
    if (!App().m_keyboardRequested || !m_userInteractionEnabled)
    {
        return;
    }
    App().ResetOrientation(AutoOrientation());
    m_userInteractionEnabled = false;
    m_mytextfield.m_enablesReturnKeyAutomatically = false;
    m_mytextfield.m_clearsOnBeginEditing = GSKeyboard::MustResetString();
    if (!m_mytextfield.m_clearsOnBeginEditing && GSKeyboard::IsNetworkMenu())
    {
        m_mytextfield.setText(GSKeyboard::GetLastString());
    }
    m_mytextfield.becomeFirstResponder();
    if (m_view != nullptr)
    {
        m_view->setTextInput(true);
    }
}

void EAGLView::EndTextEntry()
{
    // The entry is over: nothing of the text stays in the field.
    m_mytextfield.clear();
    if (m_view != nullptr)
    {
        m_view->setTextInput(false);
    }
    if (m_delegate != nullptr)
    {
        m_delegate->textFieldDidEndEditing(m_mytextfield);
    }
}

void EAGLView::updateKeyboardOrientation()
{
    if (!m_mytextfield.isFirstResponder())
    {
        return;
    }
    // Re-opening may clear the field (clears-on-begin-editing): the text is carried over in a
    // copy that is wiped afterwards, as the field wipes its own.
    std::string kept = m_mytextfield.text();
    m_mytextfield.resignFirstResponder();
    m_mytextfield.becomeFirstResponder();
    m_mytextfield.setText(kept.c_str());
    SecureZero(kept.data(), kept.size());
    if (m_view != nullptr)
    {
        m_view->setTextInput(true);
    }
}

void EAGLView::autoStartGame(int mode, const char* name)
{
    Application& application = App();
    (void)Utf8CopyCut(application.m_joinUserName, sizeof(application.m_joinUserName),
                      name != nullptr ? name : "");
    if (mode == START_FROM_PORTAL)
    {
        // The main menu's movie is told to show itself when the flash menus exist; until then
        // the flag alone carries the invitation.
        application.m_startFromInvitation = true;
        const MenuManager* menus = MenuManager::GetInstance();
        Folio* root = menus != nullptr ? menus->GetRoot() : nullptr;
        if (root != nullptr)
        {
            (void)root->InvokeASCallback("menu_MainMenu", "onShow", nullptr, 0);
        }
        return;
    }
    if (application.m_startupFinished && !application.IsInActionPhase())
    {
        application.GoToMainMenu(0);
    }
}

void EAGLView::leaveKeyboard()
{
    if (!m_mytextfield.isFirstResponder())
    {
        return;
    }
    m_mytextfield.resignFirstResponder();
    EndTextEntry();
    m_userInteractionEnabled = true;
    Application& application = App();
    application.m_keyboardRequested = false;
    application.m_reenableInteraction = false;
}

bool EAGLView::drawView()
{
    if (m_firstUpdate && !FirstTick())
    {
        return false;
    }
    Application& application = App();
    if (m_loadIntroVideoDueUs.has_value() && GetMovieClock().nowUs() >= *m_loadIntroVideoDueUs)
    {
        StartIntroVideo();
    }
    if (application.m_paused)
    {
        return true;
    }
    UpdateMoviePlayer();
    if (application.m_introMoviesRunning)
    {
        IntroStep();
    }
    if (application.m_device == nullptr)
    {
        return true;
    }
    if (!application.m_device->run())
    {
        // The game closed its device (the menus' quit): the application ends, through the
        // delegate's termination as every other way out.
        if (m_delegate != nullptr)
        {
            m_delegate->applicationWillTerminate();
        }
        return true;
    }
    const GameCenter* gameCenter = GCSingleton<GameCenter>::m_instance;
    if (gameCenter != nullptr && gameCenter->m_viewRequest && gameCenter->m_featuresEnabled)
    {
        GameCenterStep();
        return true;
    }
    if (application.m_znpRequested || (m_delegate != nullptr && m_delegate->m_znp))
    {
        CrossPromotionStep();
        return true;
    }
    if (application.m_portalRequested || (m_delegate != nullptr && m_delegate->m_tavlink))
    {
        SocialPortalStep();
        return true;
    }
    if (application.m_twitterRequested)
    {
        application.m_twitterRequested = false;
        if (m_delegate != nullptr)
        {
            m_delegate->buttonEventGet(1);
        }
    }
    if (m_delegate != nullptr)
    {
        m_delegate->LinkStep();
    }
    // A GL driver draws into the view's framebuffer and presents it itself; the null driver
    // draws nothing, so the view shows a cleared frame then.
    ferrix::video::IVideoDriver* driver = application.m_device->getVideoDriver();
    const bool selfPresented =
        m_view != nullptr && driver->getDriverType() == ferrix::video::EDT_NULL;
    if (m_view != nullptr)
    {
        m_view->setPresentationTurn(static_cast<int>(driver->getOrientation()));
    }
    if (selfPresented)
    {
        m_view->clearFrame();
    }
    application.Update();
    if (selfPresented)
    {
        flush();
    }
    InputManager::GetInstance()->UpdateFrame(static_cast<float>(application.GetDt()));
    TextEntryStep();
    if (application.m_reenableInteraction)
    {
        m_userInteractionEnabled = true;
        application.m_reenableInteraction = false;
    }
    return true;
}

// ---- Window-system events ----

bool EAGLView::IsPageOpen() const
{
    return m_delegate != nullptr && (m_delegate->m_znp || m_delegate->m_tavlink);
}

void EAGLView::onTouch(platform::TouchPhase phase, float xPt, float yPt, long touchId)
{
    if (IsPageOpen())
    {
        // The page owns the screen: a touch lifted on it is the page's tap; a native screen
        // around pages also follows the touch down and its moves (a drag scrolls, not taps).
        if (phase == platform::TouchPhase::Ended)
        {
            (void)m_pageScreen.Tap(xPt, yPt);
        }
        else if (phase == platform::TouchPhase::Began)
        {
            (void)m_pageScreen.TouchBegan(xPt, yPt);
        }
        else if (phase == platform::TouchPhase::Moved)
        {
            (void)m_pageScreen.TouchMoved(xPt, yPt);
        }
        return;
    }
    if (!m_userInteractionEnabled)
    {
        return;
    }
    auto* touchScreen = static_cast<TouchScreenIPhone*>(App().m_touchScreen);
    if (touchScreen == nullptr)
    {
        return;
    }
    // From the upright window into the handset frame of the game's orientation, where the
    // touch screen's mirroring (mode 3 for orientation 3, mode 1 for 4) brings it back.
    const float frameWidthPt = static_cast<float>(GetFrameWidthPt());
    const float frameHeightPt = static_cast<float>(GetFrameHeightPt());
    const float windowXPt = xPt;
    if (App().m_currentOrientation == ORIENTATION_LANDSCAPE_LEFT)
    {
        xPt = yPt;
        yPt = frameHeightPt - windowXPt;
    }
    else
    {
        xPt = frameWidthPt - yPt;
        yPt = windowXPt;
    }
    switch (phase)
    {
        case platform::TouchPhase::Began:
            m_cursorStartX = xPt;
            m_cursorStartY = yPt;
            touchScreen->touchBegan(xPt, yPt, 0.0, 1, xPt, yPt, touchId);
            break;
        case platform::TouchPhase::Moved:
        {
            touchScreen->touchMoved(xPt, yPt, 0.0, 1, xPt, yPt, touchId);
            const float halfWidth = frameWidthPt * 0.5f;
            const float halfHeight = frameHeightPt * 0.5f;
            PostMouse(ferrix::EMIE_MOUSE_MOVED,
                      static_cast<int>(halfWidth - (xPt - m_cursorStartX)),
                      static_cast<int>(halfHeight - (yPt - m_cursorStartY)), 0.0f);
            m_cursorStartX = xPt;
            m_cursorStartY = yPt;
            break;
        }
        case platform::TouchPhase::Ended:
            touchScreen->touchEnded(xPt, yPt, 0.0, 1, xPt, yPt, touchId);
            m_cursorStartX = 0.0f;
            m_cursorStartY = 0.0f;
            break;
        case platform::TouchPhase::Cancelled:
            touchScreen->touchCancelled(xPt, yPt, 0.0, 1, xPt, yPt, touchId);
            break;
    }
}

void EAGLView::onKey(const platform::KeyInput& key)
{
    if (IsPageOpen())
    {
        // The page owns the screen: keys never reach the game. Escape is the portal's close
        // button; the others go to the page.
        const bool portalKey = key.pressed && m_delegate->m_tavlink &&
                               m_config.socialPortal != nullptr &&
                               m_config.socialPortal->OnKey(key.keyCode);
        if (key.pressed && !portalKey)
        {
            m_pageScreen.Key(key.keyCode);
        }
        return;
    }
    if (m_mytextfield.isFirstResponder())
    {
        // The text field has the keyboard: keys edit it and never reach the game directly.
        if (key.pressed && key.keyCode == ferrix::KEY_BACK)
        {
            m_mytextfield.deleteBackward();
            if (m_delegate != nullptr)
            {
                m_delegate->keyPressed(m_mytextfield);
            }
        }
        else if (key.pressed && key.keyCode == ferrix::KEY_RETURN)
        {
            if (m_delegate != nullptr)
            {
                (void)m_delegate->textFieldShouldReturn(m_mytextfield);
            }
            else
            {
                m_mytextfield.resignFirstResponder();
            }
            EndTextEntry();
        }
        return;
    }
    if (m_device == nullptr)
    {
        return;
    }
    (void)m_device->postEventFromUser(ferrix::EngineKeyEvent(key), false);
}

void EAGLView::PostMouse(ferrix::core::s32 kind, int xPx, int yPx, float wheel)
{
    if (m_device == nullptr)
    {
        return;
    }
    (void)m_device->postEventFromUser(ferrix::EngineMouseEvent(kind, xPx, yPx, wheel), false);
}

void EAGLView::onMouseButton(platform::MouseButton button, bool pressed, int xPx, int yPx)
{
    if (IsPageOpen())
    {
        // The left button's emulated touch is the page's tap.
        return;
    }
    ferrix::core::s32 kind =
        pressed ? ferrix::EMIE_LMOUSE_PRESSED_DOWN : ferrix::EMIE_LMOUSE_LEFT_UP;
    if (button == platform::MouseButton::Right)
    {
        kind = pressed ? ferrix::EMIE_RMOUSE_PRESSED_DOWN : ferrix::EMIE_RMOUSE_LEFT_UP;
    }
    else if (button == platform::MouseButton::Middle)
    {
        kind = pressed ? ferrix::EMIE_MMOUSE_PRESSED_DOWN : ferrix::EMIE_MMOUSE_LEFT_UP;
    }
    PostMouse(kind, xPx, yPx, 0.0f);
}

void EAGLView::onMouseMove(int xPx, int yPx)
{
    if (IsPageOpen())
    {
        return;
    }
    PostMouse(ferrix::EMIE_MOUSE_MOVED, xPx, yPx, 0.0f);
}

void EAGLView::onMouseWheel(float amount)
{
    PostMouse(ferrix::EMIE_MOUSE_WHEEL, 0, 0, amount);
}

void EAGLView::onFocusChanged(bool gained)
{
    if (m_delegate == nullptr)
    {
        return;
    }
    if (gained)
    {
        m_delegate->applicationWillEnterForeground();
        m_delegate->applicationDidBecomeActive();
    }
    else
    {
        m_delegate->applicationWillResignActive();
    }
}

void EAGLView::onQuitRequested()
{
    if (m_delegate != nullptr)
    {
        m_delegate->applicationWillTerminate();
    }
}

void EAGLView::onLowMemory()
{
    if (m_delegate != nullptr)
    {
        m_delegate->applicationDidReceiveMemoryWarning();
    }
}

void EAGLView::onTextInput(const char* utf8)
{
    if (IsPageOpen())
    {
        m_pageScreen.Text(utf8);
        return;
    }
    if (!m_mytextfield.isFirstResponder())
    {
        // Without the game's text entry the text goes to the engine, whose GUI types it.
        if (m_device != nullptr)
        {
            (void)m_device->postTextFromUser(utf8);
        }
        return;
    }
    m_mytextfield.insertText(utf8);
    if (m_delegate != nullptr)
    {
        m_delegate->keyPressed(m_mytextfield);
    }
}

void EAGLView::onDeviceOrientation(int orientation)
{
    m_deviceOrientation = orientation;
    if (m_delegate != nullptr)
    {
        m_delegate->didRotate();
    }
}

void EAGLView::onAcceleration(float xG, float yG, float zG)
{
    if (m_delegate != nullptr)
    {
        m_delegate->accelerometerDidAccelerate(xG, yG, zG);
    }
}

void EAGLView::onGamepadConnected(bool connected)
{
    InputManager::GetInstance()->GetGamepad(0)->m_connected = connected;
}

void EAGLView::onGamepadAxis(int axis, float value)
{
    Gamepad* gamepad = InputManager::GetInstance()->GetGamepad(0);
    if (axis >= 0 && axis < STICK_AXES)
    {
        Control& control = gamepad->m_controls[Gamepad::FIRST_STICK_AXIS + axis];
        control.min = -1.0f;
        control.max = 1.0f;
        control.value = value;
    }
    else if (axis >= STICK_AXES && axis < platform::GAMEPAD_AXIS_COUNT)
    {
        gamepad->m_controls[TRIGGER_CONTROLS[axis - STICK_AXES]].value = value;
    }
}

void EAGLView::onGamepadButton(int button, bool pressed)
{
    if (button >= 0 && button < platform::GAMEPAD_BUTTON_COUNT)
    {
        InputManager::GetInstance()->GetGamepad(0)->m_controls[BUTTON_CONTROLS[button]].value =
            pressed ? 1.0f : 0.0f;
    }
}
