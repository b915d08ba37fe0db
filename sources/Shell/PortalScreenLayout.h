#pragma once

#include "Shell/PortalCanvas.h"

#include "Tavlink/TrophyUnlockPopup.h"
#include "Tavlink/tavlinkViewController.h"

#include <vector>

/// Where the portal's native views sit on its 320 x 480 point screen: one place for both the
/// drawing and the taps.
namespace PortalLayout
{

constexpr int SCREEN_WIDTH_PT = 320;
constexpr int SCREEN_HEIGHT_PT = 480;
constexpr PortalRect WHOLE{0, 0, SCREEN_WIDTH_PT, SCREEN_HEIGHT_PT};
constexpr PortalRect CONTENT{0, 0, 320, 418};
constexpr PortalRect HEADER{0, 0, 320, 44};
constexpr PortalRect PAGE{0, 44, tavlinkViewController::PAGE_WIDTH_PT,
                          tavlinkViewController::PAGE_HEIGHT_PT};
constexpr PortalRect FOOTER{0, 418, 320, 62};
constexpr PortalRect TITLE{70, 7, 180, 30};
constexpr PortalRect BACK_BUTTON{0, 4, 72, 33};
constexpr PortalRect BACK_LABEL{10, 4, 60, 33};
constexpr PortalRect FACEBOOK_LABEL{262, 4, 55, 34};
constexpr PortalRect SPINNER{140, 211, 40, 40};
constexpr int TAB_COUNT = 4;

/// Whether (x, y) is inside rect.
[[nodiscard]] bool Inside(const PortalRect& rect, int x, int y);
/// rect moved by (dx, dy).
[[nodiscard]] PortalRect Moved(const PortalRect& rect, int dx, int dy);

/// A header button's frame.
[[nodiscard]] PortalRect HeaderButton(PortalControl control);
/// The header buttons a tap tries, topmost first (the close button shares its place with
/// others and lies below them).
[[nodiscard]] const std::vector<PortalControl>& HeaderButtonsTopFirst();
/// Tab (0-3): its frame, its icon and its caption.
[[nodiscard]] PortalRect Tab(int tab);
[[nodiscard]] PortalRect TabIcon(int tab);
[[nodiscard]] PortalRect TabCaption(int tab);
/// The badge plate of count on tab: wider for two and for three or more digits.
[[nodiscard]] PortalRect Badge(int tab, int count);
/// The footer control of tab (Home, Inbox, Friends, Games).
[[nodiscard]] PortalControl TabControl(int tab);

/// An action sheet at the bottom of the screen: its title and its buttons (the last, cancel,
/// set apart).
struct Sheet
{
    PortalRect panel;
    PortalRect title;
    std::vector<PortalRect> buttons;
};
[[nodiscard]] Sheet ActionSheet(int buttonCount, int titleLines);

/// An alert in the middle of the screen: its message and its buttons (two side by side, else
/// one under the other).
struct Alert
{
    PortalRect box;
    PortalRect message;
    std::vector<PortalRect> buttons;
};
[[nodiscard]] Alert AlertBox(int buttonCount, int messageLines);
/// The alerts' and sheets' text size and width.
constexpr int ALERT_TEXT_PT = 16;
constexpr int ALERT_TEXT_WIDTH_PT = 240;
constexpr int SHEET_TITLE_PT = 13;
constexpr int SHEET_TITLE_WIDTH_PT = 280;

// ---- The composers ----

/// The mail composer: title bar, its left and right buttons, the recipients box, the subject
/// and the preview page.
constexpr PortalRect MAIL_BAR{0, 0, 320, 50};
constexpr PortalRect MAIL_BAR_LEFT{6, 10, 70, 30};
constexpr PortalRect MAIL_BAR_RIGHT{244, 10, 70, 30};
constexpr int MAIL_BOX_TOP_PT = 50;
constexpr PortalRect MAIL_SUBJECT_LABEL{0, 117, 75, 20};
constexpr PortalRect MAIL_SUBJECT{75, 117, 235, 20};
constexpr PortalRect MAIL_PREVIEW{0, 138, 320, 340};
/// The address-book picker under the title bar: its search bar and its list.
constexpr PortalRect PICKER_SEARCH{0, 50, 320, 50};
constexpr PortalRect PICKER_LIST{0, 100, 320, 380};
constexpr int LIST_ROW_PT = 44;
/// The avatar chooser's list of pictures under the title bar.
constexpr PortalRect AVATAR_LIST{0, 50, 320, 430};
constexpr int LIST_HEADER_PT = 22;
/// The message composer: title bar and its cancel button, the recipients box's top and the
/// send button's place inside the text strip.
constexpr PortalRect MESSAGE_BAR{0, 0, 320, 40};
constexpr PortalRect MESSAGE_BAR_RIGHT{244, 5, 70, 30};
constexpr int MESSAGE_BOX_TOP_PT = 40;
constexpr PortalRect MESSAGE_SEND_IN_STRIP{263, 29, 55, 23};
constexpr PortalRect MESSAGE_FRIENDS_CLOSE{273, 2, 45, 30};
/// The recipients boxes' label " To: ".
constexpr PortalRect TO_LABEL{0, 8, 40, 20};
/// A touch that moves farther than this is a drag, not a tap.
constexpr int DRAG_PT = 8;

}  // namespace PortalLayout

/// The colours of the portal's native views (its images are this platform's own look).
namespace PortalColours
{

constexpr CanvasColour BACKGROUND{110, 148, 166};
constexpr CanvasColour HEADER{38, 62, 84};
constexpr CanvasColour FOOTER{28, 44, 60};
constexpr CanvasColour BUTTON{64, 98, 126};
constexpr CanvasColour BUTTON_DISABLED{64, 98, 126, 110};
constexpr CanvasColour PLATE{44, 64, 84};
constexpr CanvasColour SELECTED_PLATE{92, 132, 162};
constexpr CanvasColour ICON{214, 228, 236};
constexpr CanvasColour WHITE{255, 255, 255};
constexpr CanvasColour BLACK{0, 0, 0};
constexpr CanvasColour CAPTION{128, 179, 204};
constexpr CanvasColour BADGE_RED{214, 36, 36};
constexpr CanvasColour BADGE_BLUE{40, 112, 214};
constexpr CanvasColour VEIL{0, 0, 0, 110};
constexpr CanvasColour SEARCH_VEIL{128, 128, 128, 128};
constexpr CanvasColour PANEL{236, 238, 242};
constexpr CanvasColour SHEET_BUTTON{250, 250, 252};
constexpr CanvasColour SHEET_CANCEL{60, 64, 72};
constexpr CanvasColour TEXT{20, 20, 24};
constexpr CanvasColour LINK{0, 98, 204};
constexpr CanvasColour LIGHT_GREY{170, 170, 170};
constexpr CanvasColour LINE{200, 200, 204};
constexpr CanvasColour COMPOSER_GREY{196, 200, 206};
constexpr CanvasColour STRIP{224, 226, 230};
constexpr CanvasColour BAR{108, 132, 160};
constexpr CanvasColour BUBBLE{92, 120, 186};

}  // namespace PortalColours
