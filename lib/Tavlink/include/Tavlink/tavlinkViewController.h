#pragma once

#include "Orbnet/OrbnetSettings.h"
#include "Tavlink/BadgeNumber.h"
#include "Tavlink/ChooseAvatarViewController.h"
#include "Tavlink/ComposerHost.h"
#include "Tavlink/FaceBookFriendsTableViewController.h"
#include "Tavlink/FaceBookSessionViewController.h"
#include "Tavlink/InteractViewController.h"
#include "Tavlink/SendMailViewController.h"
#include "Tavlink/SendSmsViewController.h"
#include "Tavlink/TavlinkAddress.h"
#include "Tavlink/TavlinkBackgroundWork.h"
#include "Tavlink/TavlinkMainThreadQueue.h"
#include "Tavlink/TavlinkPortal.h"
#include "Tavlink/TavlinkTimer.h"
#include "Tavlink/TrophyUnlockPopup.h"
#include "platform/WebView.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class GameCenterRegistration;
class TavlinkStateTAVLINK;

namespace platform
{
class IGameKit;
class IMonotonicClock;
}  // namespace platform

/// The portal's native controls: the close button, the four footer tabs (in tab order) and the
/// header buttons.
enum class PortalControl
{
    Close,
    Home,
    Inbox,
    Friends,
    Games,
    Edit,
    AddFriends,
    NewMessage,
    Info,
    Interact,
    Recommend,
    FacebookFriends,
};

/// An alert the portal shows; answered with AnswerAlert.
struct PortalAlert
{
    std::string message;
    std::string button;
    /// Answering opens the synchronisation page.
    bool opensSync = false;
};

/// One footer tab as drawn.
struct PortalTab
{
    std::string caption;
    /// The caption is white (the current tab), else light blue.
    bool captionWhite = false;
    /// The tab's grey plate is hidden (the current tab).
    bool plateHidden = false;
    /// The tab takes touches (all but the pressed control during a press).
    bool enabled = true;
};

/// The chrome around the pages, as the player sees it.
struct PortalChrome
{
    std::string title;
    bool backVisible = false;
    bool backEnabled = false;
    std::string backLabel;
    /// Header buttons on screen (the close button among them).
    std::set<PortalControl> headerButtons;
    /// The caption of the Edit button; "" when not shown.
    std::string editLabel;
    std::array<PortalTab, 4> tabs;
    /// The tab the highlight sits behind.
    int highlightedTab = 0;
    BadgeNumber inboxBadge;
    BadgeNumber friendsBadge;
    BadgeNumber gamesBadge;
    /// The loading backdrop covers the page area.
    bool blankShown = false;
    bool spinnerShown = false;
    /// The direction of the last page animation (1 right, 2 left, 3 top, 4 bottom; 0 none).
    int lastAnimation = 0;
};

/// A button of the leaderboard and achievements views: its frame and its two images.
struct PortalButton
{
    PortalRect frame;
    std::string image;
    std::string highlightedImage;
};

/// The leaderboard or achievements view as drawn, in points.
struct PortalScoresView
{
    PortalRect root;
    std::string background = "leaderboards_background.png";
    /// The frame of the scores page (the web view).
    PortalRect page;
    PortalButton back;
    /// Only while Game Center is usable.
    std::optional<PortalButton> gameCenter;
    PortalRect spinner;
    bool spinnerShown = false;
};

/// What the portal works with; pointers are not owned and must outlive the portal.
struct TavlinkPortalSetup
{
    /// The social service's web host, "http://127.0.0.1:port" (no trailing '/').
    std::string webHost;
    /// Device values of the page addresses.
    std::string country;
    std::string device;
    std::string firmware;
    std::string udid;
    /// Game Center; null where there is none.
    platform::IGameKit* gameKit = nullptr;
    /// The social client's clock and configuration host, for the social state the portal makes
    /// when there is none and for the Game Center registration.
    OrbnetSettings client;
    /// Makes the pages; null: the portal cannot open.
    platform::WebViewFactory* webViews = nullptr;
    /// The frame loop's clock for the portal's timers.
    platform::IMonotonicClock* clock = nullptr;
    /// The social library's state; null: the portal makes one when it first needs it.
    TavlinkStateTAVLINK* state = nullptr;
    /// The avatar chooser's picture folder ("" none: the chooser never opens) and camera.
    std::string photoLibraryFolder;
    bool hasCamera = false;
    /// Starts a game with an invited user (the game's autoStartGame with mode 1).
    std::function<void(const std::string&)> autoStartGame;
    /// The social network's client (not owned; null: there is none) and the application's key
    /// and secret from the game's configuration.
    SocialNetworkClient* socialNetwork = nullptr;
    SocialNetworkCredentials socialNetworkCredentials;
    /// The address book the mail composer and the friend search read, sorted by name.
    std::vector<AddressBookPerson> addressBook;
    /// The desktop's mail program ("" none).
    std::string mailProgram;
};

/// The social portal: the service's pages in a stack of web views under a native header and a
/// four-tab footer; it intercepts the command addresses pages navigate to, reads the variables
/// pages publish, and runs the connection timers and alerts. The game opens it with
/// startTAVLINK and polls isInTavlink; Update runs its timers and page events once a frame
/// (the game's own update is suspended meanwhile). The game keeps one for its whole run. Main
/// thread only.
class tavlinkViewController : public TavlinkPortal,
                              private platform::WebViewDelegate,
                              private InteractPortal,
                              private ComposerHost,
                              private FacebookPortal
{
public:
    static constexpr int PAGE_WIDTH_PT = 320;
    static constexpr int PAGE_HEIGHT_PT = 374;
    /// The connection checks' period and the activity spinner's delay, in microseconds.
    static constexpr std::uint64_t CONNECTION_CHECK_US = 25'000'000;
    static constexpr std::uint64_t ACTIVITY_DELAY_US = 500'000;

    explicit tavlinkViewController(TavlinkPortalSetup setup);
    ~tavlinkViewController();
    tavlinkViewController(const tavlinkViewController&) = delete;
    tavlinkViewController& operator=(const tavlinkViewController&) = delete;

    /// The browser the next start makes its pages with (not owned; null: the portal cannot
    /// open, the launcher has logged why).
    void SetWebViewFactory(platform::WebViewFactory* factory) { m_setup.webViews = factory; }
    /// Drops every web view the closed portal keeps between openings (its hidden page and the
    /// composers' pages) and forgets the browser, which may then end; false, with nothing
    /// dropped, while the portal, its leaderboard or achievements view is open.
    [[nodiscard]] bool ReleaseWebViews();

    // ---- Open and close ----

    /// Opens the portal at its home page in language (0-7) with deviceToken (may be null);
    /// without a web view factory, or when the first page cannot be made, it stays closed.
    void startTAVLINK(int language, const char* deviceToken);
    /// Closes the portal: every page, the chrome and the timers go.
    void quitTAVLINK();
    [[nodiscard]] bool isInTavlink() const { return m_isInTavlink; }
    /// The home tab's action (the game calls it on return to the foreground).
    void reloadHomePage();

    /// Runs the work posted to the main thread, the unlock banner, and while a view is open
    /// its due timers and the pages' events. Main thread, once a frame.
    void Update();

    // ---- Leaderboard and achievements views ----

    /// Opens the leaderboard view in language (0-7) at the service's leaderboard page; nothing
    /// while a view of the portal is open or without a web view factory.
    void startLeaderboard(int language, const char* deviceToken);
    /// Opens the achievements view at the local trophy page of the bundle.
    void startAchievements(int language, const char* deviceToken);
    void backFromLeaderboard();
    void backFromAchivements();
    /// Game Center's leaderboards or achievements over the view (the player signs in first).
    void openGC();
    void openGCAchivements();
    void leaderboardViewControllerDidFinish();
    void achievementViewControllerDidFinish();
    [[nodiscard]] bool isInLeaderboard() const { return m_isInLeaderboard; }
    [[nodiscard]] bool isInAchivements() const { return m_isInAchivements; }
    [[nodiscard]] bool isInGC() const { return m_isInGC; }
    /// The open view (null while neither is open) and its page.
    [[nodiscard]] const PortalScoresView* scoresView() const;
    [[nodiscard]] platform::WebView* scoresPage() const;
    /// Lays the views and the unlock banner out for portrait or landscape.
    void updateOrientation(bool portrait);
    /// The addresses the views open (filled in for the current language and login).
    [[nodiscard]] std::string LeaderboardAddress() const;
    [[nodiscard]] std::string AchievementsAddress() const;

    // ---- Game Center and trophies ----

    /// Whether Game Center is usable: it exists and the system version is 4.1 or later.
    [[nodiscard]] bool isGameCenterAvailableFunc() const;
    /// Records trophy index as earned in the social state (made when missing); false when it
    /// cannot be recorded.
    bool NotifyTrophy(int index);
    /// Reports an achievement at 100 percent (signing in first when needed). Always true.
    bool notifyTrophyGameCenter(const char* identifier);
    /// Reports score to the leaderboard category. Always true.
    bool sendScoreToGameCenter(std::int64_t score, const std::string& category);
    /// Signs the Game Center player in.
    void loginGameCenter();
    /// Registers the signed-in Game Center player with the social service; the reply's login is
    /// stored on a later frame. Nothing (logged) without a player, a key or a service host.
    void processLogin(const char* deviceToken);
    /// Whether a registration is on its way.
    [[nodiscard]] bool IsRegistering() const;
    /// The social state (the setup's, or the one the portal made; null before either).
    [[nodiscard]] TavlinkStateTAVLINK* socialState() const;
    /// The social state, made first when there is none (with this portal and its main-thread
    /// queue as its portal and queue); its loop is not started.
    TavlinkStateTAVLINK& EnsureState();

    // ---- Trophy unlock banner ----

    /// Makes view (not owned) the banners' host; see TrophyUnlockPopup.
    void initShowUnlockMessageWithView(PopupHostView* view);
    /// Sets the language, then announces trophy.
    void showMessageTrophyUnlocked(int trophy, int language);
    /// A touch on the portal: a running banner goes away quickly.
    void touchesBegan();
    [[nodiscard]] const TrophyUnlockPopup& popup() const { return m_popup; }

    // ---- Chrome ----

    /// A press on control, as the touch ends inside it.
    void footerActionMethod(PortalControl control);
    /// The header buttons: Edit, Add and Info open their page over the current one; Interact,
    /// Recommend, New message and the social-network friends open their native view.
    void openLink(PortalControl control);
    void goBack();
    /// A touch going down on / coming up from the close button or a tab.
    void pressed(PortalControl control);
    void released();
    /// A tap of the player at (xPt, yPt) of the page on screen.
    void TapPage(int xPt, int yPt);

    [[nodiscard]] const PortalChrome& chrome() const { return m_chrome; }
    [[nodiscard]] int nCurrentPage() const { return m_nCurrentPage; }
    [[nodiscard]] int nTransition() const { return m_nTransition; }
    [[nodiscard]] int nPagesToRemove() const { return m_nPagesToRemove; }
    [[nodiscard]] bool bNoBackground() const { return m_bNoBackground; }
    [[nodiscard]] int language() const override { return m_gamelanguage; }

    // ---- Pages ----

    /// The page stack, oldest first; the last is on screen or loading.
    [[nodiscard]] std::size_t pageCount() const { return m_webViews.size(); }
    [[nodiscard]] platform::WebView* page(std::size_t index) const;
    [[nodiscard]] const std::vector<std::string>& webPagesTitles() const
    {
        return m_webPagesTitles;
    }
    /// The address of page (template filled) the portal opens for it.
    [[nodiscard]] std::string PageAddress(TavlinkPage page) const;
    /// Evaluates script on the top page ("" without one).
    [[nodiscard]] std::string EvaluateOnTop(const std::string& script);

    // ---- Requests of the social state (main thread, through its queue) ----

    /// Queues an alert with text and the OK button.
    void startAlert(const char* text) override;
    /// Reloads the top page (reloadCurrentWebView).
    void reloadPage() override;
    /// Announces trophy message in the unlock banner.
    void addMessage(int message) override;
    void setGameLanguage(int language) override;
    void startLoginGameCenter() override;

    // ---- Alerts ----

    [[nodiscard]] const std::deque<PortalAlert>& alerts() const { return m_alerts; }
    /// Presses the button of the oldest alert (nothing without one).
    void AnswerAlert();

    // ---- Stored login and avatar ----

    /// Stores the social login in the profile file (the password only with autoLogin).
    bool SaveUserInfo(bool autoLogin, const char* user, const char* password);
    /// Reads the stored login into the buffers; false (buffers untouched) when there is none.
    bool ReadUserInfo(char* user, int userSize, char* password, int passwordSize);
    /// The local file the save upload and download commands exchange with the service's store;
    /// "" (the default): none is named, an upload finds no file and a download writes nothing.
    void setSaveFileName(std::string name) { m_saveFileName = std::move(name); }
    [[nodiscard]] const std::string& saveFileName() const { return m_saveFileName; }
    [[nodiscard]] const std::string& mUsername() const { return m_mUsername; }
    [[nodiscard]] bool bAutologin() const { return m_bAutologin; }
    /// The avatar chooser (null before a page first asked for it).
    [[nodiscard]] ChooseAvatarViewController* avatarViewController() const
    {
        return m_avatarViewController.get();
    }

    // ---- Native views over the portal (tavlinkViewController_handoffs.cpp) ----

    /// The header's recommend and interaction buttons: the sheet for the top page's game or user.
    void recommendGame();
    void friendInteract();
    /// The interaction sheet (null before its first showing).
    [[nodiscard]] InteractViewController* interactViewController() const
    {
        return m_interactViewController.get();
    }
    /// Logs in to the social network (login) or out.
    void facebookLogin(bool login);
    /// Posts status as the social-network status.
    void setFaceBookStatus(const std::string& status) override;
    /// Finds the social-network friends on the service.
    void getFacebookFriends();
    /// The header's social-network friends button: the friends the service did not find.
    void viewFacebookFriends();
    /// Finds the address book's people on the service by their mail addresses.
    void sendMails();
    /// Opens the mail composer for gameId; urlFormat is the preview and send path ("%@" the id).
    void sendMail(const std::string& gameId, const std::string& urlFormat) override;
    /// Opens the message composer: empty, with text, or addressed to one user only.
    void sendNewMessage();
    void sendNewMessageWithText(const std::string& text);
    void sendNewMessageToFriend(const std::string& userId, const std::string& userName) override;
    /// POSTs the friends' ids to the friend search and loads the answer in the top page.
    void sendForSearchFacebookData(const std::vector<FaceBookUsersFields>& friends) override;
    /// Loads the social-network login page for the user in the top page.
    void gotoUrlForSaveFacebookData(const std::string& uid, const std::string& name) override;
    /// Record the social-network login with the service in the background (reply discarded).
    void sendForSaveFacebookData(const std::string& uid, const std::string& name) override;
    void sendForSaveFacebookDataFromAutoLogin(const std::string& uid,
                                              const std::string& name) override;

    /// The avatar chooser's upload of png: the Edit button and its caption go and the activity
    /// timer runs until the social state's reload of the page after the upload ends it with
    /// endUploadingPhoto, which puts them back.
    void startUploadingPhoto(std::vector<std::uint8_t> png);
    void endUploadingPhoto() override;
    [[nodiscard]] bool uploadingPhoto() const { return m_uploadingPhoto; }

    /// The views (null before their first use).
    [[nodiscard]] SendMailViewController* sendMailViewController() const
    {
        return m_sendMailViewController.get();
    }
    [[nodiscard]] SendSmsViewController* sendSmsViewController() const
    {
        return m_sendSmsViewController.get();
    }
    [[nodiscard]] FaceBookSessionViewController* facebookSessionViewController() const
    {
        return m_facebookSessionViewController.get();
    }
    [[nodiscard]] FaceBookFriendsTableViewController* facebookFriendsTable() const
    {
        return m_facebookFriendsTable.get();
    }
    /// The views' background work (tests wait for it).
    [[nodiscard]] TavlinkBackgroundWork& backgroundWork() { return m_backgroundWork; }

private:
    struct Page;
    struct GameCenterScreens;
    using Timer = TavlinkTimer;

    // WebViewDelegate
    bool shouldStartLoad(platform::WebView& view,
                         const platform::NavigationRequest& request) override;
    void didStartLoad(platform::WebView& view) override;
    void didFinishLoad(platform::WebView& view) override;
    void didFailLoad(platform::WebView& view, const std::string& reason) override;

    [[nodiscard]] std::uint64_t NowUs() const;
    void Arm(Timer& timer, std::uint64_t afterUs, bool repeating);
    [[nodiscard]] int IndexOf(const platform::WebView& view) const;
    [[nodiscard]] TavlinkLinkValues LinkValues() const;
    void BuildChrome();
    /// Opens urlAddressTavlink as a new page on top (clearStack: instead of every page).
    void gotoUrlAddress(bool clearStack);
    /// Makes a page that loads url; null (logged) when the browser cannot make one.
    std::unique_ptr<Page> MakePage(const std::string& url, bool byGesture);
    void SelectTab(int tab);
    void RemoveHeaderButtons(bool withFacebook);
    void ShowHeaderButton(const std::string& sButton);
    void ShowBackFromTitles();
    void ApplyAddressParameters(const std::string& url);
    [[nodiscard]] bool IsPortalAddress(const std::string& url) const;
    [[nodiscard]] bool IsFriendSearchPageWithIds(platform::WebView& view);
    [[nodiscard]] bool IsCommand(const std::string& url, const char* path) const;
    /// Runs the upload, download and social-network commands (fromPlayer: asked for by the
    /// player on a portal page); false when url is none of them.
    [[nodiscard]] bool RunCommand(const std::string& url, bool fromPlayer);
    void ReadPageVariables(platform::WebView& view, bool trusted);
    void OpenAvatarChooser(bool camera);
    void showHTTPErrorConnection();
    void showHTTPNotConnected();
    void ShowAlert(const char* message, bool opensSync);
    [[nodiscard]] TavlinkStateTAVLINK* State(const char* use) const;
    /// Opens the leaderboard (achievements false) or achievements view at url.
    void OpenScoresView(bool achievements, const char* deviceToken, const std::string& url);
    void CloseScoresView();
    void LayOutScoresView();
    [[nodiscard]] bool IsScoresPage(const platform::WebView& view) const;
    /// Shows Game Center's screen (achievements or leaderboards), signing the player in first.
    void OpenGameCenterScreen(bool achievements);
    void OnRegistrationReply(const std::string& reply);

    // ComposerHost and FacebookPortal
    std::unique_ptr<platform::WebView> MakeViewPage() override;
    std::string ServiceAddress(const std::string& path) const override;
    void setBrowserActivity(bool active) override;
    void RunInBackground(std::function<bool()> work, std::function<void(bool)> done) override;
    void OpenPortalAddress(const std::string& url, bool clearStack) override;
    void ShowViewAlert(const std::string& message) override;
    void openFacebookLogoutPage() override;
    // InteractPortal
    void openServicePath(const std::string& path) override;

    InteractViewController& Interaction();
    FaceBookSessionViewController& FacebookSession();
    /// The top page loads the service's path by a POST of body.
    void PostInTopPage(const std::string& path, const std::string& body);
    /// The top page loads url as the portal's own load.
    void LoadInTopPage(const std::string& url);
    void PostRecordInBackground(const std::string& path, const std::string& uid,
                                const std::string& name);
    void OpenMessageComposer(bool allowAdd);

    TavlinkPortalSetup m_setup;
    // Declared first, so the workers that post to it go before it.
    TavlinkMainThreadQueue m_mainThread;
    std::unique_ptr<TavlinkStateTAVLINK> m_ownState;
    std::unique_ptr<GameCenterRegistration> m_registration;
    std::unique_ptr<GameCenterScreens> m_gameCenterScreens;
    TrophyUnlockPopup m_popup;
    std::optional<PortalScoresView> m_scoresView;
    std::unique_ptr<platform::WebView> m_scoresPage;
    int m_gamelanguage = 0;
    std::string m_urlAddressTavlink;
    PortalChrome m_chrome;
    std::vector<std::unique_ptr<Page>> m_webViews;
    std::vector<std::string> m_webPagesTitles;
    std::unique_ptr<platform::WebView> m_fakeWebView;
    std::unique_ptr<ChooseAvatarViewController> m_avatarViewController;
    std::deque<PortalAlert> m_alerts;
    std::vector<std::string> m_IdsFromFBFriends;
    std::unique_ptr<InteractViewController> m_interactViewController;
    std::unique_ptr<SendMailViewController> m_sendMailViewController;
    std::unique_ptr<SendSmsViewController> m_sendSmsViewController;
    std::unique_ptr<FaceBookSessionViewController> m_facebookSessionViewController;
    std::unique_ptr<FaceBookFriendsTableViewController> m_facebookFriendsTable;
    std::string m_deviceToken;
    std::string m_saveFileName;
    std::string m_mUsername;
    std::string m_mPassword;
    bool m_bAutologin = false;

    Timer m_activityNotificationTimer;
    Timer m_tavlinkTimer;
    Timer m_connectionTimer;
    int m_nCurrentPage = 0;
    int m_nTransition = 1;
    int m_nPagesToRemove = 0;
    bool m_bNoBackground = false;
    bool m_showCloseButton = false;
    bool m_browserHaveActivity = false;
    bool m_connectionWasOk = false;
    bool m_isStillConnected = false;
    bool m_isInTavlink = false;
    bool m_isInLeaderboard = false;
    bool m_isInAchivements = false;
    bool m_isInGC = false;
    bool m_isPortrait = true;
    bool m_isGameCenterAvailable = false;
    bool m_uploadingPhoto = false;
    // Last: its thread goes before anything its results would reach.
    TavlinkBackgroundWork m_backgroundWork{m_mainThread};
};
