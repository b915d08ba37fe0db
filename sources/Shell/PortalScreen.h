#pragma once

#include "Shell/PagePicture.h"
#include "Shell/PortalCanvas.h"
#include "Shell/PortalFonts.h"
#include "Shell/WebPageScreen.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class TableViewController;
class tavlinkViewController;
enum class PortalControl;

namespace platform
{
class WebView;
}  // namespace platform

/// The social portal as the player sees it on the game's window: its chrome (header with title,
/// back and header buttons, footer tabs with badges) around its page, or its leaderboard and
/// achievements views, and over them the native views the portal opens: the message and mail
/// composers with the address-book picker, the interaction sheet and the alerts. Taps, drags,
/// keys and text go to the topmost view under them. Main thread only.
class PortalScreen : public PageFrame
{
public:
    static constexpr int PIXELS_PER_POINT = 2;

    /// portal is not owned and must outlive the screen; the faces come from bundleFolder.
    PortalScreen(tavlinkViewController& portal, const std::string& bundleFolder);

    [[nodiscard]] int WidthPt() const override;
    [[nodiscard]] int HeightPt() const override;
    [[nodiscard]] const RgbaPicture& Compose() override;
    void TouchBegan(int xPt, int yPt) override;
    void TouchMoved(int xPt, int yPt) override;
    void TouchEnded(int xPt, int yPt) override;
    void Key(std::uint32_t keyCode) override;
    void Text(const char* utf8) override;
    [[nodiscard]] bool IsTextEntry() override;

    /// The player's way back (Escape): the topmost native view goes (an alert or sheet is
    /// cancelled, a composer closes, the picker is cancelled); false when only the portal is
    /// left.
    bool Back();
    /// The last screen composed.
    [[nodiscard]] const PortalCanvas& Canvas() const { return m_canvas; }
    /// How far the mail composer's recipients box is scrolled, in points.
    [[nodiscard]] int RecipientsScrollPt() const { return m_recipientsScroll; }

private:
    /// The views that can be on top, topmost first in Top().
    enum class View
    {
        None,
        Portal,
        Scores,
        MessageComposer,
        MessageFriends,
        MailComposer,
        MailPicker,
        ContactPicker,
        Sheet,
        SheetAlert,
        AvatarPicker,
        PortalAlert,
    };
    /// Where typed text goes.
    enum class TextTarget
    {
        None,
        Page,
        MailAddress,
        PickerSearch,
        MessageText,
    };

    [[nodiscard]] View Top() const;
    /// The address-book list on top (the mail composer's or the sheet's picker), or null.
    [[nodiscard]] TableViewController* OpenPicker() const;
    [[nodiscard]] TextTarget Target() const;
    /// The page the player types into (the view on top's page), or null.
    [[nodiscard]] platform::WebView* TypingPage() const;

    // ---- Drawing (PortalScreen_chrome.cpp, PortalScreen_composers.cpp, ..._sheets.cpp) ----

    /// Draws page's newest picture in rect, or nothing before one came.
    void DrawPage(platform::WebView* page, const PortalRect& rect);
    void DrawButton(const PortalRect& rect, const std::string& caption, bool enabled);
    void DrawChrome();
    void DrawScoresView();
    void DrawMessageComposer();
    void DrawMailComposer();
    /// The picker's search bar and list under a title bar.
    void DrawPicker(const TableViewController& picker);
    /// The title bar of a composer or picker: title, left and right buttons.
    void DrawBar(const std::string& title, const std::string& left, const std::string& right);
    void DrawSheet();
    /// The avatar chooser's list of pictures under its title bar (PortalScreen_avatar.cpp).
    void DrawAvatarPicker();
    void DrawAlert(const std::string& message, const std::vector<std::string>& buttons);

    // ---- Taps ----

    void TapChrome(int xPt, int yPt);
    void TapScoresView(int xPt, int yPt);
    void TapMessageComposer(int xPt, int yPt);
    void TapMailComposer(int xPt, int yPt);
    /// A tap on picker's search bar or list.
    void TapPicker(TableViewController& picker, int xPt, int yPt);
    void TapSheet(int xPt, int yPt);
    void TapAvatarPicker(int xPt, int yPt);
    /// The avatar chooser's list height, in points.
    [[nodiscard]] int AvatarListHeightPt() const;
    /// The button of the alert on screen under (xPt, yPt), or -1.
    [[nodiscard]] int AlertButtonAt(const std::string& message, int buttonCount, int xPt, int yPt);
    /// The control of the chrome that takes a press at (xPt, yPt): the close button or a tab.
    [[nodiscard]] std::optional<PortalControl> PressableAt(int xPt, int yPt) const;
    /// The rows and section headers of the picker's list from its top, unscrolled: for each,
    /// its section, its row (-1 for a header) and its top in points.
    struct ListLine
    {
        int section = 0;
        int row = -1;
        int topPt = 0;
    };
    [[nodiscard]] static std::vector<ListLine> ListLines(const TableViewController& picker);
    /// Scrolls a drag of dyPt over the recipients box or the picker's list.
    void Scroll(int dyPt);

    tavlinkViewController& m_portal;
    PortalFonts m_fonts;
    PortalCanvas m_canvas;
    std::map<const platform::WebView*, PagePicture> m_pictures;
    std::set<const platform::WebView*> m_drawn;
    /// The touch under way: where it began and last was, whether it is a drag, and the chrome
    /// control it pressed.
    bool m_touching = false;
    int m_touchStartX = 0;
    int m_touchStartY = 0;
    int m_lastTouchY = 0;
    bool m_dragged = false;
    std::optional<PortalControl> m_pressed;
    int m_recipientsScroll = 0;
    int m_pickerScroll = 0;
    std::string m_searchText;
    bool m_searchEditing = false;
};
