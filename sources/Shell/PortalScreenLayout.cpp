#include "Shell/PortalScreenLayout.h"

namespace PortalLayout
{

namespace
{

constexpr int TAB_WIDTH_PT = 62;
constexpr int TAB_HEIGHT_PT = 56;
constexpr int TAB_CENTRE_Y_PT = 449;
constexpr int TAB_FIRST_CENTRE_X_PT = 46;
constexpr int TAB_STEP_PT = 76;
constexpr int TAB_CAPTION_CENTRE_Y_PT = 469;
/// How far down each tab's icon sits in its tab.
constexpr int ICON_DROP_PT[TAB_COUNT] = {3, 10, 6, 8};
constexpr int ICON_SIDE_PT = 24;
constexpr int BADGE_HEIGHT_PT = 20;
constexpr int BADGE_WIDTHS_PT[3] = {20, 28, 36};

constexpr int SHEET_MARGIN_PT = 10;
constexpr int SHEET_BUTTON_PT = 44;
constexpr int SHEET_GAP_PT = 8;
constexpr int ALERT_WIDTH_PT = 270;
constexpr int ALERT_BUTTON_PT = 44;
constexpr int ALERT_PADDING_PT = 15;

}  // namespace

bool Inside(const PortalRect& rect, int x, int y)
{
    return x >= rect.x && y >= rect.y && x < rect.x + rect.w && y < rect.y + rect.h;
}

PortalRect Moved(const PortalRect& rect, int dx, int dy)
{
    return {rect.x + dx, rect.y + dy, rect.w, rect.h};
}

PortalRect HeaderButton(PortalControl control)
{
    switch (control)
    {
        case PortalControl::Info:
            return {0, 2, 70, 35};
        case PortalControl::Interact:
        case PortalControl::Recommend:
        case PortalControl::FacebookFriends:
            return {259, 4, 61, 34};
        default:
            return {255, 2, 70, 35};
    }
}

const std::vector<PortalControl>& HeaderButtonsTopFirst()
{
    static const std::vector<PortalControl> order = {
        PortalControl::Edit,     PortalControl::AddFriends, PortalControl::NewMessage,
        PortalControl::Interact, PortalControl::Recommend,  PortalControl::FacebookFriends,
        PortalControl::Info,     PortalControl::Close};
    return order;
}

PortalRect Tab(int tab)
{
    const int centreX = TAB_FIRST_CENTRE_X_PT + TAB_STEP_PT * tab;
    return {centreX - TAB_WIDTH_PT / 2, TAB_CENTRE_Y_PT - TAB_HEIGHT_PT / 2, TAB_WIDTH_PT,
            TAB_HEIGHT_PT};
}

PortalRect TabIcon(int tab)
{
    const PortalRect frame = Tab(tab);
    const int drop = tab >= 0 && tab < TAB_COUNT ? ICON_DROP_PT[tab] : 0;
    return {frame.x + (TAB_WIDTH_PT - ICON_SIDE_PT) / 2, frame.y + drop, ICON_SIDE_PT,
            ICON_SIDE_PT};
}

PortalRect TabCaption(int tab)
{
    const PortalRect frame = Tab(tab);
    return {frame.x, TAB_CAPTION_CENTRE_Y_PT - 7, TAB_WIDTH_PT, 15};
}

PortalRect Badge(int tab, int count)
{
    const PortalRect frame = Tab(tab);
    const int width = BADGE_WIDTHS_PT[count >= 100 ? 2 : count >= 10 ? 1 : 0];
    return {frame.x + TAB_WIDTH_PT - width, frame.y, width, BADGE_HEIGHT_PT};
}

PortalControl TabControl(int tab)
{
    static constexpr PortalControl controls[TAB_COUNT] = {
        PortalControl::Home, PortalControl::Inbox, PortalControl::Friends, PortalControl::Games};
    return controls[tab];
}

Sheet ActionSheet(int buttonCount, int titleLines)
{
    Sheet sheet;
    const int titleHeight = titleLines * 18 + 16;
    const int buttonsHeight =
        buttonCount * SHEET_BUTTON_PT + (buttonCount - 1) * SHEET_GAP_PT + SHEET_GAP_PT;
    const int height = titleHeight + buttonsHeight + SHEET_MARGIN_PT;
    sheet.panel = {0, SCREEN_HEIGHT_PT - height, SCREEN_WIDTH_PT, height};
    sheet.title = {SHEET_MARGIN_PT + 10, sheet.panel.y + 8, SCREEN_WIDTH_PT - 40, titleHeight - 16};
    int y = sheet.panel.y + titleHeight;
    for (int index = 0; index < buttonCount; ++index)
    {
        // The cancel button, last, stands apart from the others.
        if (index == buttonCount - 1 && index > 0)
        {
            y += SHEET_GAP_PT;
        }
        sheet.buttons.push_back(
            {SHEET_MARGIN_PT, y, SCREEN_WIDTH_PT - 2 * SHEET_MARGIN_PT, SHEET_BUTTON_PT});
        y += SHEET_BUTTON_PT + SHEET_GAP_PT;
    }
    return sheet;
}

Alert AlertBox(int buttonCount, int messageLines)
{
    Alert alert;
    const int messageHeight = messageLines * 21;
    const int rows = buttonCount == 2 ? 1 : buttonCount;
    const int height = ALERT_PADDING_PT * 2 + messageHeight + rows * ALERT_BUTTON_PT;
    alert.box = {(SCREEN_WIDTH_PT - ALERT_WIDTH_PT) / 2, (SCREEN_HEIGHT_PT - height) / 2,
                 ALERT_WIDTH_PT, height};
    alert.message = {alert.box.x + ALERT_PADDING_PT, alert.box.y + ALERT_PADDING_PT,
                     ALERT_WIDTH_PT - 2 * ALERT_PADDING_PT, messageHeight};
    const int buttonsTop = alert.box.y + ALERT_PADDING_PT * 2 + messageHeight;
    for (int index = 0; index < buttonCount; ++index)
    {
        if (buttonCount == 2)
        {
            alert.buttons.push_back({alert.box.x + index * ALERT_WIDTH_PT / 2, buttonsTop,
                                     ALERT_WIDTH_PT / 2, ALERT_BUTTON_PT});
        }
        else
        {
            alert.buttons.push_back({alert.box.x, buttonsTop + index * ALERT_BUTTON_PT,
                                     ALERT_WIDTH_PT, ALERT_BUTTON_PT});
        }
    }
    return alert;
}

}  // namespace PortalLayout
