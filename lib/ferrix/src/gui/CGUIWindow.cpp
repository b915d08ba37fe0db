#include "gui/CGUIWindow.h"

#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUIFont.h"
#include "ferrix/gui/IGUISkin.h"
#include "gui/GUIEventPost.h"
#include "gui/GUISkinCheck.h"

namespace ferrix::gui
{

using core::s32;

namespace
{

/// Button width and symbol colour without a skin.
constexpr s32 FALLBACK_BUTTON_WIDTH_PX = 15;

struct STitleButton
{
    /// Distance of the right edge from the window's right edge, without the button widths.
    s32 rightInsetPx;
    /// How many button widths lie between the right edge and the window's right edge.
    s32 widthsRight;
    EGUI_DEFAULT_TEXT toolTip;
    const wchar_t* fallbackToolTip;
    bool visible;
    EGUI_DEFAULT_ICON icon;
};

constexpr STitleButton CLOSE{4, 0, EGDT_WINDOW_CLOSE, L"Close", true, EGDI_WINDOW_CLOSE};
constexpr STitleButton RESTORE{6, 1, EGDT_WINDOW_RESTORE, L"Restore", false, EGDI_WINDOW_RESTORE};
constexpr STitleButton MINIMIZE{8,           2,     EGDT_WINDOW_MINIMIZE,
                                L"Minimize", false, EGDI_WINDOW_MINIMIZE};

/// A title-bar button of window, kept at its distance from the window's right edge.
IGUIButton* addTitleButton(IGUIEnvironment* environment, IGUIElement* window,
                           const STitleButton& kind, s32 buttonWidthPx)
{
    IGUISkin* skin = environment->getSkin();
    const s32 w = window->getRelativePosition().getWidth();
    const s32 right = w - kind.rightInsetPx - kind.widthsRight * buttonWidthPx;
    IGUIButton* button = environment->addButton(
        core::rect<s32>(right - buttonWidthPx, 3, right, buttonWidthPx + 3), window, -1, L"",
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

}  // namespace

CGUIWindow::CGUIWindow(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                       const core::rect<s32>& rectangle)
    : IGUIWindow(EGUIET_WINDOW, environment, parent, id, rectangle)
{
    IGUISkin* skin = environment->getSkin();
    const s32 bw =
        skin != nullptr ? skin->getSize(EGDS_WINDOW_BUTTON_WIDTH) : FALLBACK_BUTTON_WIDTH_PX;
    m_closeButton = addTitleButton(environment, this, CLOSE, bw);
    m_restoreButton = addTitleButton(environment, this, RESTORE, bw);
    m_minimizeButton = addTitleButton(environment, this, MINIMIZE, bw);
    setTabStop(true);
    setTabGroup(true);
    setTabOrder(-1);
}

CGUIWindow::~CGUIWindow() = default;

bool CGUIWindow::isDescendant(const IGUIElement* element) const
{
    const IGUIElement* walk = element != nullptr ? element->getParent() : nullptr;
    while (walk != nullptr && walk != this && walk->getParent() != nullptr)
        walk = walk->getParent();
    return walk == this;
}

bool CGUIWindow::onEvent(const SEvent& event)
{
    if (IsEnabled && event.EventType == EET_GUI_EVENT)
    {
        switch (event.GUIEvent.Kind)
        {
            case EGUI_EVENT_KIND::focusLost:
                m_dragging = false;
                break;
            case EGUI_EVENT_KIND::focused:
                if (Parent == nullptr)
                    return false;
                if (event.GUIEvent.Caller == this || isDescendant(event.GUIEvent.Caller))
                    (void)Parent->bringToFront(this);
                break;
            case EGUI_EVENT_KIND::buttonClicked:
                if (event.GUIEvent.Caller == m_closeButton.get())
                {
                    close();
                    return true;
                }
                break;
            default:
                break;
        }
    }
    else if (IsEnabled && event.EventType == EET_MOUSE_INPUT_EVENT)
    {
        const core::position2d<s32> point(event.MouseInput.X, event.MouseInput.Y);
        switch (event.MouseInput.Event)
        {
            case EMIE_LMOUSE_PRESSED_DOWN:
                m_dragStart = point;
                m_dragging = true;
                if (Parent != nullptr)
                    (void)Parent->bringToFront(this);
                return true;
            case EMIE_LMOUSE_LEFT_UP:
                m_dragging = false;
                return true;
            case EMIE_MOUSE_MOVED:
                if (m_dragging)
                {
                    dragTo(point);
                    return true;
                }
                break;
            default:
                break;
        }
    }
    return IGUIElement::onEvent(event);
}

void CGUIWindow::dragTo(core::position2d<s32> point)
{
    if (Parent != nullptr)
    {
        const core::rect<s32>& area = Parent->getAbsolutePosition();
        // Outside the parent the window waits, and catches up once the pointer is back.
        if (point.x < area.upperLeftCorner.x + 1 || point.y < area.upperLeftCorner.y + 1 ||
            point.x > area.lowerRightCorner.x - 1 || point.y > area.lowerRightCorner.y - 1)
            return;
    }
    move(point - m_dragStart);
    m_dragStart = point;
}

void CGUIWindow::close()
{
    if (postToParent(this, EGUI_EVENT_KIND::closeRequested))
        return;
    // The parent's reference may be the last one; the caller still runs in this window.
    const boost::intrusive_ptr<IGUIElement> keep(this);
    remove();
}

void CGUIWindow::draw()
{
    if (!IsVisible)
        return;
    IGUISkin* skin = skinForDrawing(*this, Environment, m_reportedNoSkin);
    if (skin == nullptr)
        return;
    core::rect<s32> caption = skin->draw3DWindowBackground(
        this, true, skin->getColor(EGDC_ACTIVE_BORDER), AbsoluteRect, &AbsoluteClippingRect);
    if (!Text.empty())
    {
        caption.upperLeftCorner.x += skin->getSize(EGDS_TEXT_DISTANCE_X);
        caption.upperLeftCorner.y += skin->getSize(EGDS_TEXT_DISTANCE_Y);
        caption.lowerRightCorner.x += 5 - skin->getSize(EGDS_WINDOW_BUTTON_WIDTH);
        if (IGUIFont* font = skin->getFont(EGDF_WINDOW))
            font->draw(Text.c_str(), caption, skin->getColor(EGDC_ACTIVE_CAPTION), false, true,
                       &AbsoluteClippingRect);
    }
    IGUIElement::draw();
}

}  // namespace ferrix::gui
