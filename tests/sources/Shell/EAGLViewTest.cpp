#include "Shell/EAGLView.h"

#include "Core/Application/Application.h"
#include "Core/EventManager/EventManager.h"
#include "Core/MediaPlayer/MoviePlayer.h"
#include "Core/MediaPlayer/MovieSubtitles.h"
#include "Core/MediaPlayer/MovieSubtitlesView.h"
#include "Game/Multiplayer/GCSingleton.h"
#include "Game/Multiplayer/GameCenter.h"
#include "Game/Multiplayer/GameCenterGlue.h"
#include "Game/States/GSKeyboard.h"
#include "Modules/OnScreenKeyboard/OnScreenKeyboard.h"
#include "Shell/CragfallAppDelegate.h"
#include "support/CapturingLogger.h"
#include "support/ShellFixture.h"

#include "ferrix/IDevice.h"
#include "ferrix/gui/CGUIEnvironment.h"
#include "ferrix/gui/IGUIEditBox.h"
#include "ferrix/video/IVideoDriver.h"
#include "io/IoTestSupport.h"
#include "platform/FrameClock.h"
#include "platform/LocalGameKit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{

constexpr std::uint64_t TICK_US = 33333;
constexpr int MAX_TICKS = 2000;

/// The shell over the null device in a bundle folder holding the maker logo (1 s) and the
/// product intro (3 s) with its English subtitles; movies run on the manual clock.
class EAGLViewTest : public ShellFixture
{
protected:
    EAGLViewTest() : ShellFixture(3000000) {}

    void SetUp() override
    {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir);
        for (const char* logo : {"LOGO_Halvorin_iPhone.m4v", "LOGO_Halvorin_iPhone4.mov"})
        {
            Movie(logo, 1000);
        }
        for (const char* intro : {"TR2_USlogo.m4v", "TR2_USlogo_iPhone4.mov"})
        {
            Movie(intro, 3000);
        }
        std::ofstream("cr_trailer_sub-english.srt") << "1\n00:00:00,500 --> 00:00:02,000\nHi\n\n";
        m_previousBundle = App().m_bundleFolder;
        App().m_bundleFolder = m_dir.string();
        MoviePlatform moviePlatform;
        moviePlatform.clock = &m_clock;
        SetMoviePlatform(moviePlatform);
        // The application object outlives every test; start from no intro at all.
        App().m_introMoviesRunning = false;
        App().m_introMoviePending = false;
        ShellFixture::SetUp();
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        Release();
        ClearSubtitles();
        SetMoviePlatform(MoviePlatform());
        *GCSingleton<GameCenter>::GetInstance() = GameCenter();
        App().m_bundleFolder = m_previousBundle;
        std::filesystem::current_path(m_previous);
    }

    static void Movie(const char* name, int durationMs)
    {
        std::ofstream(name) << "movie";
        std::ofstream(std::string(name) + ".movie") << durationMs << "\n";
    }

    void Tick()
    {
        m_clock.m_nowUs += TICK_US;
        ASSERT_TRUE(m_view.drawView());
    }

    /// Ticks until done() or the tick limit; false at the limit.
    template <class Done>
    bool TickUntil(Done done)
    {
        for (int tick = 0; tick < MAX_TICKS; ++tick)
        {
            if (done())
            {
                return true;
            }
            Tick();
        }
        return done();
    }

    /// Ticks until a movie has shown its first frame.
    bool UntilMovieStarted()
    {
        return TickUntil([] { return IsMovieStarted(); });
    }

    std::filesystem::path m_previous;
    const testing_support::TempDir m_scratch;
    const std::filesystem::path m_dir{m_scratch.path};
    std::string m_previousBundle;
};

TEST_F(EAGLViewTest, TheIntroSequencePlaysTheLogoWaitsAndPlaysTheIntro)
{
    ASSERT_TRUE(UntilMovieStarted());  // the start-up state started the logo
    EXPECT_TRUE(App().m_introMoviesRunning);
    ASSERT_NE(getSharedInstance()->subtitlesView(), nullptr);
    EXPECT_EQ(getSharedInstance()->subtitlesView()->skipButton(), nullptr);  // logo: no skip

    ASSERT_TRUE(TickUntil([this] { return m_view.HasPendingIntroTimer(); }));
    EXPECT_TRUE(IsMovieRelease());
    EXPECT_EQ(g_SubtitlesQueue.size(), 1u);  // loaded for the intro

    const std::uint64_t waitStartUs = m_clock.m_nowUs;
    ASSERT_TRUE(UntilMovieStarted());
    EXPECT_GE(m_clock.m_nowUs - waitStartUs, 3500000u);
    ASSERT_NE(getSharedInstance()->subtitlesView()->skipButton(), nullptr);
    EXPECT_EQ(getSharedInstance()->subtitlesView()->skipButton()->title, "skip");
    ASSERT_TRUE(
        TickUntil([] { return getSharedInstance()->subtitlesView()->label().text == "Hi\n"; }));

    ASSERT_TRUE(TickUntil([this] { return m_view.m_hasPlayIntroMovie; }));
    EXPECT_FALSE(App().m_introMoviesRunning);
    EXPECT_TRUE(g_SubtitlesQueue.empty());
    EXPECT_EQ(getSharedInstance(), nullptr);
}

TEST_F(EAGLViewTest, TheIntroSequenceSurvivesInterruptionsAtEveryStage)
{
    // The logo, paused after its first frame, resumes half a second after activation.
    ASSERT_TRUE(UntilMovieStarted());
    const MoviePlayer* logo = getSharedInstance();
    m_view.onFocusChanged(false);
    EXPECT_TRUE(App().m_paused);
    m_clock.m_nowUs += 20000000;
    const std::uint64_t beforeUs = m_clock.m_nowUs;
    m_view.onFocusChanged(true);
    EXPECT_EQ(m_clock.m_nowUs - beforeUs, 500000u);
    EXPECT_EQ(getSharedInstance(), logo);
    EXPECT_TRUE(IsMoviePlaying());

    // Leaving during the wait cancels the timer; it starts over on return.
    ASSERT_TRUE(TickUntil([this] { return m_view.HasPendingIntroTimer(); }));
    m_view.onFocusChanged(false);
    EXPECT_FALSE(m_view.HasPendingIntroTimer());
    EXPECT_TRUE(App().m_introMoviePending);
    m_view.onFocusChanged(true);
    ASSERT_TRUE(TickUntil([this] { return m_view.HasPendingIntroTimer(); }));

    // Leaving before the intro's first frame drops it; it plays again from the start.
    m_view.StartIntroVideo();
    EXPECT_TRUE(IsMoviePlaying());
    EXPECT_FALSE(IsMovieStarted());
    m_view.onFocusChanged(false);
    EXPECT_EQ(getSharedInstance(), nullptr);
    EXPECT_TRUE(m_delegate.m_restartMovie);
    m_view.onFocusChanged(true);
    EXPECT_TRUE(App().m_introMoviePending);

    ASSERT_TRUE(UntilMovieStarted());
    ASSERT_TRUE(TickUntil([this] { return m_view.m_hasPlayIntroMovie; }));
    EXPECT_FALSE(App().m_introMoviesRunning);
}

TEST_F(EAGLViewTest, TwoNotificationsDuringTheLogoNeedTwoAnswersBeforeItResumes)
{
    ASSERT_TRUE(UntilMovieStarted());
    m_delegate.didReceiveRemoteNotification(R"({"type":"play","fromQGI":22347,"username":"a"})");
    m_delegate.didReceiveRemoteNotification(R"({"type":"play","fromQGI":22347,"username":"b"})");
    EXPECT_TRUE(App().m_paused);
    EXPECT_TRUE(IsMoviePlaying());  // paused, not dropped

    // The window coming back while the alerts are up resumes the game, not the logo.
    const std::uint64_t beforeUs = m_clock.m_nowUs;
    m_view.onFocusChanged(true);
    EXPECT_FALSE(App().m_paused);
    m_delegate.alertViewClickedButtonAtIndex(0);
    EXPECT_EQ(m_clock.m_nowUs, beforeUs);
    m_delegate.alertViewClickedButtonAtIndex(0);
    EXPECT_EQ(m_clock.m_nowUs - beforeUs, 500000u);  // the logo resumes after its short wait
    EXPECT_EQ(g_pushNotificationCnt, 0);

    ASSERT_TRUE(TickUntil([this] { return m_view.m_hasPlayIntroMovie; }));
    m_delegate.didReceiveRemoteNotification(R"({"type":"play","fromQGI":22347})");
    EXPECT_FALSE(App().m_paused);  // after the start-up movies nothing pauses
    EXPECT_EQ(g_pushNotificationCnt, 0);
    m_delegate.alertViewClickedButtonAtIndex(0);
}

TEST_F(EAGLViewTest, TheSkipButtonEndsTheIntroSequence)
{
    ASSERT_TRUE(UntilMovieStarted());
    ASSERT_TRUE(TickUntil([this] { return m_view.HasPendingIntroTimer(); }));
    ASSERT_TRUE(UntilMovieStarted());
    const std::uint64_t startUs = m_clock.m_nowUs;
    getSharedInstance()->subtitlesView()->SkipButtonTapped();
    EXPECT_EQ(getSharedInstance(), nullptr);
    Tick();
    EXPECT_TRUE(m_view.m_hasPlayIntroMovie);
    EXPECT_FALSE(App().m_introMoviesRunning);
    EXPECT_LT(m_clock.m_nowUs - startUs, 3000000u);
}

TEST_F(EAGLViewTest, TypedTextFillsTheEntryAndReturnEndsIt)
{
    GSKeyboard::ClearString();
    GSKeyboard::QueryString("PlayerName", 5, nullptr, true);
    ASSERT_TRUE(TickUntil([this] { return m_view.GetTextField().isFirstResponder(); }));
    EXPECT_FALSE(m_view.m_userInteractionEnabled);

    // Typed UTF-8 is cut at five characters, never inside one.
    m_view.onTextInput("Zoë");
    m_view.onTextInput("\xE2\x82\xAC\xE2\x82\xAC!");
    EXPECT_STREQ(GSKeyboard::GetLastString(), "Zo\xC3\xAB\xE2\x82\xAC\xE2\x82\xAC");
    platform::KeyInput key;
    key.keyCode = 0x08;
    key.pressed = true;
    m_view.onKey(key);  // backspace removes one character
    EXPECT_STREQ(GSKeyboard::GetLastString(), "Zo\xC3\xAB\xE2\x82\xAC");

    key.keyCode = 0x0D;
    m_view.onKey(key);
    EXPECT_TRUE(OnScreenKeyboard::s_isOver);
    EXPECT_FALSE(m_view.GetTextField().isFirstResponder());
    EXPECT_TRUE(m_view.GetTextField().text().empty());
    Tick();
    EXPECT_TRUE(m_view.m_userInteractionEnabled);
    EXPECT_STREQ(GSKeyboard::GetLastString(), "Zo\xC3\xAB\xE2\x82\xAC");
    GSKeyboard::ClearString();
}

TEST_F(EAGLViewTest, TypedTextWithoutTheEntryGoesToTheEngineGUI)
{
    ASSERT_FALSE(m_view.GetTextField().isFirstResponder());
    ferrix::IDevice* device = m_view.GetDevice();
    ferrix::gui::CGUIEnvironment* gui = device->getGUIEnvironment();
    ASSERT_NE(gui, nullptr);
    // The game's receiver takes every key first; without it the text reaches the GUI.
    ferrix::IEventReceiver* game = device->getEventReceiver();
    device->setEventReceiver(nullptr);
    ferrix::gui::IGUIEditBox* box = gui->addEditBox(L"", {0, 0, 100, 20});
    ASSERT_TRUE(gui->setFocus(box));
    m_view.onTextInput("Zo\xC3\xAB");
    EXPECT_STREQ(box->getText(), L"Zo\u00EB");
    box->remove();
    device->setEventReceiver(game);
}

TEST_F(EAGLViewTest, GameCenterRequestsSignInFirstAndHoldTheFrame)
{
    auto gameKit = std::make_unique<platform::LocalGameKit>();
    platform::LocalGameKit& service = *gameKit;
    m_delegate.SetGameKit(std::move(gameKit));
    GameCenter& gameCenter = *GCSingleton<GameCenter>::GetInstance();
    gameCenter.EnableGCFeatures();
    gameCenter.m_viewRequest = true;
    gameCenter.m_showMatchmaking = true;

    // No service host is reachable here: the sign-in ends at once, not signed in, and the
    // request is dropped with it.
    const std::uint32_t frames = App().m_frameCount;
    Tick();
    EXPECT_EQ(App().m_frameCount, frames);  // no application frame in that tick
    EXPECT_FALSE(gameCenter.m_authenticated);
    EXPECT_FALSE(gameCenter.m_viewRequest);
    EXPECT_FALSE(service.isScreenOpen(platform::GameKitScreen::Matchmaker));

    // Signed in, the request opens the matchmaker.
    gameCenter.m_authenticated = true;
    gameCenter.m_viewRequest = true;
    Tick();
    EXPECT_FALSE(gameCenter.m_showMatchmaking);
    EXPECT_FALSE(gameCenter.m_viewRequest);
    EXPECT_TRUE(service.isScreenOpen(platform::GameKitScreen::Matchmaker));
    EXPECT_TRUE(m_delegate.m_gamecenter);
    EXPECT_TRUE(service.closeScreen(platform::GameKitScreen::Matchmaker));
    EXPECT_FALSE(m_delegate.m_gamecenter);
}

TEST_F(EAGLViewTest, AClosedDeviceEndsTheApplicationAtTheNextTick)
{
    // The menus' quit closes the device: the next tick runs no frame and ends the application
    // through the delegate, which drops the device.
    const std::uint32_t frames = App().m_frameCount;
    App().m_device->closeDevice();
    EXPECT_FALSE(m_delegate.IsTerminated());
    Tick();
    EXPECT_TRUE(m_delegate.IsTerminated());
    EXPECT_EQ(App().m_frameCount, frames);
    EXPECT_EQ(App().m_device, nullptr);
}

TEST_F(EAGLViewTest, APageAskedForWithoutItsPageClosesAtOnceInATickWithoutAFrame)
{
    // The view has neither a cross-promotion page nor a portal: each request is answered as
    // closed in its own tick, which runs no application frame; the next tick runs one.
    for (bool Application::*request :
         {&Application::m_znpRequested, &Application::m_portalRequested})
    {
        App().*request = true;
        const std::uint32_t frames = App().m_frameCount;
        Tick();
        EXPECT_EQ(App().m_frameCount, frames);
        EXPECT_FALSE(App().*request);
        EXPECT_FALSE(m_delegate.m_znp);
        EXPECT_FALSE(m_delegate.m_tavlink);
        Tick();
        EXPECT_EQ(App().m_frameCount, frames + 1);
    }
}

TEST_F(EAGLViewTest, TheLinkRequestWithoutAPromotionServiceOnlyLogsAndTheFrameRuns)
{
    testing_support::CapturingLogger log;
    App().m_twitterRequested = true;
    const std::uint32_t frames = App().m_frameCount;
    Tick();
    EXPECT_FALSE(App().m_twitterRequested);
    EXPECT_EQ(App().m_frameCount, frames + 1);
    EXPECT_NE(log.text().find("link request: no promotion service is configured"),
              std::string::npos)
        << log.text();
}

}  // namespace
