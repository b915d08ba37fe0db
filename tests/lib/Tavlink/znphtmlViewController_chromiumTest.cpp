// The cross-promotion page in headless Chromium over a catalogue served by the promotion test
// server: taps on its links go through the link policy (quitting only after two completed
// loads and never with the keyboard up, the lock after a video link, store links handed to a
// fake xdg-open), a refresh restarts the count, and the overlay follows the update's handshake.
#include "Tavlink/ZnpFiles.h"
#include "Tavlink/znphtmlViewController.h"
#include "platform/ChromiumBrowser.h"
#include "support/PromotionSite.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace
{

constexpr int ZNP_LINK_HEIGHT_PX = 40;
enum Link
{
    QUIT,
    STORE,
    VIDEO,
    OTHER,
    NEXT,
};

/// A clock the test moves by hand.
class ManualClock : public platform::IMonotonicClock
{
public:
    std::uint64_t nowUs() const override { return now; }
    void sleepUs(std::uint64_t durationUs) override { now += durationUs; }
    std::uint64_t now = 1'000'000;
};

class ZnpPageChromiumTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(web.server.Port(), 0);
        znphtmlViewController::ResetNavigationLock();
        const std::string links = Links();
        PromotionSite::Write(web.bundleHtml + "/core/redir.htm",
                             "<title>Redirect FROM LANG</title>" + links);
        PromotionSite::Write(web.bundleHtml + "/core/index.htm", "<title>Index</title>" + links);
        PromotionSite::Write(web.bundleHtml + "/core/video.htm", "<title>Video</title>" + links);
        PromotionSite::Write(web.bundleHtml + "/core/other.htm", "<title>Other</title>" + links);
        PromotionSite::Write(web.bundleHtml + "/response_EN.txt", "");
        // The desktop's opener: records the address it was given.
        const std::string bin = web.folder.path + "/bin";
        PromotionSite::Write(bin + "/xdg-open", "#!/bin/sh\necho \"$1\" >> " + opened + "\n");
        std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        savedPath = path != nullptr ? path : "";
        setenv("PATH", (bin + ":" + savedPath).c_str(), 1);

        ZnpStoreSetup storeSetup;
        storeSetup.documentsFolder = web.documents;
        storeSetup.bundleHtmlFolder = web.bundleHtml;
        storeSetup.promotionHost = web.Host();
        storeSetup.values.gameCode = "TRU2";
        store = std::make_unique<ZnpCatalogueStore>(storeSetup);
        browser = platform::LaunchChromium(platform::ChromiumOptions());
        ASSERT_NE(browser, nullptr);
        ZnpPageSetup setup;
        setup.webViews = browser.get();
        setup.clock = &clock;
        setup.store = store.get();
        setup.openOutside = [](const std::string& url) { (void)ZnpOpenOutside(url); };
        page = std::make_unique<znphtmlViewController>(setup);
        page->startZnpHtmlWithLanguage(0, "TRU2");
        ASSERT_TRUE(RunUntil([this] { return page->loadingComplete() >= 1; }));
        EXPECT_EQ(page->webView()->evaluate("document.title"), "Redirect TRU2 EN");
    }
    void TearDown() override { setenv("PATH", savedPath.c_str(), 1); }

    std::string Links() const
    {
        // The video link is followed by the page's script, as the catalogue's players are.
        const std::string targets[] = {
            "href='/redir?quit'", "href='" + web.Host() + "/store/game1'",
            "href='#' onclick=\"location.href='video.htm?youtube=1';return false;\"",
            "href='other.htm'", "href='index.htm'"};
        std::string html = "<body style='margin:0'>";
        for (const std::string& target : targets)
        {
            html += "<a " + target +
                    " style='display:block;height:" + std::to_string(ZNP_LINK_HEIGHT_PX) +
                    "px'>link</a>";
        }
        return html + "</body>";
    }
    /// Runs the page's frames until done, or a minute has passed for a browser that never
    /// answers. The page's clock moves by the time that has passed, never more: however slowly
    /// the browser starts and answers on a loaded machine, no wait of the page (the video lock,
    /// the bad-network delay) ends before it would for a player.
    bool RunUntil(const std::function<bool()>& done)
    {
        auto last = std::chrono::steady_clock::now();
        const auto deadline = last + std::chrono::seconds(60);
        while (!done() && last < deadline)
        {
            const auto now = std::chrono::steady_clock::now();
            clock.now += static_cast<std::uint64_t>(
                std::chrono::duration_cast<std::chrono::microseconds>(now - last).count());
            last = now;
            page->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    void Settle()
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
        (void)RunUntil([until] { return std::chrono::steady_clock::now() >= until; });
    }
    void Tap(Link link)
    {
        page->webView()->tap(20, ZNP_LINK_HEIGHT_PX * link + ZNP_LINK_HEIGHT_PX / 2);
        Settle();
    }
    std::string Title() { return page->webView()->evaluate("document.title"); }
    void SecondLoad()
    {
        Tap(NEXT);
        ASSERT_TRUE(RunUntil([this] { return page->loadingComplete() >= 2; }));
        ASSERT_EQ(Title(), "Index") << page->webView()->currentUrl() << " " << web.Requests();
    }

    PromotionSite web;
    std::string opened = web.folder.path + "/opened.txt";
    std::string savedPath;
    ManualClock clock;
    std::unique_ptr<ZnpCatalogueStore> store;
    std::unique_ptr<platform::WebViewFactory> browser;
    std::unique_ptr<znphtmlViewController> page;
};

TEST_F(ZnpPageChromiumTest, TheQuitLinkClosesThePageOnlyAfterTheSecondCompletedLoad)
{
    Tap(QUIT);
    EXPECT_FALSE(page->IsClosed()) << "quit before the second load";
    EXPECT_TRUE(page->isActive());
    SecondLoad();
    Tap(QUIT);
    EXPECT_TRUE(page->IsClosed());
    EXPECT_EQ(web.Requests().find("quit"), std::string::npos) << "the quit link is never loaded";
}

TEST_F(ZnpPageChromiumTest, AQuitWithTheKeyboardUpLeavesThePageInactiveUntilALaterQuit)
{
    SecondLoad();
    page->keyboardWillShow();
    Tap(QUIT);
    EXPECT_FALSE(page->IsClosed());
    EXPECT_FALSE(page->isActive());
    page->keyboardWillHide();
    Tap(QUIT);
    EXPECT_TRUE(page->IsClosed());
}

TEST_F(ZnpPageChromiumTest, AfterAVideoLinkEveryRequestIsRefusedForTenSeconds)
{
    SecondLoad();
    Tap(VIDEO);
    ASSERT_TRUE(RunUntil([this] { return Title() == "Video"; })) << "the video link is allowed";
    Tap(OTHER);
    EXPECT_EQ(Title(), "Video") << "refused within 10 s";
    clock.now += znphtmlViewController::VIDEO_LOCK_US;
    // The page's frames end the lock after the browser's requests of that frame: a tap the
    // browser delivers in the very frame the ten seconds run out is still refused, so a frame
    // passes first, as it would for a player.
    Settle();
    Tap(OTHER);
    EXPECT_TRUE(RunUntil([this] { return Title() == "Other"; }));
}

TEST_F(ZnpPageChromiumTest, AStoreLinkOpensOutsideAndThePageStays)
{
    SecondLoad();
    Tap(STORE);
    ASSERT_TRUE(RunUntil([this] { return !PromotionSite::Read(opened).empty(); }));
    EXPECT_EQ(PromotionSite::Read(opened), web.Host() + "/store/game1\n");
    EXPECT_FALSE(page->IsClosed());
    EXPECT_TRUE(page->isActive());
}

TEST_F(ZnpPageChromiumTest, ARefreshReloadsTheRedirectPageAndRestartsTheCount)
{
    SecondLoad();
    page->refreshWebView();
    EXPECT_EQ(page->loadingComplete(), 0);
    ASSERT_TRUE(RunUntil([this] { return page->loadingComplete() >= 1; }));
    EXPECT_EQ(Title(), "Redirect TRU2 EN");
    Tap(QUIT);
    EXPECT_FALSE(page->IsClosed()) << "quitting waits for two loads again";
}

TEST_F(ZnpPageChromiumTest, TheOverlayShowsWhileTheUpdateSwapsTheDesign)
{
    store->b_update_done = ZnpCatalogueStore::OVERLAY_ASKED;
    ASSERT_TRUE(RunUntil([this] { return page->overlayShown(); }));
    EXPECT_EQ(store->b_update_done, ZnpCatalogueStore::OVERLAY_SHOWN);
    EXPECT_STREQ(page->overlayText(), "Updating, please wait...");
    store->b_update_done = ZnpCatalogueStore::SWAPPED;
    ASSERT_TRUE(RunUntil([this] { return !page->overlayShown(); }));
    EXPECT_EQ(store->b_update_done, ZnpCatalogueStore::OVERLAY_HIDDEN);
}

}  // namespace
