// The portal test host in its window (run under xvfb-run): buttons pressed with the mouse
// through the window system, a trophy number typed into the field, the portal's pages in
// headless Chromium against the portal test server.
#include "Tavlink.h"

#include "OrbnetTestPaths.h"
#include "TavlinkHostApp.h"

#include "Tavlink/tavlinkViewController.h"
#include "ferrix/gui/IGUIEditBox.h"
#include "lib/ferrix/io/IoTestSupport.h"
#include "platform/GLView.h"
#include "support/TestServerProcess.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

namespace
{

/// A click of the left button at (x, y) of the window, as the window system reports it.
void PushClick(int x, int y)
{
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
    {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        event.button.windowID = SDL_GetWindowID(SDL_GetMouseFocus());
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
}

/// Text typed while the window takes text, as the number pad gives it.
void PushText(const char* text)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::snprintf(event.text.text, sizeof(event.text.text), "%s", text);
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

class TavlinkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
        {
            GTEST_SKIP() << "no X display (the host's tests run under xvfb-run)";
        }
        ASSERT_NE(server.Port(), 0);
        std::filesystem::create_directories(folder.path + "/documents");
        std::filesystem::create_directories(folder.path + "/bundle/TROPHIES_RES/titles");
        std::ofstream(folder.path + "/bundle/TROPHIES_RES/titles/3_EN.txt") << "Slayer of Three";
        platform::GLViewConfig config;
        config.widthPt = Tavlink::VIEW_SIZE_PT;
        config.heightPt = Tavlink::VIEW_SIZE_PT;
        config.scale = 1.0f;
        view = platform::GLView::create(config);
        ASSERT_NE(view, nullptr);
        view->setTextInput(true);
        TavlinkHostOptions options;
        options.bundleFolder = folder.path + "/bundle";
        options.saveFolder = folder.path + "/documents";
        options.portalHost = "http://127.0.0.1:" + std::to_string(server.Port());
        app = std::make_unique<TavlinkHostApp>(*view, options);
        ASSERT_TRUE(app->Open());
    }
    void TearDown() override
    {
        app.reset();
        view.reset();
    }

    /// Runs frames until done holds or limitMs have passed; whether done holds.
    bool RunUntil(const std::function<bool()>& done, int limitMs = 10000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            app->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    std::string ServerLog() const
    {
        std::ifstream file(requestLog);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    testing_support::TempDir folder;
    std::string requestLog = folder.path + "/requests.log";
    TestServerProcess server{PORTAL_SERVER, {"--request-log", requestLog}};
    std::unique_ptr<platform::GLView> view;
    std::unique_ptr<TavlinkHostApp> app;
};

TEST_F(TavlinkTest, TheButtonOfColumnFiveOpensThePortalInJapanese)
{
    app->Frame();
    const int column = 5;
    PushClick(column * Tavlink::BUTTON_PT + Tavlink::BUTTON_PT / 2,
              Tavlink::PORTAL_ROW_Y_PT + Tavlink::BUTTON_PT / 2);
    ASSERT_TRUE(RunUntil([this] { return app->portal().isInTavlink(); }));
    EXPECT_EQ(app->portal().language(), 5);
    ASSERT_TRUE(RunUntil([this] { return app->portal().chrome().title == "Home"; }));
    EXPECT_NE(ServerLog().find("/tavlink/?from=TEST&ver=1.0.0&lg=JP&"), std::string::npos)
        << ServerLog();
    EXPECT_NE(ServerLog().find("&device_token=123&"), std::string::npos);
    EXPECT_EQ(app->portal().saveFileName(), "saveFile");
    app->portal().footerActionMethod(PortalControl::Close);
    EXPECT_FALSE(app->portal().isInTavlink());

    // The leaderboard row opens the leaderboard view in its column's language.
    PushClick(2 * Tavlink::BUTTON_PT + 5, Tavlink::LEADERBOARD_ROW_Y_PT + 5);
    ASSERT_TRUE(RunUntil([this] { return app->portal().isInLeaderboard(); }));
    EXPECT_EQ(app->portal().language(), 2);
    app->portal().backFromLeaderboard();
}

TEST_F(TavlinkTest, TrophyThreeTypedIntoTheFieldShowsItsTitle)
{
    app->Frame();
    // The field takes the focus with a click, then the number.
    PushClick(30, 300);
    app->Frame();
    PushText("3");
    app->Frame();
    ASSERT_NE(app->host().trophyField(), nullptr);
    ASSERT_STREQ(app->host().trophyField()->getText(), L"3");
    PushClick(170, 300);
    ASSERT_TRUE(RunUntil(
        [this]
        {
            const PopupHostView& banner = app->host().bannerView();
            return banner.banner && banner.banner->window.y == 0;
        },
        20000));
    EXPECT_EQ(app->host().bannerView().banner->message, "Slayer of Three");
    EXPECT_EQ(app->host().bannerView().banner->title, "New achievement unlocked!");

    // The window shows the banner's plate at the top over the orange ground.
    view->setKeepPresentedPixels(true);
    app->Frame();
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(view->readPresentedPixels(rgba));
    const auto pixel = [&rgba](int x, int yFromTop)
    {
        const std::size_t at = (static_cast<std::size_t>(Tavlink::VIEW_SIZE_PT - 1 - yFromTop) *
                                    Tavlink::VIEW_SIZE_PT +
                                static_cast<std::size_t>(x)) *
                               4;
        return std::to_string(rgba[at]) + "," + std::to_string(rgba[at + 1]) + "," +
               std::to_string(rgba[at + 2]);
    };
    EXPECT_EQ(pixel(470, 470), "255,140,0");
    EXPECT_EQ(pixel(308, 60), "250,240,200");
    // The message line is written on the plate.
    const PortalRect line = app->host().bannerView().banner->messageFrame;
    bool written = false;
    for (int y = line.y; y < line.y + line.h && !written; ++y)
    {
        for (int x = line.x; x < line.x + line.w && !written; ++x)
        {
            written = pixel(x, y) == "0,0,0";
        }
    }
    EXPECT_TRUE(written);
    // The field: its typed digit in white on its blue-grey plate.
    const PortalRect field = Tavlink::TROPHY_FIELD;
    const ferrix::video::SColor plate = Tavlink::FIELD_COLOUR;
    EXPECT_EQ(pixel(field.x + field.w - 2, field.y + field.h - 2),
              std::to_string(plate.getRed()) + "," + std::to_string(plate.getGreen()) + "," +
                  std::to_string(plate.getBlue()));
    bool white = false;
    for (int y = field.y; y < field.y + field.h && !white; ++y)
    {
        for (int x = field.x; x < field.x + field.w && !white; ++x)
        {
            white = pixel(x, y) == "255,255,255";
        }
    }
    EXPECT_TRUE(white) << "the digit";

    // The window as shown, kept for a look (a PPM, top row first).
    std::filesystem::create_directories(ARTEFACT_DIR);
    std::ofstream shot(std::string(ARTEFACT_DIR) + "/tavlinkhost_banner.ppm", std::ios::binary);
    shot << "P6\n" << Tavlink::VIEW_SIZE_PT << " " << Tavlink::VIEW_SIZE_PT << "\n255\n";
    for (int y = 0; y < Tavlink::VIEW_SIZE_PT; ++y)
    {
        for (int x = 0; x < Tavlink::VIEW_SIZE_PT; ++x)
        {
            const std::size_t at =
                (static_cast<std::size_t>(Tavlink::VIEW_SIZE_PT - 1 - y) * Tavlink::VIEW_SIZE_PT +
                 static_cast<std::size_t>(x)) *
                4;
            shot.write(reinterpret_cast<const char*>(&rgba[at]), 3);
        }
    }
}

}  // namespace
