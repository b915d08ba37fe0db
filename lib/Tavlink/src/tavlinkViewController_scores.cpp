// The leaderboard and achievements views: one web view (the scores page) under a back button and
// a Game Center button, laid out for portrait or landscape. The leaderboard page comes from the
// service with the stored login in its address (logged masked); the achievements page is the
// bundle's local trophy page, told the completed trophies from "save.txt" and served with its
// pictures from the bundle under a local origin.
#include "Orbnet/OrbnetUrl.h"
#include "Tavlink/OrbnetSereverConfig.h"
#include "Tavlink/TavlinkPaths.h"
#include "Tavlink/TavlinkStateTAVLINK.h"
#include "Tavlink/TavlinkTexts.h"
#include "Tavlink/ZnpFiles.h"
#include "Tavlink/tavlinkViewController.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace
{

constexpr char LEADERBOARD_TEMPLATE[] =
    "/scripts/leaderboards/common.php?d=DEVICE&f=FIRMWARE&udid=UDIDPHONE&QGI=QGIGAME"
    "&username=USER_NAME&country=USERCOUNTRY&lg=USERLG&password=PASSWORD";
/// The bundle's "TROPHIES_RES" folder as the achievements page sees it.
constexpr char TROPHY_PAGES_ORIGIN[] = "http://trophies.localhost/";
/// The completed list's file holds at most a few thousand bytes; anything far larger is not it.
constexpr std::size_t MAX_COMPLETED_BYTES = 64 * 1024;
constexpr int BUTTON_PT = 57;

/// The frames of the views, portrait first.
struct ScoresLayout
{
    PortalRect root;
    PortalRect page;
    PortalRect back;
    PortalRect gameCenter;
    PortalRect spinner;
};
constexpr ScoresLayout PORTRAIT = {{0, 0, 320, 480},
                                   {0, 5, 320, 412},
                                   {10, 429, BUTTON_PT, BUTTON_PT},
                                   {257, 420, BUTTON_PT, BUTTON_PT},
                                   {142, 193, 36, 36}};
constexpr ScoresLayout LANDSCAPE = {{0, 0, 480, 320},
                                    {0, 5, 480, 252},
                                    {10, 269, BUTTON_PT, BUTTON_PT},
                                    {417, 260, BUTTON_PT, BUTTON_PT},
                                    {222, 113, 36, 36}};
/// The root's frame before the first rotation.
constexpr PortalRect ROOT_AT_CREATION = {0, 0, 480, 480};

/// The completed trophies of "save.txt" with the punctuation of both ends trimmed; false when the
/// file does not exist (or is too large to be the list, logged).
bool ReadCompletedList(std::string& list)
{
    const std::string path = TavlinkGetSaveFilePath("save.txt");
    std::FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        return false;
    }
    std::string text(MAX_COMPLETED_BYTES + 1, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    if (text.size() > MAX_COMPLETED_BYTES)
    {
        std::fprintf(stderr, "social portal: %s: the trophy list is above %zu bytes; not shown\n",
                     path.c_str(), MAX_COMPLETED_BYTES);
        return false;
    }
    const auto punctuation = [](char c) { return std::ispunct(static_cast<unsigned char>(c)); };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && punctuation(text[begin]))
    {
        ++begin;
    }
    while (end > begin && punctuation(text[end - 1]))
    {
        --end;
    }
    list = text.substr(begin, end - begin);
    return true;
}

}  // namespace

// ---- Open and close ----

void tavlinkViewController::startLeaderboard(int language, const char* deviceToken)
{
    setGameLanguage(language);
    OpenScoresView(false, deviceToken, LeaderboardAddress());
}

void tavlinkViewController::startAchievements(int language, const char* deviceToken)
{
    setGameLanguage(language);
    OpenScoresView(true, deviceToken, AchievementsAddress());
}

void tavlinkViewController::OpenScoresView(bool achievements, const char* deviceToken,
                                           const std::string& url)
{
    if (m_isInTavlink || m_isInLeaderboard || m_isInAchivements || m_setup.webViews == nullptr)
    {
        return;
    }
    m_deviceToken = deviceToken != nullptr ? deviceToken : "";
    m_isInGC = false;
    (achievements ? m_isInAchivements : m_isInLeaderboard) = true;
    m_connectionWasOk = false;
    if (!achievements)
    {
        Arm(m_tavlinkTimer, CONNECTION_CHECK_US, true);
    }
    m_scoresView.emplace();
    m_scoresView->back = {{}, "back_GC.png", "back_GC_on.png"};
    if (isGameCenterAvailableFunc())
    {
        m_scoresView->gameCenter = PortalButton{{}, "GC_Center.png", "GC_Center_on.png"};
    }
    LayOutScoresView();
    m_scoresView->root = m_isPortrait ? ROOT_AT_CREATION : LANDSCAPE.root;
    m_scoresPage = m_setup.webViews->createWebView(m_scoresView->page.w, m_scoresView->page.h);
    std::fprintf(stderr, "social portal: address = %s\n", OrbnetMaskSecrets(url).c_str());
    if (m_scoresPage == nullptr)
    {
        CloseScoresView();
        return;
    }
    if (achievements)
    {
        m_scoresPage->serveLocal(
            TROPHY_PAGES_ORIGIN, [](const std::string& path, std::string& bytes)
            { return ZnpReadFile(TavlinkGetBundleFolder() + "/TROPHIES_RES/" + path, bytes); });
    }
    m_scoresPage->setDelegate(this);
    if (!m_scoresPage->loadUrl(url))
    {
        CloseScoresView();
    }
}

void tavlinkViewController::backFromLeaderboard()
{
    if (m_isInLeaderboard)
    {
        CloseScoresView();
    }
}

void tavlinkViewController::backFromAchivements()
{
    if (m_isInAchivements)
    {
        CloseScoresView();
    }
}

void tavlinkViewController::CloseScoresView()
{
    if (m_scoresPage != nullptr)
    {
        m_scoresPage->setDelegate(nullptr);
        m_scoresPage->stopLoading();
        m_scoresPage.reset();
    }
    m_scoresView.reset();
    m_isInLeaderboard = false;
    m_isInAchivements = false;
    if (!m_isInTavlink)
    {
        m_tavlinkTimer.Invalidate();
    }
}

const PortalScoresView* tavlinkViewController::scoresView() const
{
    return m_scoresView ? &*m_scoresView : nullptr;
}

platform::WebView* tavlinkViewController::scoresPage() const
{
    return m_scoresPage.get();
}

bool tavlinkViewController::IsScoresPage(const platform::WebView& view) const
{
    return m_scoresPage != nullptr && m_scoresPage.get() == &view && m_scoresView.has_value();
}

// ---- Layout ----

void tavlinkViewController::updateOrientation(bool portrait)
{
    m_isPortrait = portrait;
    m_popup.setPortrait(portrait);
    LayOutScoresView();
}

void tavlinkViewController::LayOutScoresView()
{
    if (!m_scoresView)
    {
        return;
    }
    const ScoresLayout& layout = m_isPortrait ? PORTRAIT : LANDSCAPE;
    m_scoresView->root = layout.root;
    m_scoresView->page = layout.page;
    m_scoresView->back.frame = layout.back;
    if (m_scoresView->gameCenter)
    {
        m_scoresView->gameCenter->frame = layout.gameCenter;
    }
    m_scoresView->spinner = layout.spinner;
}

// ---- Addresses ----

std::string tavlinkViewController::LeaderboardAddress() const
{
    // The server configuration is read for its game id only; nothing is sent.
    const tavlink::OrbnetSereverConfig config(tavlink::ClientSettings(m_setup.client));
    char user[TavlinkStateTAVLINK::USER_INFO_BYTES] = {};
    char password[TavlinkStateTAVLINK::USER_INFO_BYTES] = {};
    (void)TavlinkStateTAVLINK::ReadUserInfo(user, sizeof(user), password, sizeof(password));
    const std::array<TavlinkPlaceholder, 8> placeholders = {{
        {"DEVICE", m_setup.device},
        {"FIRMWARE", m_setup.firmware},
        {"UDIDPHONE", m_setup.udid},
        {"QGIGAME", std::to_string(config.GetQGI())},
        {"USER_NAME", user},
        {"USERLG", TavlinkText(TXT_TAVLINK_LANGUAGES, m_gamelanguage)},
        {"USERCOUNTRY", m_setup.country},
        {"PASSWORD", password},
    }};
    return m_setup.webHost + TavlinkFillTemplate(LEADERBOARD_TEMPLATE, placeholders);
}

std::string tavlinkViewController::AchievementsAddress() const
{
    std::string url = std::string(TROPHY_PAGES_ORIGIN) + "index_" +
                      TavlinkText(TXT_TAVLINK_LANGUAGES, m_gamelanguage) + ".html";
    std::string completed;
    if (ReadCompletedList(completed))
    {
        std::fprintf(stderr, "social portal: save = %s\n", completed.c_str());
        url += "?completed=" + OrbnetPercentEncode(completed);
    }
    return url;
}
