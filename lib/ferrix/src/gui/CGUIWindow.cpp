#include "gui/CGUIWindow.h"

#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUIFont.h"
#include "ferrix/gui/IGUISkin.h"
#include "gui/GUIDialogParts.h"
#include "gui/GUIElementTree.h"
#include "gui/GUIEventPost.h"
#include "gui/GUISkinCheck.h"

namespace ferrix::gui
{

using core::s32;

namespace
{

constexpr STitleButton RESTORE{6, 1, EGDT_WINDOW_RESTORE, L"Restore", false, EGDI_WINDOW_RESTORE};
constexpr STitleButton MINIMIZE{8,           2,     EGDT_WINDOW_MINIMIZE,
                                L"Minimize", false, EGDI_WINDOW_MINIMIZE};

}  // namespace

CGUIWindow::CGUIWindow(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                       const core::rect<s32>& rectangle)
    : IGUIWindow(EGUIET_WINDOW, environment, parent, id, rectangle)
{
    const s32 bw = titleButtonWidth(environment);
    m_closeButton = addTitleButton(environment, this, CLOSE_TITLE_BUTTON, bw);
    m_restoreButton = addTitleButton(environment, this, RESTORE, bw);
    m_minimizeButton = addTitleButton(environment, this, MINIMIZE, bw);
    setTabStop(true);
    setTabGroup(true);
    setTabOrder(-1);
}

CGUIWindow::~CGUIWindow() = default;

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
                if (isSelfOrDescendant(event.GUIEvent.Caller, this))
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
    // Outside the parent the window waits, and catches up once the pointer is back.
    if (!dragFollows(*this, point))
        return;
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
