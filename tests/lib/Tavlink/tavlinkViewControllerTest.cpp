#include "Tavlink/tavlinkViewController.h"

#include "Tavlink/TavlinkPaths.h"
#include "Tavlink/TavlinkStateTAVLINK.h"
#include "lib/ferrix/io/IoTestSupport.h"
#include "platform/FrameClock.h"
#include "support/FakeSocialNetwork.h"
#include "support/ScriptedWebView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace
{

using platform::NavigationType;

constexpr char HOST[] = "http://127.0.0.1:8123";

class ViewClock : public platform::IMonotonicClock
{
public:
    [[nodiscard]] std::uint64_t nowUs() const override { return now; }
    void sleepUs(std::uint64_t durationUs) override { now += durationUs; }
    std::uint64_t now = 1'000'000;
};

class tavlinkViewControllerTest : public testing::Test
{
protected:
    tavlinkViewControllerTest()
    {
        std::filesystem::create_directories(folder.path + "/documents");
        InitMacPathForTavlink((folder.path + "/bundle").c_str(),
                              (folder.path + "/documents").c_str());
        factory.site["/tavlink/"] = {"Home", {{"sButton", "close-window"}}};
        factory.site["/tavlink/messages/"] = {"Inbox", {}};
        for (const char* name : {"a", "b", "c", "d"})
        {
            factory.site[std::string("/tavlink/") + name] = {std::string("Page ") + name, {}};
        }
        setup.webHost = HOST;
        setup.webViews = &factory;
        setup.clock = &clock;
        setup.autoStartGame = [this](const std::string& user) { started += user + "\n"; };
    }
    ~tavlinkViewControllerTest() override { InitMacPathForTavlink(nullptr, nullptr); }

    /// Opens the portal and runs its first page.
    void Open(tavlinkViewController& portal, const char* token = nullptr)
    {
        portal.startTAVLINK(0, token);
        portal.Update();
    }
    /// The top page follows url (a tap on a link, unless said otherwise) and the portal runs.
    void Follow(tavlinkViewController& portal, const std::string& url,
                NavigationType type = NavigationType::Link, bool gesture = true)
    {
        static_cast<ScriptedWebView*>(portal.page(portal.pageCount() - 1))
            ->Navigate(url, type, gesture);
        portal.Update();
    }
    std::string Stored()
    {
        char user[16] = {};
        char password[16] = {};
        if (!TavlinkStateTAVLINK::ReadUserInfo(user, sizeof(user), password, sizeof(password)))
        {
            return "none";
        }
        return std::string(user) + "/" + password;
    }

    /// The top page as the scripted site's view.
    static ScriptedWebView& Top(tavlinkViewController& portal)
    {
        return *static_cast<ScriptedWebView*>(portal.page(portal.pageCount() - 1));
    }
    /// Lets the social network and the portal answer until neither has anything left.
    void Settle(tavlinkViewController& portal)
    {
        for (int round = 0; round < 10; ++round)
        {
            network.Deliver();
            portal.Update();
        }
    }

    testing_support::TempDir folder;
    FakeSocialNetwork network;
    ScriptedWebViewFactory factory;
    ViewClock clock;
    TavlinkPortalSetup setup;
    std::string started;
};

TEST_F(tavlinkViewControllerTest, TheFirstStartShowsTheHomePageWithAnEmptyLoginAndMasksThePassword)
{
    struct Case
    {
        bool stored;
        const char* user;
        const char* password;
        const char* expected;
    };
    const Case cases[] = {
        {false, "", "", "&username=&pass=&remember_me=0"},
        // A stored password means automatic login even without a user name.
        {true, "", "s3cret", "&username=&pass=s3cret&remember_me=1"},
        {true, "bob", "", "&username=bob&pass=&remember_me=0"},
    };
    for (const Case& c : cases)
    {
        std::filesystem::remove(folder.path + "/documents/profile.sav");
        if (c.stored)
        {
            ASSERT_TRUE(TavlinkStateTAVLINK::SaveUserInfo(c.password[0] != 0, c.user, c.password));
        }
        tavlinkViewController portal(setup);
        testing::internal::CaptureStderr();
        Open(portal, "tok");
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(portal.isInTavlink());
        ASSERT_EQ(portal.pageCount(), 1u);
        const std::string address = portal.page(0)->currentUrl();
        EXPECT_EQ(address.rfind(std::string(HOST) + "/tavlink/?from=TEST&ver=1.0.0&lg=EN", 0), 0u)
            << address;
        EXPECT_NE(address.find(std::string("&device_token=tok") + c.expected), std::string::npos)
            << address;
        EXPECT_NE(address.find("&gamecenter=0"), std::string::npos);
        EXPECT_NE(log.find("pass=***"), std::string::npos) << log;
        if (c.password[0] != 0)
        {
            EXPECT_EQ(log.find(c.password), std::string::npos) << log;
        }
        EXPECT_EQ(portal.chrome().title, "Home");
        EXPECT_EQ(portal.chrome().headerButtons,
                  (std::set<PortalControl>{PortalControl::Close, PortalControl::Info}));
    }
}

TEST_F(tavlinkViewControllerTest, ValuesArePercentEncodedSoTheyCannotAddParameters)
{
    tavlinkViewController portal(setup);
    Open(portal, "a&pass=x USER_NAME");
    const std::string address = portal.page(0)->currentUrl();
    EXPECT_NE(address.find("&device_token=a%26pass%3Dx%20USER_NAME&username=&pass=&"),
              std::string::npos)
        << address;
}

TEST_F(tavlinkViewControllerTest, TheTransitionValueCountsOnlyWhenItEndsTheAddress)
{
    struct Case
    {
        const char* query;
        int animation;
    };
    const Case cases[] = {
        {"", 1},
        {"?transition=no_transition", 0},
        {"?transition=no_transition&x=1", 1},
        {"?TRANSITION=NO_TRANSITION", 0},
        {"?transition=transition_left", 2},
        {"?bNoBackground", 0},
    };
    for (const Case& c : cases)
    {
        tavlinkViewController portal(setup);
        Open(portal);
        Follow(portal, std::string(HOST) + "/tavlink/a" + c.query);
        ASSERT_EQ(portal.pageCount(), 2u) << c.query;
        EXPECT_EQ(portal.chrome().lastAnimation, c.animation) << c.query;
        EXPECT_EQ(portal.nTransition(), 1) << c.query;
    }
}

TEST_F(tavlinkViewControllerTest, IDeleteDropsThatManyPagesBelowTheNewOneWithTheirTitles)
{
    struct Case
    {
        const char* value;
        std::vector<std::string> titles;
        const char* backLabel;
    };
    const Case cases[] = {
        {"2", {"Home"}, "Home"},
        {"x", {"Home", "Page a", "Page b"}, "Page b"},
        {"9", {}, ""},
    };
    for (const Case& c : cases)
    {
        tavlinkViewController portal(setup);
        Open(portal);
        Follow(portal, std::string(HOST) + "/tavlink/a");
        Follow(portal, std::string(HOST) + "/tavlink/b");
        Follow(portal, std::string(HOST) + "/tavlink/c?iDelete=" + c.value);
        EXPECT_EQ(portal.webPagesTitles(), c.titles) << c.value;
        EXPECT_EQ(portal.pageCount(), c.titles.size() + 1) << c.value;
        EXPECT_EQ(portal.page(portal.pageCount() - 1)->currentUrl(),
                  std::string(HOST) + "/tavlink/c?iDelete=" + c.value);
        EXPECT_EQ(portal.chrome().title, "Page c");
        EXPECT_EQ(portal.chrome().backVisible, !c.titles.empty()) << c.value;
        if (!c.titles.empty())
        {
            EXPECT_EQ(portal.chrome().backLabel, c.backLabel) << c.value;
        }
        EXPECT_EQ(portal.nPagesToRemove(), 0);
    }
}

TEST_F(tavlinkViewControllerTest, BackUncoversThePageBelowWithItsTitleAndButton)
{
    factory.site["/tavlink/a"].variables["sButton"] = "add-friend";
    tavlinkViewController portal(setup);
    Open(portal);
    Follow(portal, std::string(HOST) + "/tavlink/a");
    Follow(portal, std::string(HOST) + "/tavlink/b");
    portal.goBack();
    EXPECT_EQ(portal.pageCount(), 2u);
    EXPECT_EQ(portal.chrome().title, "Page a");
    EXPECT_EQ(portal.chrome().backLabel, "Home");
    EXPECT_EQ(portal.chrome().lastAnimation, 2);
    EXPECT_EQ(portal.chrome().headerButtons, std::set<PortalControl>{PortalControl::AddFriends});
    portal.goBack();
    portal.goBack();
    EXPECT_EQ(portal.pageCount(), 1u);
    EXPECT_FALSE(portal.chrome().backVisible);
}

TEST_F(tavlinkViewControllerTest, ATabOpensItsPageAloneAndTheCurrentTabReloadsWithoutRedrawing)
{
    tavlinkViewController portal(setup);
    Open(portal);
    Follow(portal, std::string(HOST) + "/tavlink/a");
    portal.footerActionMethod(PortalControl::Inbox);
    portal.Update();
    ASSERT_EQ(portal.pageCount(), 1u);
    EXPECT_EQ(portal.page(0)->currentUrl().rfind(std::string(HOST) + "/tavlink/messages/?", 0), 0u);
    EXPECT_EQ(portal.nCurrentPage(), 1);
    EXPECT_EQ(portal.chrome().highlightedTab, 1);
    EXPECT_FALSE(portal.chrome().tabs[0].captionWhite);
    EXPECT_TRUE(portal.chrome().tabs[1].captionWhite);
    EXPECT_TRUE(portal.chrome().tabs[1].plateHidden);
    EXPECT_FALSE(portal.chrome().tabs[0].plateHidden);
    EXPECT_EQ(portal.chrome().lastAnimation, 0);
    EXPECT_FALSE(portal.chrome().backVisible);

    const platform::WebView* first = portal.page(0);
    const PortalChrome before = portal.chrome();
    portal.footerActionMethod(PortalControl::Inbox);
    portal.Update();
    ASSERT_EQ(portal.pageCount(), 1u);
    EXPECT_NE(portal.page(0), first);
    EXPECT_EQ(portal.chrome().tabs[1].captionWhite, before.tabs[1].captionWhite);
    EXPECT_EQ(portal.chrome().highlightedTab, 1);

    portal.footerActionMethod(PortalControl::Close);
    EXPECT_FALSE(portal.isInTavlink());
    EXPECT_EQ(portal.pageCount(), 0u);
}

TEST_F(tavlinkViewControllerTest, TheLoginIsStoredOnlyForThePlayersOwnActionOnThePortalHost)
{
    factory.site["/tavlink/login-done"] = {
        "Welcome", {{"strPassword", "pw"}, {"strUserName", "ann"}, {"blnRememberMe", "1"}}};
    struct Case
    {
        const char* url;
        NavigationType type;
        bool gesture;
        const char* stored;
    };
    const std::string here = std::string(HOST) + "/tavlink/login-done";
    const Case cases[] = {
        {here.c_str(), NavigationType::Link, true, "ann/pw"},
        {here.c_str(), NavigationType::Form, true, "ann/pw"},
        {here.c_str(), NavigationType::Script, false, "none"},
        {here.c_str(), NavigationType::Form, false, "none"},
        {"http://127.0.0.2:8123/tavlink/login-done", NavigationType::Form, true, "none"},
    };
    for (const Case& c : cases)
    {
        std::filesystem::remove(folder.path + "/documents/profile.sav");
        tavlinkViewController portal(setup);
        Open(portal);
        Follow(portal, c.url, c.type, c.gesture);
        EXPECT_EQ(Stored(), c.stored) << c.url << " " << static_cast<int>(c.type);
    }
}

TEST_F(tavlinkViewControllerTest, ATappedLogoutLinkStoresTheLoginWithoutAutomaticLoginAndOpensIt)
{
    factory.site["/tavlink/logout"] = {"Logged out", {}};
    struct Case
    {
        NavigationType type;
        bool gesture;
        const char* stored;
        std::size_t pages;
    };
    const Case cases[] = {
        {NavigationType::Link, true, "ann/", 2},
        {NavigationType::Script, false, "ann/pw", 1},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(TavlinkStateTAVLINK::SaveUserInfo(true, "ann", "pw"));
        tavlinkViewController portal(setup);
        Open(portal);
        Follow(portal, std::string(HOST) + "/tavlink/logout", c.type, c.gesture);
        EXPECT_EQ(Stored(), c.stored) << static_cast<int>(c.type);
        EXPECT_EQ(portal.pageCount(), c.pages);
        EXPECT_EQ(portal.chrome().title, "Logged out");
    }
}

TEST_F(tavlinkViewControllerTest, CommandAddressesAreNeverLoaded)
{
    tavlinkViewController portal(setup);
    Open(portal);
    for (const char* path :
         {"/tavlink/account/signal-upload", "/tavlink/account/signal-download",
          "/tavlink/account/facebook-login", "/tavlink/friends/signal-facebook-search",
          "/tavlink/account/signal-choose-photo", "/TAVLINK/ACCOUNT/SIGNAL-UPLOAD"})
    {
        for (const bool gesture : {true, false})
        {
            Follow(portal, std::string(HOST) + path, NavigationType::Link, gesture);
            EXPECT_EQ(portal.pageCount(), 1u) << path;
            EXPECT_EQ(static_cast<ScriptedWebView*>(portal.page(0))->loaded.size(), 1u) << path;
        }
    }
}

TEST_F(tavlinkViewControllerTest, PageVariablesSetTheBadgesAndAnInvitationStartsAGame)
{
    factory.site["/tavlink/a"].variables = {{"iInboxMessages", "3"},
                                            {"iFriendsMessages", "12"},
                                            {"iGamesMessages", "x"},
                                            {"bHasSentInvitation", "1"},
                                            {"sUserName", "zed"}};
    tavlinkViewController portal(setup);
    Open(portal);
    // Without the interaction sheet the invitation changes nothing.
    Follow(portal, std::string(HOST) + "/tavlink/a");
    EXPECT_TRUE(portal.isInTavlink());
    EXPECT_EQ(portal.chrome().inboxBadge.imageName(), "badge1.png");
    EXPECT_EQ(portal.chrome().friendsBadge.imageName(), "badge2_blue.png");
    EXPECT_EQ(portal.chrome().gamesBadge.imageName(), "");
    EXPECT_EQ(started, "");

    portal.friendInteract();
    Follow(portal, std::string(HOST) + "/tavlink/a", NavigationType::Script, false);
    EXPECT_TRUE(portal.isInTavlink());
    Follow(portal, std::string(HOST) + "/tavlink/a");
    EXPECT_FALSE(portal.isInTavlink());
    EXPECT_EQ(started, "zed\n");
}

TEST_F(tavlinkViewControllerTest, NoPageWithinTheConnectionTimeClosesThePortalWithAnAlert)
{
    factory.held.push_back("/tavlink/");
    tavlinkViewController portal(setup);
    Open(portal);
    clock.now += tavlinkViewController::ACTIVITY_DELAY_US;
    portal.Update();
    EXPECT_TRUE(portal.chrome().spinnerShown);
    clock.now += tavlinkViewController::CONNECTION_CHECK_US;
    portal.Update();
    EXPECT_FALSE(portal.isInTavlink());
    ASSERT_EQ(portal.alerts().size(), 1u);
    EXPECT_EQ(portal.alerts().front().button, "OK");
    EXPECT_NE(portal.alerts().front().message.find("No internet connection"), std::string::npos);
}

TEST_F(tavlinkViewControllerTest, ALaterPageThatHangsShowsTheAlertOnceWithoutClosing)
{
    factory.held.push_back("/tavlink/b");
    tavlinkViewController portal(setup);
    Open(portal);
    Follow(portal, std::string(HOST) + "/tavlink/b");
    for (int check = 0; check < 3; ++check)
    {
        clock.now += tavlinkViewController::CONNECTION_CHECK_US;
        portal.Update();
    }
    EXPECT_TRUE(portal.isInTavlink());
    EXPECT_EQ(portal.alerts().size(), 1u);
    portal.AnswerAlert();
    portal.Update();
    ASSERT_EQ(portal.pageCount(), 1u);
    EXPECT_EQ(portal.page(0)->currentUrl(), std::string(HOST) + "/tavlink/account/syncronize");
}

TEST_F(tavlinkViewControllerTest, TheSocialStateReloadsTheTopPageAndShowsItsAlerts)
{
    tavlinkViewController portal(setup);
    Open(portal);
    Follow(portal, std::string(HOST) + "/tavlink/a");
    TavlinkPortal& asked = portal;
    asked.reloadPage();
    portal.Update();
    const auto& loaded = static_cast<ScriptedWebView*>(portal.page(1))->loaded;
    EXPECT_EQ(loaded, (std::vector<std::string>{std::string(HOST) + "/tavlink/a",
                                                std::string(HOST) + "/tavlink/a"}));
    EXPECT_EQ(portal.pageCount(), 2u);
    asked.startAlert("Download done");
    ASSERT_EQ(portal.alerts().size(), 1u);
    EXPECT_EQ(portal.alerts().front().message, "Download done");
    portal.AnswerAlert();
    EXPECT_EQ(portal.pageCount(), 2u);
}

TEST_F(tavlinkViewControllerTest, WithoutABrowserThePortalStaysClosed)
{
    setup.webViews = nullptr;
    tavlinkViewController closed(setup);
    closed.startTAVLINK(0, nullptr);
    EXPECT_FALSE(closed.isInTavlink());

    setup.webViews = &factory;
    factory.refuse = true;
    tavlinkViewController refused(setup);
    refused.startTAVLINK(0, nullptr);
    EXPECT_FALSE(refused.isInTavlink());
}

TEST_F(tavlinkViewControllerTest, ReopeningBuildsANewChromeInTheNewLanguage)
{
    tavlinkViewController portal(setup);
    Open(portal);
    Follow(portal, std::string(HOST) + "/tavlink/a");
    portal.footerActionMethod(PortalControl::Inbox);
    portal.quitTAVLINK();
    portal.startTAVLINK(1, nullptr);
    portal.Update();
    EXPECT_EQ(portal.pageCount(), 1u);
    EXPECT_EQ(portal.nCurrentPage(), 0);
    EXPECT_EQ(portal.chrome().tabs[0].caption, "Accueil");
    EXPECT_EQ(portal.chrome().tabs[1].caption, "Messagerie");
    EXPECT_NE(portal.page(0)->currentUrl().find("&lg=FR&"), std::string::npos);
}

// ---- The native views' hand-offs ----

class tavlinkViewControllerHandOffTest : public tavlinkViewControllerTest
{
protected:
    tavlinkViewControllerHandOffTest()
    {
        setup.socialNetwork = &network;
        setup.socialNetworkCredentials = {"0123456789abcdef0123456789abcdef",
                                          "fedcba9876543210fedcba9876543210"};
        factory.site["/tavlink/friends/search-friends"] = {
            "Found", {{"iIdsNo", "1"}, {"aNotFoundIds[0]", "8"}}};
        factory.site["/tavlink/user"] = {"Zed",
                                         {{"sButton", "interact-friend"},
                                          {"iUserId", "5"},
                                          {"sUserName", "zed"},
                                          {"bIsFriend", "1"},
                                          {"bShowEvaluate", "1"}}};
    }
};

TEST_F(tavlinkViewControllerHandOffTest, AFriendSearchPostsTheIdsOfTheFriendsInTheTopPage)
{
    struct Case
    {
        std::vector<FakeSocialNetwork::Friend> friends;
        const char* body;
    };
    const Case cases[] = {
        {{}, ""},
        {{{"7", "adam", ""}}, "&id[]=7"},
        {{{"7", "adam", ""}, {"8", "Bob", ""}}, "&id[]=7&id[]=8"},
    };
    for (const Case& c : cases)
    {
        network = FakeSocialNetwork();
        network.storedSession = true;
        network.friends = c.friends;
        tavlinkViewController portal(setup);
        Open(portal);
        portal.getFacebookFriends();
        Settle(portal);
        ScriptedWebView& top = Top(portal);
        ASSERT_EQ(top.posted.size(), 1u);
        EXPECT_EQ(top.posted[0], c.body);
        EXPECT_EQ(top.loaded.back(), std::string(HOST) + "/tavlink/friends/search-friends");
        EXPECT_EQ(portal.chrome().title, "Found");
        EXPECT_EQ(std::count(network.calls.begin(), network.calls.end(), "login dialog"), 0);
    }
}

TEST_F(tavlinkViewControllerHandOffTest, TheFriendsListShowsTheFriendsTheServiceDidNotFind)
{
    network.storedSession = true;
    network.friends = {{"7", "adam", ""}, {"8", "Bob", "http://127.0.0.1/bob.png"}};
    tavlinkViewController portal(setup);
    Open(portal);
    portal.getFacebookFriends();
    Settle(portal);
    ASSERT_EQ(portal.chrome().headerButtons.count(PortalControl::FacebookFriends), 1u);
    portal.openLink(PortalControl::FacebookFriends);
    FaceBookFriendsTableViewController* table = portal.facebookFriendsTable();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->shown());
    ASSERT_EQ(table->listOfItems().size(), 1u);
    EXPECT_EQ(table->listOfItems()[0].name, "Bob");
    EXPECT_EQ(table->cellForRow(1, 0).picture.width, 40);
}

TEST_F(tavlinkViewControllerHandOffTest, ALoginOpensTheLoginPageWithUnderscoresForSpaces)
{
    network.userName = "Ann Marie Lee";
    factory.site["/tavlink/a"].variables = {{"strFacebookLoginStatus", ""}};
    tavlinkViewController portal(setup);
    Open(portal);
    Follow(portal, std::string(HOST) + "/tavlink/a");
    // The page's command runs once the page has been answered.
    Follow(portal, std::string(HOST) + "/tavlink/account/facebook-login");
    Settle(portal);
    EXPECT_EQ(std::count(network.calls.begin(), network.calls.end(), "login dialog"), 1);
    EXPECT_EQ(Top(portal).loaded.back(),
              std::string(HOST) + "/tavlink/account/facebook-login/id/42/name/Ann_Marie_Lee");
    EXPECT_EQ(portal.pageCount(), 2u);
    EXPECT_FALSE(portal.facebookSessionViewController()->viewShown());
}

TEST_F(tavlinkViewControllerHandOffTest,
       LoggingOutWithoutASessionOpensTheLogoutPageOverThePageBelow)
{
    tavlinkViewController portal(setup);
    Open(portal);
    Follow(portal, std::string(HOST) + "/tavlink/a");
    ASSERT_EQ(portal.pageCount(), 2u);
    portal.facebookLogin(false);
    Settle(portal);
    EXPECT_EQ(network.calls, std::vector<std::string>({"resume"}));
    // The logout page took the place of page a once it had loaded.
    ASSERT_EQ(portal.pageCount(), 2u);
    EXPECT_EQ(portal.page(1)->currentUrl(),
              std::string(HOST) + "/tavlink/account/facebook-logout/after=yes");
    EXPECT_EQ(portal.webPagesTitles().size(), 1u);
}

TEST_F(tavlinkViewControllerHandOffTest, TheInteractionButtonOpensTheSheetOfThePagesUser)
{
    tavlinkViewController portal(setup);
    Open(portal);
    Follow(portal, std::string(HOST) + "/tavlink/user");
    ASSERT_EQ(portal.chrome().headerButtons.count(PortalControl::Interact), 1u);
    portal.openLink(PortalControl::Interact);
    InteractViewController* sheet = portal.interactViewController();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->actionSheet());
    EXPECT_EQ(sheet->actionSheet()->buttons.size(), 6u);

    // Invite to play opens the invitation page over the user's page.
    sheet->actionSheetClickedButtonAtIndex(0);
    portal.Update();
    EXPECT_EQ(portal.pageCount(), 3u);
    EXPECT_EQ(Top(portal).loaded.back(),
              std::string(HOST) + "/tavlink/challenges/create-challenge?challenged_user_id=5");

    // Send message opens the message composer for this user only.
    portal.goBack();
    portal.openLink(PortalControl::Interact);
    sheet->actionSheetClickedButtonAtIndex(1);
    SendSmsViewController* composer = portal.sendSmsViewController();
    ASSERT_NE(composer, nullptr);
    EXPECT_TRUE(composer->isOpen());
    EXPECT_FALSE(composer->allowAddRecipients());
    EXPECT_EQ(composer->recipientsNamesArray(), std::vector<std::string>({"zed"}));
    EXPECT_EQ(composer->recipientsUsersIdArray(), std::vector<std::string>({"5"}));
    ASSERT_EQ(composer->bubbles().bubbles().size(), 1u);
    EXPECT_EQ(composer->bubbles().bubbles()[0].text, "zed");
}

TEST_F(tavlinkViewControllerHandOffTest, AClosedPortalReleasesEveryWebViewAndItsBrowser)
{
    tavlinkViewController portal(setup);
    Open(portal);
    portal.sendNewMessageToFriend("5", "zed");
    portal.Update();
    const std::size_t open = factory.views.size();
    ASSERT_GE(open, 2u) << "the page and the hidden page";
    EXPECT_FALSE(portal.ReleaseWebViews());
    EXPECT_EQ(factory.views.size(), open);

    portal.quitTAVLINK();
    EXPECT_TRUE(portal.ReleaseWebViews());
    EXPECT_TRUE(factory.views.empty());
    EXPECT_EQ(portal.sendSmsViewController(), nullptr);
    // Without a browser the portal does not open; with one given again it does.
    Open(portal);
    EXPECT_FALSE(portal.isInTavlink());
    portal.SetWebViewFactory(&factory);
    Open(portal);
    EXPECT_TRUE(portal.isInTavlink());
}

TEST_F(tavlinkViewControllerHandOffTest, WithoutASocialNetworkItsViewsSaySoAndClose)
{
    setup.socialNetwork = nullptr;
    tavlinkViewController portal(setup);
    Open(portal);
    portal.getFacebookFriends();
    Settle(portal);
    ASSERT_EQ(portal.alerts().size(), 1u);
    EXPECT_EQ(portal.alerts().front().message,
              "The social network is not available on this computer.");
    EXPECT_FALSE(portal.facebookSessionViewController()->viewShown());
    EXPECT_EQ(Top(portal).posted.size(), 0u);
}

TEST_F(tavlinkViewControllerHandOffTest, TheMailSearchPostsTheFirstAddressOfEachPerson)
{
    setup.addressBook = {{"Ann", "Lee", {"ann+1@x.org", "ann@y.org"}, {}},
                         {"Bo", "", {}, {"555"}},
                         {"Cy", "", {"cy@z.org"}, {}}};
    tavlinkViewController portal(setup);
    Open(portal);
    Follow(portal, std::string(HOST) + "/tavlink/friends/signal-email-search");
    ASSERT_EQ(Top(portal).posted.size(), 1u);
    EXPECT_EQ(Top(portal).posted[0], "&mail[]=ann%2B1%40x.org&mail[]=cy%40z.org");
    // Not from a page's own script.
    Follow(portal, std::string(HOST) + "/tavlink/friends/signal-email-search", NavigationType::Link,
           false);
    EXPECT_EQ(Top(portal).posted.size(), 1u);
}

TEST_F(tavlinkViewControllerHandOffTest, AnAvatarUploadTakesTheEditButtonAwayUntilItEnds)
{
    const std::vector<std::uint8_t> png =
        ChooseAvatarViewController::UIImageToPNGBuffer({2, 2, std::vector<std::uint8_t>(16, 90)});
    setup.photoLibraryFolder = folder.path;
    std::ofstream(folder.path + "/photo.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    factory.site["/tavlink/edit"] = {"Account", {{"sButton", "edit-account"}}};
    // The social state reloads the page once the avatar is up; a refused upload only ends.
    for (const bool refused : {false, true})
    {
        tavlinkViewController portal(setup);
        Open(portal);
        Follow(portal, std::string(HOST) + "/tavlink/edit");
        ASSERT_EQ(portal.chrome().headerButtons.count(PortalControl::Edit), 1u);
        Follow(portal, std::string(HOST) + "/tavlink/account/signal-choose-photo");
        ASSERT_NE(portal.avatarViewController(), nullptr);
        portal.avatarViewController()->choosePicture(0);

        EXPECT_TRUE(portal.uploadingPhoto());
        EXPECT_EQ(portal.chrome().headerButtons.count(PortalControl::Edit), 0u);
        EXPECT_EQ(portal.chrome().editLabel, "");
        clock.now += tavlinkViewController::ACTIVITY_DELAY_US;
        portal.Update();
        EXPECT_TRUE(portal.chrome().spinnerShown);

        const std::size_t loads = Top(portal).loaded.size();
        if (refused)
        {
            portal.endUploadingPhoto();
        }
        else
        {
            portal.reloadPage();
        }
        portal.Update();
        EXPECT_EQ(Top(portal).loaded.size(), loads + (refused ? 0 : 1)) << refused;
        EXPECT_FALSE(portal.uploadingPhoto());
        EXPECT_FALSE(portal.chrome().spinnerShown);
        EXPECT_EQ(portal.chrome().headerButtons.count(PortalControl::Edit), 1u);
        EXPECT_EQ(portal.chrome().editLabel, "Edit");
    }
}

}  // namespace
