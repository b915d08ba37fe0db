// The catalogue store against the promotion test server: the first-run copy and build, the
// update with its downloads and the design-file swap, the replies that keep the design or are
// not used, and the names the server may not give.
#include "Tavlink/ZnpCatalogueStore.h"

#include "support/PromotionSite.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{

const std::string TAIL(90, '.');

class ZnpCatalogueStoreTest : public testing::Test
{
protected:
    void SetUp() override { Open(ZnpStoreSetup().maxUpdateBytes); }
    void Open(std::size_t maxUpdateBytes,
              std::size_t maxUpdateGames = ZnpStoreSetup().maxUpdateGames,
              const std::string& promotionHost = "")
    {
        ASSERT_NE(web.server.Port(), 0);
        PromotionSite::Write(web.bundleHtml + "/core/redir.htm", "redirect FROM");
        PromotionSite::Write(web.bundleHtml + "/core/top.css", "old design");
        PromotionSite::Write(web.bundleHtml + "/core/sub/more.htm", "more");
        PromotionSite::Write(web.bundleHtml + "/core/RES/icon.jpg", "bundle picture");
        PromotionSite::Write(web.bundleHtml + "/response_EN.txt",
                             ";;index.htm;;games.htm;;\n##AAA####??FFF??\n<SEPARATOR>"
                             "<a href=\"go?udid=TEST&f=&\"><img src=RES/x.jpg>" +
                                 TAIL + "<SEPARATOR>games" + TAIL + "<SEPARATOR>version=1.2");
        ZnpStoreSetup setup;
        setup.documentsFolder = web.documents;
        setup.bundleHtmlFolder = web.bundleHtml;
        setup.promotionHost = promotionHost.empty() ? web.Host() : promotionHost;
        setup.values.gameCode = "TRU2";
        setup.values.country = "XX";
        setup.values.device = "x86_64";
        setup.values.firmware = "6.1";
        setup.values.udid = "0123abcd";
        setup.maxUpdateBytes = maxUpdateBytes;
        setup.maxUpdateGames = maxUpdateGames;
        store = std::make_unique<ZnpCatalogueStore>(setup);
    }

    std::string Page(const std::string& name) const
    {
        return PromotionSite::Read(web.documents + "/html/core/" + name);
    }
    void FirstRun(int language)
    {
        store->getDefaultDocumentsPath(language);
        store->saveAllResToDocumentsFolder();
        while (!store->b_thread_done)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (store->runningFirstTime())
        {
            store->makeHTMLFromBoundle();
        }
    }
    /// Runs the update as the page would, answering the overlay's handshake; whether the
    /// update asked for the overlay.
    bool Update()
    {
        store->b_znp_is_active = true;
        store->b_can_release_znphtmlViewController = false;
        store->startUpdateHTML();
        bool asked = false;
        while (!store->b_can_release_znphtmlViewController)
        {
            if (store->b_update_done == ZnpCatalogueStore::OVERLAY_ASKED)
            {
                asked = true;
                EXPECT_EQ(Page("top.css"), "old design") << "swapped before the overlay showed";
                store->b_update_done = ZnpCatalogueStore::OVERLAY_SHOWN;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        store->JoinUpdate();
        return asked;
    }
    void Serve(const std::string& reply, int status = 200)
    {
        PromotionSite::Write(web.site + "/update.txt", reply);
        PromotionSite::Write(web.site + "/update_status", std::to_string(status));
    }

    PromotionSite web;
    std::unique_ptr<ZnpCatalogueStore> store;
};

TEST_F(ZnpCatalogueStoreTest, TheFirstRunCopiesTheBundlesPagesAndBuildsThePackagesOnes)
{
    FirstRun(0);
    EXPECT_TRUE(store->runningFirstTime());
    EXPECT_EQ(Page("redir.htm"), "redirect FROM");
    EXPECT_EQ(Page("sub/more.htm"), "more");
    EXPECT_EQ(Page("RES/icon.jpg"), "") << "the games' resources are never copied";
    EXPECT_EQ(Page("index.htm"), "<a href=\"go?udid=0123abcd&ver=1.5.0&f=6.1&\"><img src=" +
                                     web.bundleHtml + "/RES/x.jpg>" + TAIL);
    EXPECT_EQ(Page("games.htm"), "games" + TAIL);
    EXPECT_EQ(PromotionSite::Read(web.documents + "/html/version.txt"), "1.2");
    EXPECT_EQ(store->updateLinkAddress(),
              web.Host() +
                  "/redir/iphone150.php?from=TRU2&op=IPHO&country=XX&lg=EN&"
                  "udid=0123abcd&ver=1.5.0&d=x86_64&f=6.1&version=1.2");
}

TEST_F(ZnpCatalogueStoreTest, AnUpdateDownloadsTheGamesAndSwapsTheDesignBehindTheOverlay)
{
    FirstRun(0);
    Serve("2.0\n^^top.css^^\n;;index.htm;;\n##AAA##\n??FFF??\n<SEPARATOR>new RE_/a.jpg" + TAIL +
          "<SEPARATOR>");
    PromotionSite::Write(web.site + "/design/top.css", "new design");
    for (const char* file :
         {"gamedescription.txt", "icon.jpg", "scr0.jpg", "scr1.jpg", "scr2.jpg", "splash.jpg"})
    {
        PromotionSite::Write(web.site + "/packages/AAA/EN/" + file, std::string("paid ") + file);
    }
    PromotionSite::Write(web.site + "/packages/FREE/FFF_icon.jpg", "free icon");
    EXPECT_TRUE(Update()) << web.Requests();
    EXPECT_EQ(store->b_update_done, ZnpCatalogueStore::SWAPPED);
    EXPECT_EQ(Page("top.css"), "new design");
    EXPECT_EQ(Page("index.htm"), "new " + web.bundleHtml + "/RES/a.jpg" + TAIL);
    EXPECT_EQ(Page("RES/AAA/EN/splash.jpg"), "paid splash.jpg");
    EXPECT_EQ(Page("RES/FREE/FFF_icon.jpg"), "free icon");
    EXPECT_EQ(Page("RES/FREE/FFF_gamedescription_EN.txt"), "") << "a 404 writes no file";
    EXPECT_EQ(PromotionSite::Read(web.documents + "/html/downloaded_EN.txt"), "AAA,FFF");
    EXPECT_EQ(PromotionSite::Read(web.documents + "/html/version.txt"), "2.0");
    EXPECT_NE(web.Requests().find("BODY bundle=AAA,,FFF&downloaded=&v="), std::string::npos)
        << web.Requests();
    EXPECT_TRUE(store->networkAnswered);
}

TEST_F(ZnpCatalogueStoreTest, AnUpdatesDownloadsStopAtItsByteLimitWithOneLine)
{
    constexpr std::size_t FILE_BYTES = 100;
    constexpr std::size_t LIMIT = 1000;
    store.reset();
    Open(LIMIT);
    FirstRun(0);
    Serve(";;index.htm;;\n##AAA##BBB##CCC##\n??FFF??\n<SEPARATOR>x<SEPARATOR>");
    for (const char* game : {"AAA", "BBB", "CCC"})
    {
        for (const char* file :
             {"gamedescription.txt", "icon.jpg", "scr0.jpg", "scr1.jpg", "scr2.jpg", "splash.jpg"})
        {
            PromotionSite::Write(web.site + "/packages/" + game + "/EN/" + file,
                                 std::string(FILE_BYTES, 'x'));
        }
    }
    PromotionSite::Write(web.site + "/packages/FREE/FFF_icon.jpg", std::string(FILE_BYTES, 'x'));
    testing::internal::CaptureStderr();
    (void)Update();
    const std::string logged = testing::internal::GetCapturedStderr();
    std::size_t written = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(web.documents + "/html/core/RES"))
    {
        written += entry.is_regular_file() ? entry.file_size() : 0;
    }
    EXPECT_EQ(written, LIMIT);
    EXPECT_EQ(Page("RES/BBB/EN/scr1.jpg").size(), FILE_BYTES);
    EXPECT_EQ(Page("RES/BBB/EN/scr2.jpg"), "") << "the file that would pass the limit";
    EXPECT_EQ(web.Requests().find("CCC/EN/icon.jpg"), std::string::npos) << web.Requests();
    EXPECT_EQ(web.Requests().find("FFF_icon"), std::string::npos) << web.Requests();
    EXPECT_EQ(PromotionSite::Read(web.documents + "/html/downloaded_EN.txt"), "AAA,BBB");
    const std::string line = "the catalogue update stopped at";
    ASSERT_NE(logged.find(line), std::string::npos) << logged;
    EXPECT_EQ(logged.find(line), logged.rfind(line)) << logged;
}

// A catalogue listing more games than an update takes fetches the first ones only, with one
// line; the rest are not asked for.
TEST_F(ZnpCatalogueStoreTest, AnUpdateTakesAtMostItsCountOfGamesWithOneLine)
{
    store.reset();
    Open(ZnpStoreSetup().maxUpdateBytes, 2);
    FirstRun(0);
    Serve(";;index.htm;;\n##AAA##BBB##CCC##\n??FFF??\n<SEPARATOR>x<SEPARATOR>");
    testing::internal::CaptureStderr();
    (void)Update();
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_NE(web.Requests().find("BBB/EN/icon.jpg"), std::string::npos) << web.Requests();
    EXPECT_EQ(web.Requests().find("CCC/EN"), std::string::npos) << web.Requests();
    EXPECT_EQ(web.Requests().find("FFF_"), std::string::npos) << web.Requests();
    EXPECT_EQ(PromotionSite::Read(web.documents + "/html/downloaded_EN.txt"), "AAA,BBB");
    const std::string line = "the catalogue update stopped after 2 games";
    ASSERT_NE(logged.find(line), std::string::npos) << logged;
    EXPECT_EQ(logged.find(line), logged.rfind(line)) << logged;
}

// A promotion service that takes the update's request and never answers holds no quit: the
// store that goes (as at a quit, a signal or a closed window) ends its fetch within a second.
TEST_F(ZnpCatalogueStoreTest, AnUpdateWaitingOnASilentServiceEndsWhenTheStoreGoes)
{
    const int silent = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(silent, 4), 0);
    ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    store.reset();
    Open(ZnpStoreSetup().maxUpdateBytes, ZnpStoreSetup().maxUpdateGames,
         "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)));
    FirstRun(0);
    store->b_znp_is_active = true;
    store->startUpdateHTML();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto start = std::chrono::steady_clock::now();
    store.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    close(silent);
}

TEST_F(ZnpCatalogueStoreTest, AReplyKeepsTheDesignOrIsNotUsedByItsStartAndStatus)
{
    const struct
    {
        const char* name;
        std::string reply;
        int status;
        const char* index;
        bool answered;
    } cases[] = {
        {"no new design", ";;index.htm;;\n##\n??\n<SEPARATOR>semi" + TAIL + "<SEPARATOR>", 200,
         "semi", true},
        {"status 300", "9.9\n^^top.css^^\n;;index.htm;;\n<SEPARATOR>x<SEPARATOR>", 300, nullptr,
         true},
        {"status 500", "9.9\n^^top.css^^\n;;index.htm;;\n<SEPARATOR>x<SEPARATOR>", 500, nullptr,
         false},
    };
    FirstRun(0);
    PromotionSite::Write(web.site + "/design/top.css", "new design");
    for (const auto& c : cases)
    {
        const std::string before = Page("index.htm");
        store->networkAnswered = false;
        Serve(c.reply, c.status);
        EXPECT_FALSE(Update()) << c.name;
        EXPECT_EQ(Page("top.css"), "old design") << c.name;
        EXPECT_EQ(PromotionSite::Read(web.documents + "/html/version.txt"), "1.2") << c.name;
        EXPECT_EQ(Page("index.htm"), c.index != nullptr ? c.index + TAIL : before) << c.name;
        EXPECT_EQ(store->networkAnswered, c.answered) << c.name;
    }
}

TEST_F(ZnpCatalogueStoreTest, ALanguageWithoutItsDownloadedGamesRunsTheFirstCopyAgain)
{
    FirstRun(0);
    Serve(";;index.htm;;\n##AAA##\n??\n<SEPARATOR>x<SEPARATOR>");
    (void)Update();
    store->getDefaultDocumentsPath(0);
    EXPECT_FALSE(store->runningFirstTime());
    PromotionSite::Write(web.bundleHtml + "/response_FR.txt",
                         ";;index.htm;;\n<SEPARATOR>fr" + TAIL + "<SEPARATOR>");
    FirstRun(1);
    EXPECT_TRUE(store->runningFirstTime());
    EXPECT_EQ(Page("index.htm"), "fr" + TAIL);
}

TEST_F(ZnpCatalogueStoreTest, NamesTheServerGivesStayPlainNamesInsideThePageFolder)
{
    FirstRun(0);
    Serve(
        "3\n^^../../escaped.css^^\n;;../outside.htm;;ok.htm;;\n##../../x##\n??\n"
        "<SEPARATOR>a<SEPARATOR>b<SEPARATOR>");
    PromotionSite::Write(web.site + "/design/escaped.css", "bad");
    (void)Update();
    EXPECT_FALSE(std::filesystem::exists(web.documents + "/escaped.css"));
    EXPECT_FALSE(std::filesystem::exists(web.folder.path + "/escaped.css"));
    EXPECT_FALSE(std::filesystem::exists(web.documents + "/html/outside.htm"));
    EXPECT_EQ(Page("ok.htm"), "b");
    EXPECT_FALSE(std::filesystem::exists(web.documents + "/html/x"));
}

}  // namespace
