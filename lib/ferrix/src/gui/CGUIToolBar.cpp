#include "gui/CGUIToolBar.h"

#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/video/ITexture.h"
#include "gui/CGUIButton.h"

namespace ferrix::gui
{

using core::s32;

namespace
{

constexpr s32 DEFAULT_WIDTH_PX = 100;
constexpr s32 BUTTON_GAP_PX = 3;
constexpr s32 BUTTON_TOP_PX = 2;
/// A button is its image plus this much in each direction.
constexpr s32 BUTTON_FRAME_PX = 8;

}  // namespace

CGUIToolBar::CGUIToolBar(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                         const core::rect<s32>& rectangle)
    : IGUIToolBar(EGUIET_TOOL_BAR, environment, parent, id, rectangle)
{
    const s32 width =
        parent != nullptr ? parent->getAbsolutePosition().getWidth() : DEFAULT_WIDTH_PX;
    s32 y = 0;
    if (parent != nullptr)
    {
        for (const auto& child : parent->getChildren())
        {
            const core::rect<s32>& r = child->getAbsolutePosition();
            if (r.upperLeftCorner.x == 0 && r.lowerRightCorner.x == width &&
                r.upperLeftCorner.y <= y)
                y = r.lowerRightCorner.y;
        }
    }
    IGUISkin* skin = environment->getSkin();
    const s32 height = skin != nullptr ? skin->getSize(EGDS_MENU_HEIGHT) : 0;
    setRelativePosition({0, y, width, y + height});
}

IGUIButton* CGUIToolBar::addButton(s32 id, const wchar_t* text, const wchar_t* toolTipText,
                                   const boost::intrusive_ptr<video::ITexture>& image,
                                   const boost::intrusive_ptr<video::ITexture>& pressedImage,
                                   bool isPushButton, bool useAlphaChannel)
{
    m_buttonX += BUTTON_GAP_PX;
    const s32 x = m_buttonX;
    // Without an image the button is as large as one with an empty image.
    const s32 w = image ? static_cast<s32>(image->getWidth()) : 0;
    const s32 h = image ? static_cast<s32>(image->getHeight()) : 0;
    m_buttonX = x + w + BUTTON_FRAME_PX;
    const boost::intrusive_ptr<CGUIButton> button(
        new CGUIButton(Environment, this, id,
                       {x, BUTTON_TOP_PX, x + w + BUTTON_FRAME_PX, h + BUTTON_FRAME_PX}, false),
        false);
    if (text != nullptr)
        button->setText(text);
    if (toolTipText != nullptr)
        button->setToolTipText(toolTipText);
    if (image)
        button->setImage(image);
    if (pressedImage)
        button->setPressedImage(pressedImage);
    if (isPushButton)
        button->setIsPushButton(true);
    if (useAlphaChannel)
        button->setUseAlphaChannel(true);
    return button.get();
}

void CGUIToolBar::updateAbsolutePosition()
{
    if (Parent != nullptr)
    {
        DesiredRect.upperLeftCorner.x = 0;
        DesiredRect.lowerRightCorner.x = Parent->getAbsolutePosition().getWidth();
    }
    IGUIToolBar::updateAbsolutePosition();
}

bool CGUIToolBar::onEvent(const SEvent& event)
{
    if (IsEnabled && event.EventType == EET_MOUSE_INPUT_EVENT &&
        event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN &&
        AbsoluteClippingRect.isPointInside(
            core::position2d<s32>(event.MouseInput.X, event.MouseInput.Y)))
        return true;
    return IGUIToolBar::onEvent(event);
}

void CGUIToolBar::draw()
{
    IGUISkin* skin = Environment->getSkin();
    if (!IsVisible || skin == nullptr)
        return;
    skin->draw3DToolBar(this, AbsoluteRect, &AbsoluteClippingRect);
    IGUIToolBar::draw();
}

}  // namespace ferrix::gui
