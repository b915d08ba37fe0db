#include "Shell/AlertDialog.h"

#include "Core/Console/GUIFont.h"
#include "Core/IO/ScreenOf.h"
#include "Shell/CragfallAppDelegate.h"

#include "ferrix/IReferenceCounted.h"
#include "ferrix/gui/CGUITTFont.h"
#include "ferrix/gui/IGUIButton.h"
#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUIStaticText.h"
#include "ferrix/gui/widenExternalText.h"
#include "ferrix/video/SColor.h"

#include <algorithm>

namespace
{

using ferrix::core::rect;
using ferrix::core::s32;

/// The panel's share of the screen, in hundredths of its width and height.
constexpr s32 PANEL_WIDTH_PERCENT = 60;
constexpr s32 PANEL_HEIGHT_PERCENT = 56;
const ferrix::video::SColor PANEL_COLOUR(255, 24, 32, 56);
/// Text sizes in hundredths of the screen's height.
constexpr s32 TITLE_TEXT_PERCENT = 7;
constexpr s32 MESSAGE_TEXT_PERCENT = 5;

ferrix::gui::IGUIStaticText* AddText(ferrix::gui::IGUIEnvironment& gui,
                                     ferrix::gui::IGUIElement* parent, const std::string& text,
                                     const rect<s32>& area, unsigned sizePx)
{
    ferrix::gui::IGUIStaticText* label = gui.addStaticText(
        ferrix::gui::widenExternalText(text.c_str()).c_str(), area, false, true, parent);
    if (label != nullptr)
    {
        label->setTextAlignment(ferrix::gui::EGUI_ALIGNMENT::center,
                                ferrix::gui::EGUI_ALIGNMENT::center);
        label->setOverrideColor(ferrix::video::SColor(255, 255, 255, 255));
        label->setOverrideFont(gui.getTTFont(GUI_FONT_FILE, std::max(sizePx, 1u)));
    }
    return label;
}

}  // namespace

AlertDialog::AlertDialog(const PushAlert& alert, ferrix::gui::IGUIEnvironment& gui,
                         EventManager* events)
    : m_touches(events)
{
    const rect<s32> screen = ScreenOf(gui);
    const s32 width = screen.getWidth();
    const s32 height = screen.getHeight();
    m_layer = ferrix::adopt(
        new ferrix::gui::IGUIElement(ferrix::gui::EGUIET_ELEMENT, &gui, nullptr, -1, screen));
    const s32 panelWidth = width * PANEL_WIDTH_PERCENT / 100;
    const s32 panelHeight = height * PANEL_HEIGHT_PERCENT / 100;
    const s32 left = (width - panelWidth) / 2;
    const s32 top = (height - panelHeight) / 2;
    const rect<s32> panel(left, top, left + panelWidth, top + panelHeight);
    if (ferrix::gui::IGUIStaticText* back =
            gui.addStaticText(L"", panel, true, false, m_layer.get(), -1, true))
    {
        back->setBackgroundColor(PANEL_COLOUR);
    }
    const s32 margin = panelHeight / 16;
    const s32 titleHeight = alert.title.empty() ? 0 : height * TITLE_TEXT_PERCENT * 3 / 200;
    const s32 buttonHeight = panelHeight / 5;
    (void)AddText(gui, m_layer.get(), alert.title,
                  rect<s32>(left + margin, top + margin, left + panelWidth - margin,
                            top + margin + titleHeight),
                  static_cast<unsigned>(height * TITLE_TEXT_PERCENT / 100));
    (void)AddText(gui, m_layer.get(), alert.message,
                  rect<s32>(left + margin, top + margin + titleHeight, left + panelWidth - margin,
                            top + panelHeight - 2 * margin - buttonHeight),
                  static_cast<unsigned>(height * MESSAGE_TEXT_PERCENT / 100));
    // The cancel button, then the other one beside it when there is one.
    std::vector<std::string> buttons{alert.cancelButton};
    if (!alert.otherButton.empty())
    {
        buttons.push_back(alert.otherButton);
    }
    const s32 count = static_cast<s32>(buttons.size());
    const s32 slot = (panelWidth - margin) / count;
    for (s32 i = 0; i < count; ++i)
    {
        const rect<s32> area(left + margin + i * slot, top + panelHeight - margin - buttonHeight,
                             left + (i + 1) * slot, top + panelHeight - margin);
        m_touches.add(area);
        if (ferrix::gui::IGUIButton* button = gui.addButton(
                area, m_layer.get(), -1,
                ferrix::gui::widenExternalText(buttons[static_cast<std::size_t>(i)].c_str())
                    .c_str()))
        {
            button->setOverrideFont(gui.getTTFont(
                GUI_FONT_FILE, static_cast<unsigned>(height * MESSAGE_TEXT_PERCENT / 100)));
        }
    }
}
