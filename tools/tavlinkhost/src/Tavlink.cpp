// The host's buttons carry ids row * 100 + column, so one click handler serves the three rows.
// The banner is drawn as a pale plate with the title and message lines and a square where the
// icon goes, at the opacities the popup gives.
#include "Tavlink.h"

#include "Tavlink/TavlinkStateTAVLINK.h"
#include "Tavlink/TavlinkTexts.h"
#include "Tavlink/tavlinkViewController.h"
#include "ferrix/gui/CGUIEnvironment.h"
#include "ferrix/gui/CGUITTFont.h"
#include "ferrix/gui/IGUIButton.h"
#include "ferrix/gui/IGUIEditBox.h"
#include "ferrix/gui/IGUIFont.h"
#include "ferrix/gui/IGUIStaticText.h"
#include "ferrix/video/C2DDriver.h"

#include <cstdio>
#include <string>

namespace
{

constexpr int PORTAL_ROW = 1;
constexpr int LEADERBOARD_ROW = 2;
constexpr int ACHIEVEMENTS_ROW = 3;
constexpr int ROW_ID = 100;
constexpr int UNLOCK_ID = 900;
constexpr char DEVICE_TOKEN[] = "123";
/// The save file the portal's upload and download commands exchange.
constexpr char SAVE_FILE_NAME[] = "saveFile";

ferrix::core::rect<ferrix::core::s32> Rect(int x, int y, int w, int h)
{
    return {x, y, x + w, y + h};
}

ferrix::core::rect<ferrix::core::s32> Rect(const PortalRect& r)
{
    return Rect(r.x, r.y, r.w, r.h);
}

ferrix::video::SColor WithAlpha(float alpha, unsigned r, unsigned g, unsigned b)
{
    const float clamped = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
    return ferrix::video::SColor(static_cast<unsigned>(clamped * 255.0f), r, g, b);
}

/// text (UTF-8) as the GUI's wide text.
std::wstring Wide(const std::string& text)
{
    std::wstring wide;
    for (const ferrix::core::u32 code : ferrix::gui::decodeUTF8(text.c_str()))
    {
        wide += static_cast<wchar_t>(code);
    }
    return wide;
}

}  // namespace

Tavlink::Tavlink(ferrix::gui::CGUIEnvironment& gui, tavlinkViewController& portal)
    : m_gui(gui), m_portal(portal)
{
}

void Tavlink::loadView()
{
    m_gui.addStaticText(L"Halvorin live", Rect(10, 30, 100, 28), false, false);
    m_gui.addStaticText(L"Leaderboards", Rect(10, 120, 150, 28), false, false);
    m_gui.addStaticText(L"Achivements", Rect(10, 210, 150, 28), false, false);
    for (int column = 0; column < LANGUAGE_COUNT; ++column)
    {
        const std::wstring code = Wide(TavlinkText(TXT_TAVLINK_LANGUAGES, column));
        const auto index = static_cast<std::size_t>(column);
        const int x = column * BUTTON_PT;
        lang_buttons[index] = m_gui.addButton(Rect(x, PORTAL_ROW_Y_PT, BUTTON_PT, BUTTON_PT),
                                              nullptr, PORTAL_ROW * ROW_ID + column, code.c_str());
        lang_buttons_leaderboard[index] =
            m_gui.addButton(Rect(x, LEADERBOARD_ROW_Y_PT, BUTTON_PT, BUTTON_PT), nullptr,
                            LEADERBOARD_ROW * ROW_ID + column, code.c_str());
        lang_buttons_trophies[index] =
            m_gui.addButton(Rect(x, ACHIEVEMENTS_ROW_Y_PT, BUTTON_PT, BUTTON_PT), nullptr,
                            ACHIEVEMENTS_ROW * ROW_ID + column, code.c_str());
    }
    // White digits on a blue-grey plate: the field draws no ground of its own over the plate.
    ferrix::gui::IGUIStaticText* plate =
        m_gui.addStaticText(L"", Rect(TROPHY_FIELD), false, false, nullptr, -1, true);
    plate->setBackgroundColor(FIELD_COLOUR);
    trophyTextView = m_gui.addEditBox(L"", Rect(TROPHY_FIELD));
    trophyTextView->setDrawBorder(false);
    trophyTextView->setOverrideColor(ferrix::video::SColor(255, 255, 255, 255));
    unlockTrophie = m_gui.addButton(Rect(100, 280, 140, 40), nullptr, UNLOCK_ID, L"Unlock Trophy");

    m_portal.EnsureState().LoginGameCenter();
    m_portal.setGameLanguage(0);
    m_portal.initShowUnlockMessageWithView(&m_bannerView);
}

// ---- Actions ----

void Tavlink::startTAVLINKViewController(int column)
{
    TavlinkStateTAVLINK& state = m_portal.EnsureState();
    (void)state.NotifyTrophy(0);
    (void)state.NotifyTrophy(1);
    m_portal.startTAVLINK(column, DEVICE_TOKEN);
    m_portal.setSaveFileName(SAVE_FILE_NAME);
}

void Tavlink::startLeaderboardController(int column)
{
    m_portal.startLeaderboard(column, "");
}

void Tavlink::startAchievementsController(int column)
{
    m_portal.startAchievements(column, "");
}

void Tavlink::ShowUnlock()
{
    const wchar_t* text = trophyTextView != nullptr ? trophyTextView->getText() : nullptr;
    if (text == nullptr || *text == L'\0')
    {
        return;
    }
    int trophy = 0;
    for (const wchar_t* at = text; *at != L'\0'; ++at)
    {
        if (*at < L'0' || *at > L'9' || trophy > TavlinkStateTAVLINK::TROPHY_COUNT)
        {
            std::fprintf(stderr, "portal host: \"%ls\" is no trophy number\n", text);
            return;
        }
        trophy = trophy * 10 + (*at - L'0');
    }
    m_portal.EnsureState().ShowMessageTrophyUnlocked(trophy, 0);
}

bool Tavlink::onEvent(const ferrix::SEvent& event)
{
    if (event.EventType != ferrix::EET_GUI_EVENT ||
        event.GUIEvent.Kind != ferrix::gui::EGUI_EVENT_KIND::buttonClicked ||
        event.GUIEvent.Caller == nullptr)
    {
        return false;
    }
    const int id = event.GUIEvent.Caller->getID();
    const int column = id % ROW_ID;
    switch (id / ROW_ID)
    {
        case PORTAL_ROW:
            startTAVLINKViewController(column);
            return true;
        case LEADERBOARD_ROW:
            startLeaderboardController(column);
            return true;
        case ACHIEVEMENTS_ROW:
            startAchievementsController(column);
            return true;
        default:
            break;
    }
    if (id == UNLOCK_ID)
    {
        ShowUnlock();
        return true;
    }
    return false;
}

// ---- Drawing ----

void Tavlink::Draw(ferrix::video::C2DDriver& driver)
{
    ferrix::gui::IGUIFont* font = m_gui.getBuiltInFont();
    std::string open = "no view open";
    if (m_portal.isInTavlink())
    {
        open = std::string("portal in ") + TavlinkText(TXT_TAVLINK_LANGUAGES, m_portal.language()) +
               ": " + m_portal.chrome().title;
    }
    else if (m_portal.isInLeaderboard() || m_portal.isInAchivements())
    {
        open = std::string(m_portal.isInLeaderboard() ? "leaderboard" : "achievements") + " in " +
               TavlinkText(TXT_TAVLINK_LANGUAGES, m_portal.language());
    }
    if (font != nullptr)
    {
        font->draw(Wide(open).c_str(), Rect(10, 440, 460, 20), ferrix::video::SColor(255, 0, 0, 0));
    }
    if (!m_bannerView.banner)
    {
        return;
    }
    const TrophyBanner& banner = *m_bannerView.banner;
    driver.draw2DRectangle(WithAlpha(banner.windowAlpha, 250, 240, 200), Rect(banner.window));
    driver.draw2DRectangle(WithAlpha(banner.windowAlpha, 120, 120, 120), Rect(banner.iconFrame));
    if (font != nullptr)
    {
        font->draw(Wide(banner.title).c_str(), Rect(banner.titleFrame),
                   WithAlpha(banner.windowAlpha, 0, 0, 0), true, true);
        font->draw(Wide(banner.message).c_str(), Rect(banner.messageFrame),
                   WithAlpha(banner.messageAlpha, 0, 0, 0), true, true);
    }
}
