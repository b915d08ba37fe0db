#include "gui/CGUICheckBox.h"

#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUIFont.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/io/IAttributes.h"
#include "ferrix/os/Timer.h"
#include "gui/GUIEventPost.h"
#include "gui/GUISkinCheck.h"

namespace ferrix::gui
{

using core::s32;

namespace
{

/// Space between the square and the caption.
constexpr s32 CAPTION_GAP_PX = 5;

}  // namespace

CGUICheckBox::CGUICheckBox(bool checked, IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                           const core::rect<s32>& rectangle)
    : IGUICheckBox(EGUIET_CHECK_BOX, environment, parent, id, rectangle), m_checked(checked)
{
    setTabStop(true);
    setTabOrder(-1);
}

bool CGUICheckBox::onEvent(const SEvent& event)
{
    if (IsEnabled)
    {
        if (event.EventType == EET_GUI_EVENT && event.GUIEvent.Kind == EGUI_EVENT_KIND::focusLost &&
            event.GUIEvent.Caller == this)
            m_pressed = false;
        else if (event.EventType == EET_MOUSE_INPUT_EVENT && onMouse(event))
            return true;
        else if (event.EventType == EET_KEY_INPUT_EVENT && onKey(event))
            return true;
    }
    return IGUIElement::onEvent(event);
}

bool CGUICheckBox::onMouse(const SEvent& event)
{
    if (event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN)
    {
        m_pressed = true;
        m_pressTimeMs = os::Timer::getTime();
        (void)Environment->setFocus(this);
        return true;
    }
    if (event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP)
    {
        const bool wasPressed = m_pressed;
        (void)Environment->removeFocus(this);
        m_pressed = false;
        if (wasPressed && AbsoluteClippingRect.isPointInside(
                              core::position2d<s32>(event.MouseInput.X, event.MouseInput.Y)))
            toggle();
        return true;
    }
    return false;
}

bool CGUICheckBox::onKey(const SEvent& event)
{
    const core::u32 key = event.KeyInput.Key;
    const bool activates = key == KEY_SPACE || key == KEY_RETURN;
    if (event.KeyInput.PressedDown && activates)
    {
        m_pressed = true;
        return true;
    }
    if (!m_pressed)
        return false;
    if (event.KeyInput.PressedDown && key == KEY_ESCAPE)
    {
        m_pressed = false;
        return true;
    }
    if (!event.KeyInput.PressedDown && activates)
    {
        m_pressed = false;
        toggle();
        return true;
    }
    return false;
}

void CGUICheckBox::toggle()
{
    if (Parent == nullptr)
        return;
    m_checked = !m_checked;
    (void)postToParent(this, EGUI_EVENT_KIND::checkBoxChanged);
}

void CGUICheckBox::draw()
{
    if (!IsVisible)
        return;
    IGUISkin* skin = skinForDrawing(*this, Environment, m_reportedNoSkin);
    if (skin == nullptr)
        return;
    const s32 size = skin->getSize(EGDS_CHECK_BOX_WIDTH);
    const s32 left = AbsoluteRect.upperLeftCorner.x;
    const s32 top = AbsoluteRect.upperLeftCorner.y + (AbsoluteRect.getHeight() - size) / 2;
    const core::rect<s32> square(left, top, left + size, top + size);
    skin->draw3DSunkenPane(
        this, skin->getColor(m_pressed || !IsEnabled ? EGDC_3D_FACE : EGDC_ACTIVE_CAPTION), false,
        true, square, &AbsoluteClippingRect);
    if (m_checked)
        skin->drawIcon(
            this, EGDI_CHECK_BOX_CHECKED,
            core::position2d<s32>((square.upperLeftCorner.x + square.lowerRightCorner.x) / 2,
                                  (square.upperLeftCorner.y + square.lowerRightCorner.y) / 2),
            m_pressTimeMs, os::Timer::getTime(), false, &AbsoluteClippingRect);
    IGUIFont* font = skin->getFont();
    if (!Text.empty() && font != nullptr)
    {
        core::rect<s32> caption = AbsoluteRect;
        caption.upperLeftCorner.x += size + CAPTION_GAP_PX;
        font->draw(Text.c_str(), caption, skin->getColor(EGDC_BUTTON_TEXT), false, true,
                   &AbsoluteClippingRect);
    }
    IGUIElement::draw();
}

void CGUICheckBox::serializeAttributes(io::IAttributes* out,
                                       io::SAttributeReadWriteOptions* options) const
{
    IGUICheckBox::serializeAttributes(out, options);
    out->addBool("Checked", m_checked, false);
}

void CGUICheckBox::deserializeAttributes(io::IAttributes* in,
                                         io::SAttributeReadWriteOptions* options)
{
    m_checked = in->getBool("Checked");
    IGUICheckBox::deserializeAttributes(in, options);
}

}  // namespace ferrix::gui
