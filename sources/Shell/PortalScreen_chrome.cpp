// The portal's chrome around its page, and its leaderboard and achievements views: the
// geometry is the portal's own (PortalScreenLayout); the images are drawn as plain shapes.
#include "Shell/PortalScreen.h"
#include "Shell/PortalScreenLayout.h"

#include "Tavlink/TavlinkTexts.h"
#include "Tavlink/tavlinkViewController.h"

#include <cmath>

using PortalLayout::Inside;

namespace
{

/// The caption a header button shows for its image.
std::string HeaderCaption(PortalControl control, const PortalChrome& chrome, int language)
{
    switch (control)
    {
        case PortalControl::Close:
            return "\xc3\x97";  // a multiplication sign: the cross that closes
        case PortalControl::Edit:
            return chrome.editLabel;
        case PortalControl::AddFriends:
            return "+";
        case PortalControl::NewMessage:
            return TavlinkText(TXT_NEW_MESSAGE, language);
        case PortalControl::Info:
            return "i";
        case PortalControl::Interact:
            return TavlinkText(TXT_INTERACT, language);
        case PortalControl::Recommend:
            return "\xe2\x98\x85";  // a star
        case PortalControl::FacebookFriends:
            return "FBFriends";
        default:
            return "";
    }
}

}  // namespace

void PortalScreen::DrawChrome()
{
    const PortalChrome& chrome = m_portal.chrome();
    m_canvas.Fill(PortalLayout::CONTENT, PortalColours::BACKGROUND);
    if (!chrome.blankShown && m_portal.pageCount() > 0)
    {
        DrawPage(m_portal.page(m_portal.pageCount() - 1), PortalLayout::PAGE);
    }
    m_canvas.Fill(PortalLayout::HEADER, PortalColours::HEADER);
    TextStyle title;
    title.sizePt = 18;
    title.bold = true;
    title.colour = PortalColours::WHITE;
    title.centred = true;
    title.shrinkToFit = true;
    m_canvas.Write(chrome.title, PortalLayout::TITLE, title);
    if (chrome.backVisible)
    {
        m_canvas.FillRounded(
            PortalLayout::BACK_BUTTON, 8,
            chrome.backEnabled ? PortalColours::BUTTON : PortalColours::BUTTON_DISABLED);
        TextStyle label = title;
        label.sizePt = 14;
        m_canvas.Write(chrome.backLabel, PortalLayout::BACK_LABEL, label);
    }
    // Bottom first, so that a button above the close button hides it as a tap finds it.
    const std::vector<PortalControl>& order = PortalLayout::HeaderButtonsTopFirst();
    for (auto control = order.rbegin(); control != order.rend(); ++control)
    {
        if (chrome.headerButtons.count(*control) != 0)
        {
            DrawButton(PortalLayout::HeaderButton(*control),
                       HeaderCaption(*control, chrome, m_portal.language()), true);
        }
    }

    m_canvas.Fill(PortalLayout::FOOTER, PortalColours::FOOTER);
    const BadgeNumber* badges[PortalLayout::TAB_COUNT] = {nullptr, &chrome.inboxBadge,
                                                          &chrome.friendsBadge, &chrome.gamesBadge};
    for (int tab = 0; tab < PortalLayout::TAB_COUNT; ++tab)
    {
        const PortalTab& state = chrome.tabs[static_cast<std::size_t>(tab)];
        const PortalRect frame = PortalLayout::Tab(tab);
        if (tab == chrome.highlightedTab)
        {
            m_canvas.FillRounded(frame, 6, PortalColours::SELECTED_PLATE);
        }
        else if (!state.plateHidden)
        {
            m_canvas.FillRounded(frame, 6, PortalColours::PLATE);
        }
        CanvasColour icon = PortalColours::ICON;
        icon.a = state.enabled ? 255 : 110;
        m_canvas.FillRounded(PortalLayout::TabIcon(tab), 5, icon);
        TextStyle caption;
        caption.sizePt = 10;
        caption.bold = true;
        caption.centred = true;
        caption.shrinkToFit = true;
        caption.colour = state.captionWhite ? PortalColours::WHITE : PortalColours::CAPTION;
        m_canvas.Write(state.caption, PortalLayout::TabCaption(tab), caption);
        if (badges[tab] != nullptr && badges[tab]->count() > 0)
        {
            const PortalRect plate = PortalLayout::Badge(tab, badges[tab]->count());
            m_canvas.FillRounded(
                plate, plate.h / 2,
                badges[tab]->bRed() ? PortalColours::BADGE_RED : PortalColours::BADGE_BLUE);
            TextStyle count = caption;
            count.sizePt = 14;
            count.colour = PortalColours::WHITE;
            count.shrinkToFit = false;
            m_canvas.Write(badges[tab]->text(), PortalLayout::Moved(plate, 0, 1), count);
        }
    }
    if (chrome.spinnerShown)
    {
        const PortalRect spinner = PortalLayout::SPINNER;
        m_canvas.FillRounded(spinner, 8, {0, 0, 0, 140});
        // Eight dots round the middle, fading like the platform's activity wheel.
        for (int dot = 0; dot < 8; ++dot)
        {
            const double angle = dot * 3.14159265358979 / 4.0;
            const int x =
                spinner.x + spinner.w / 2 + static_cast<int>(std::lround(12 * std::cos(angle)));
            const int y =
                spinner.y + spinner.h / 2 + static_cast<int>(std::lround(12 * std::sin(angle)));
            m_canvas.FillRounded({x - 2, y - 2, 5, 5}, 2,
                                 {255, 255, 255, static_cast<std::uint8_t>(80 + dot * 22)});
        }
    }
}

std::optional<PortalControl> PortalScreen::PressableAt(int xPt, int yPt) const
{
    const PortalChrome& chrome = m_portal.chrome();
    for (const PortalControl control : PortalLayout::HeaderButtonsTopFirst())
    {
        if (chrome.headerButtons.count(control) != 0 &&
            Inside(PortalLayout::HeaderButton(control), xPt, yPt))
        {
            // A button over the close button takes the touch: it is not pressable.
            return control == PortalControl::Close ? std::optional<PortalControl>(control)
                                                   : std::nullopt;
        }
    }
    for (int tab = 0; tab < PortalLayout::TAB_COUNT; ++tab)
    {
        if (Inside(PortalLayout::Tab(tab), xPt, yPt))
        {
            return PortalLayout::TabControl(tab);
        }
    }
    return std::nullopt;
}

void PortalScreen::TapChrome(int xPt, int yPt)
{
    const PortalChrome& chrome = m_portal.chrome();
    for (const PortalControl control : PortalLayout::HeaderButtonsTopFirst())
    {
        if (chrome.headerButtons.count(control) != 0 &&
            Inside(PortalLayout::HeaderButton(control), xPt, yPt))
        {
            if (control == PortalControl::Close)
            {
                m_portal.footerActionMethod(control);
            }
            else
            {
                m_portal.openLink(control);
            }
            return;
        }
    }
    if (chrome.backVisible && chrome.backEnabled && Inside(PortalLayout::BACK_BUTTON, xPt, yPt))
    {
        m_portal.goBack();
        return;
    }
    for (int tab = 0; tab < PortalLayout::TAB_COUNT; ++tab)
    {
        if (Inside(PortalLayout::Tab(tab), xPt, yPt))
        {
            if (chrome.tabs[static_cast<std::size_t>(tab)].enabled)
            {
                m_portal.footerActionMethod(PortalLayout::TabControl(tab));
            }
            return;
        }
    }
    if (Inside(PortalLayout::PAGE, xPt, yPt) && !chrome.blankShown)
    {
        m_portal.TapPage(xPt - PortalLayout::PAGE.x, yPt - PortalLayout::PAGE.y);
    }
}

// ---- The leaderboard and achievements views ----

void PortalScreen::DrawScoresView()
{
    const PortalScoresView& view = *m_portal.scoresView();
    m_canvas.Fill(view.root, PortalColours::HEADER);
    DrawPage(m_portal.scoresPage(), view.page);
    DrawButton(view.back.frame, "\xe2\x97\x80", true);  // a left-pointing triangle
    if (view.gameCenter)
    {
        DrawButton(view.gameCenter->frame, "GC", true);
    }
    if (view.spinnerShown)
    {
        m_canvas.FillRounded(view.spinner, 8, {0, 0, 0, 140});
    }
}

void PortalScreen::TapScoresView(int xPt, int yPt)
{
    const PortalScoresView& view = *m_portal.scoresView();
    const bool leaderboard = m_portal.isInLeaderboard();
    if (Inside(view.back.frame, xPt, yPt))
    {
        if (leaderboard)
        {
            m_portal.backFromLeaderboard();
        }
        else
        {
            m_portal.backFromAchivements();
        }
    }
    else if (view.gameCenter && Inside(view.gameCenter->frame, xPt, yPt))
    {
        if (leaderboard)
        {
            m_portal.openGC();
        }
        else
        {
            m_portal.openGCAchivements();
        }
    }
    else if (platform::WebView* page = m_portal.scoresPage();
             page != nullptr && Inside(view.page, xPt, yPt))
    {
        page->tap(xPt - view.page.x, yPt - view.page.y);
    }
}
