// The interaction sheet and the alerts over the portal: the screen below is veiled, and only
// their buttons take taps.
#include "Shell/PortalScreen.h"
#include "Shell/PortalScreenLayout.h"

#include "Tavlink/InteractViewController.h"
#include "Tavlink/tavlinkViewController.h"

using PortalLayout::Inside;

namespace
{

TextStyle AlertText()
{
    return {.sizePt = PortalLayout::ALERT_TEXT_PT, .colour = PortalColours::TEXT, .centred = true};
}

TextStyle SheetTitle()
{
    return {.sizePt = PortalLayout::SHEET_TITLE_PT,
            .colour = PortalColours::LIGHT_GREY,
            .centred = true};
}

TextStyle ButtonText(CanvasColour colour)
{
    return {.sizePt = 18, .bold = true, .colour = colour, .centred = true, .shrinkToFit = true};
}

}  // namespace

void PortalScreen::DrawSheet()
{
    const InteractChoices& choices = *m_portal.interactViewController()->actionSheet();
    const int titleLines =
        m_canvas.CountLines(choices.title, PortalLayout::SHEET_TITLE_WIDTH_PT, SheetTitle());
    const PortalLayout::Sheet sheet =
        PortalLayout::ActionSheet(static_cast<int>(choices.buttons.size()), titleLines);
    m_canvas.Fill(PortalLayout::WHOLE, PortalColours::VEIL);
    m_canvas.Fill(sheet.panel, PortalColours::PANEL);
    (void)m_canvas.WriteLines(choices.title, sheet.title, SheetTitle());
    for (std::size_t index = 0; index < sheet.buttons.size(); ++index)
    {
        // The cancel button, last, is dark.
        const bool cancel = index + 1 == sheet.buttons.size();
        m_canvas.FillRounded(sheet.buttons[index], 8,
                             cancel ? PortalColours::SHEET_CANCEL : PortalColours::SHEET_BUTTON);
        m_canvas.Write(choices.buttons[index], sheet.buttons[index],
                       ButtonText(cancel ? PortalColours::WHITE : PortalColours::TEXT));
    }
}

void PortalScreen::TapSheet(int xPt, int yPt)
{
    InteractViewController& controller = *m_portal.interactViewController();
    const InteractChoices& choices = *controller.actionSheet();
    const int titleLines =
        m_canvas.CountLines(choices.title, PortalLayout::SHEET_TITLE_WIDTH_PT, SheetTitle());
    const PortalLayout::Sheet sheet =
        PortalLayout::ActionSheet(static_cast<int>(choices.buttons.size()), titleLines);
    for (std::size_t index = 0; index < sheet.buttons.size(); ++index)
    {
        if (Inside(sheet.buttons[index], xPt, yPt))
        {
            controller.actionSheetClickedButtonAtIndex(static_cast<int>(index));
            return;
        }
    }
}

void PortalScreen::DrawAlert(const std::string& message, const std::vector<std::string>& buttons)
{
    const int lines = m_canvas.CountLines(message, PortalLayout::ALERT_TEXT_WIDTH_PT, AlertText());
    const PortalLayout::Alert alert =
        PortalLayout::AlertBox(static_cast<int>(buttons.size()), lines);
    m_canvas.Fill(PortalLayout::WHOLE, PortalColours::VEIL);
    m_canvas.FillRounded(alert.box, 12, PortalColours::PANEL);
    (void)m_canvas.WriteLines(message, alert.message, AlertText());
    for (std::size_t index = 0; index < alert.buttons.size(); ++index)
    {
        const PortalRect& button = alert.buttons[index];
        m_canvas.Fill({button.x, button.y, button.w, 1}, PortalColours::LINE);
        if (index > 0 && alert.buttons.size() == 2)
        {
            m_canvas.Fill({button.x, button.y, 1, button.h}, PortalColours::LINE);
        }
        m_canvas.Write(buttons[index], button, ButtonText(PortalColours::LINK));
    }
}

int PortalScreen::AlertButtonAt(const std::string& message, int buttonCount, int xPt, int yPt)
{
    const int lines = m_canvas.CountLines(message, PortalLayout::ALERT_TEXT_WIDTH_PT, AlertText());
    const PortalLayout::Alert alert = PortalLayout::AlertBox(buttonCount, lines);
    for (std::size_t index = 0; index < alert.buttons.size(); ++index)
    {
        if (Inside(alert.buttons[index], xPt, yPt))
        {
            return static_cast<int>(index);
        }
    }
    return -1;
}
