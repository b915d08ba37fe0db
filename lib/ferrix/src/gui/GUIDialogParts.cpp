#include "gui/GUIDialogParts.h"

#include "ferrix/SEvent.h"
#include "ferrix/gui/EGUIEventKind.h"
#include "ferrix/gui/IGUIElement.h"
#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUIFont.h"

namespace ferrix::gui
{

using core::rect;
using core::s32;

s32 titleButtonWidth(IGUIEnvironment* environment)
{
    IGUISkin* skin = environment->getSkin();
    return skin != nullptr ? skin->getSize(EGDS_WINDOW_BUTTON_WIDTH)
                           : FALLBACK_TITLE_BUTTON_WIDTH_PX;
}

IGUIButton* addTitleButton(IGUIEnvironment* environment, IGUIElement* window,
                           const STitleButton& kind, s32 buttonWidthPx)
{
    IGUISkin* skin = environment->getSkin();
    const s32 w = window->getRelativePosition().getWidth();
    const s32 right = w - kind.rightInsetPx - kind.widthsRight * buttonWidthPx;
    IGUIButton* button = environment->addButton(
        rect<s32>(right - buttonWidthPx, 3, right, buttonWidthPx + 3), window, -1, L"",
        skin != nullptr ? skin->getDefaultText(kind.toolTip) : kind.fallbackToolTip);
    button->setVisible(kind.visible);
    button->setSubElement(true);
    button->setTabStop(false);
    button->setAlignment(EGUI_ALIGNMENT::lowerRight, EGUI_ALIGNMENT::lowerRight,
                         EGUI_ALIGNMENT::upperLeft, EGUI_ALIGNMENT::upperLeft);
    if (skin != nullptr && skin->getSpriteBank() != nullptr)
    {
        const video::SColor symbol = skin->getColor(EGDC_WINDOW_SYMBOL);
        const auto sprite = static_cast<s32>(skin->getIcon(kind.icon));
        button->setSpriteBank(skin->getSpriteBank());
        button->setSprite(EGBS_BUTTON_UP, sprite, symbol);
        button->setSprite(EGBS_BUTTON_DOWN, sprite, symbol);
    }
    return button;
}

rect<s32> centredIn(const IGUIElement* parent, s32 width, s32 height)
{
    const rect<s32> area = parent != nullptr ? parent->getAbsolutePosition() : rect<s32>();
    const s32 left = (area.getWidth() - width) / 2;
    const s32 top = (area.getHeight() - height) / 2;
    return rect<s32>(left, top, left + width, top + height);
}

bool dragFollows(const IGUIElement& element, core::position2d<s32> point)
{
    const IGUIElement* parent = element.getParent();
    if (parent == nullptr)
        return true;
    const rect<s32>& area = parent->getAbsolutePosition();
    return point.x >= area.upperLeftCorner.x + 1 && point.y >= area.upperLeftCorner.y + 1 &&
           point.x <= area.lowerRightCorner.x - 1 && point.y <= area.lowerRightCorner.y - 1;
}

void SDialogButtons::add(IGUIEnvironment* environment, IGUIElement* dialog, s32 widthPx)
{
    IGUISkin* skin = environment->getSkin();
    close = addTitleButton(environment, dialog, CLOSE_TITLE_BUTTON, titleButtonWidth(environment));
    const auto addAnswer = [&](s32 top, EGUI_DEFAULT_TEXT text, const wchar_t* fallback)
    {
        IGUIButton* button =
            environment->addButton(rect<s32>(widthPx - 80, top, widthPx - 10, top + 20), dialog, -1,
                                   skin != nullptr ? skin->getDefaultText(text) : fallback);
        button->setSubElement(true);
        button->setAlignment(EGUI_ALIGNMENT::lowerRight, EGUI_ALIGNMENT::lowerRight,
                             EGUI_ALIGNMENT::upperLeft, EGUI_ALIGNMENT::upperLeft);
        return boost::intrusive_ptr<IGUIButton>(button);
    };
    ok = addAnswer(30, EGDT_MSG_BOX_OK, L"OK");
    cancel = addAnswer(55, EGDT_MSG_BOX_CANCEL, L"Cancel");
}

s32 SDialogButtons::answerOf(const IGUIElement* button) const
{
    if (button != nullptr && (button == close.get() || button == cancel.get()))
        return static_cast<s32>(EGUI_EVENT_KIND::dialogCancelled);
    if (button != nullptr && button == ok.get())
        return static_cast<s32>(EGUI_EVENT_KIND::fileSelected);
    return -1;
}

bool CDialogDrag::onMouse(IGUIElement& dialog, IGUIEnvironment* environment, const SEvent& event,
                          bool removeFocusOnRelease)
{
    if (event.EventType != EET_MOUSE_INPUT_EVENT)
        return false;
    const core::position2d<s32> point(event.MouseInput.X, event.MouseInput.Y);
    switch (event.MouseInput.Event)
    {
        case EMIE_LMOUSE_PRESSED_DOWN:
            m_dragStart = point;
            m_dragging = true;
            (void)environment->setFocus(&dialog);
            return true;
        case EMIE_LMOUSE_LEFT_UP:
            m_dragging = false;
            if (removeFocusOnRelease)
                (void)environment->removeFocus(&dialog);
            return true;
        case EMIE_MOUSE_MOVED:
            if (!m_dragging)
                return false;
            if (dragFollows(dialog, point))
            {
                dialog.move(point - m_dragStart);
                m_dragStart = point;
            }
            return true;
        default:
            return false;
    }
}

void drawDialogFrame(IGUIElement& dialog, IGUISkin& skin, const wchar_t* caption)
{
    const rect<s32>& clip = dialog.getAbsoluteClippingRect();
    rect<s32> title = skin.draw3DWindowBackground(&dialog, true, skin.getColor(EGDC_ACTIVE_BORDER),
                                                  dialog.getAbsolutePosition(), &clip);
    if (caption == nullptr || caption[0] == L'\0')
        return;
    title.upperLeftCorner.x += 2;
    title.lowerRightCorner.x -= skin.getSize(EGDS_WINDOW_BUTTON_WIDTH) + 5;
    if (IGUIFont* font = skin.getFont(EGDF_WINDOW))
        font->draw(caption, title, skin.getColor(EGDC_ACTIVE_CAPTION), false, true, &clip);
}

}  // namespace ferrix::gui
