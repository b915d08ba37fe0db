#include "gui/CGUIButton.h"

#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUIFont.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/gui/IGUISpriteBank.h"
#include "ferrix/io/IAttributes.h"
#include "ferrix/os/Timer.h"
#include "ferrix/video/C2DDriver.h"
#include "gui/GUIEventPost.h"

namespace ferrix::gui
{

using core::s32;

namespace
{

core::rect<s32> wholeTexture(const video::ITexture& texture)
{
    return {0, 0, texture.getWidth(), texture.getHeight()};
}

}  // namespace

CGUIButton::CGUIButton(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                       const core::rect<s32>& rectangle, bool noClip)
    : IGUIButton(EGUIET_BUTTON, environment, parent, id, rectangle)
{
    setNotClipped(noClip);
    setTabStop(true);
    setTabOrder(-1);
}

CGUIButton::~CGUIButton() = default;

void CGUIButton::setOverrideFont(IGUIFont* font)
{
    m_overrideFont = font;
}

void CGUIButton::setImage(const boost::intrusive_ptr<video::ITexture>& image)
{
    m_image = image;
    if (image)
        m_imageRect = wholeTexture(*image);
    if (!m_pressedImage)
        setPressedImage(image);
}

void CGUIButton::setImage(const boost::intrusive_ptr<video::ITexture>& image,
                          const core::rect<s32>& source)
{
    m_image = image;
    m_imageRect = source;
    if (!m_pressedImage)
        setPressedImage(image, source);
}

void CGUIButton::setPressedImage(const boost::intrusive_ptr<video::ITexture>& image)
{
    m_pressedImage = image;
    if (image)
        m_pressedImageRect = wholeTexture(*image);
}

void CGUIButton::setPressedImage(const boost::intrusive_ptr<video::ITexture>& image,
                                 const core::rect<s32>& source)
{
    m_pressedImage = image;
    m_pressedImageRect = source;
}

void CGUIButton::setSpriteBank(IGUISpriteBank* bank)
{
    m_spriteBank = bank;
}

void CGUIButton::setSprite(EGUI_BUTTON_STATE state, s32 index, video::SColor color, bool loop)
{
    if (state < 0 || state >= EGBS_COUNT)
        return;
    if (m_spriteBank)
        m_sprites[state] = {index, color, loop};
    else
        m_sprites[state].Index = -1;
}

void CGUIButton::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_clickTimeMs = os::Timer::getTime();
    m_pressed = pressed;
}

bool CGUIButton::onEvent(const SEvent& event)
{
    if (IsEnabled)
    {
        if (event.EventType == EET_MOUSE_INPUT_EVENT)
            return onMouse(event);
        if (event.EventType == EET_KEY_INPUT_EVENT && onKey(event))
            return true;
        if (event.EventType == EET_GUI_EVENT && event.GUIEvent.Kind == EGUI_EVENT_KIND::focusLost &&
            event.GUIEvent.Caller == this && !m_isPushButton)
            setPressed(false);
    }
    return IGUIElement::onEvent(event);
}

bool CGUIButton::onMouse(const SEvent& event)
{
    const core::position2d<s32> point(event.MouseInput.X, event.MouseInput.Y);
    const bool inside = AbsoluteClippingRect.isPointInside(point);
    switch (event.MouseInput.Event)
    {
        case EMIE_LMOUSE_PRESSED_DOWN:
            if (Environment->hasFocus(this) && !inside)
            {
                (void)Environment->removeFocus(this);
                return false;
            }
            if (!m_isPushButton)
                setPressed(true);
            (void)Environment->setFocus(this);
            return true;
        case EMIE_LMOUSE_LEFT_UP:
        {
            const bool wasPressed = m_pressed;
            if (!inside)
            {
                if (!m_isPushButton)
                    setPressed(false);
                return true;
            }
            setPressed(m_isPushButton ? !wasPressed : false);
            if (m_isPushButton || wasPressed)
                postToParent(this, EGUI_EVENT_KIND::buttonClicked);
            return true;
        }
        default:
            return IGUIElement::onEvent(event);
    }
}

bool CGUIButton::onKey(const SEvent& event)
{
    const core::u32 key = event.KeyInput.Key;
    const bool activates = key == KEY_SPACE || key == KEY_RETURN;
    if (event.KeyInput.PressedDown)
    {
        if (activates)
        {
            setPressed(m_isPushButton ? !m_pressed : true);
            return true;
        }
        if (key == KEY_ESCAPE && m_pressed && !m_isPushButton)
        {
            setPressed(false);
            return true;
        }
        return false;
    }
    if (activates && m_pressed)
    {
        if (!m_isPushButton)
            setPressed(false);
        postToParent(this, EGUI_EVENT_KIND::buttonClicked);
        return true;
    }
    return false;
}

void CGUIButton::drawState(IGUISkin* skin)
{
    const core::position2d<s32> centre(
        (AbsoluteRect.upperLeftCorner.x + AbsoluteRect.lowerRightCorner.x) / 2,
        (AbsoluteRect.upperLeftCorner.y + AbsoluteRect.lowerRightCorner.y) / 2);
    if (m_border)
    {
        if (m_pressed)
            skin->draw3DButtonPanePressed(this, AbsoluteRect, &AbsoluteClippingRect);
        else
            skin->draw3DButtonPaneStandard(this, AbsoluteRect, &AbsoluteClippingRect);
    }
    const boost::intrusive_ptr<video::ITexture>& image = m_pressed ? m_pressedImage : m_image;
    const core::rect<s32>& source = m_pressed ? m_pressedImageRect : m_imageRect;
    if (image)
    {
        core::position2d<s32> at(centre.x - source.getWidth() / 2,
                                 centre.y - source.getHeight() / 2);
        // The same picture pressed looks pushed in.
        if (m_pressed && m_pressedImage == m_image && m_pressedImageRect == m_imageRect)
            at += core::position2d<s32>(1, 1);
        video::C2DDriver::draw2DImage(Environment->getVideoDriver(), image, at, source,
                                      &AbsoluteClippingRect, video::SColor(255, 255, 255, 255),
                                      m_useAlphaChannel);
    }
    const SButtonSprite& sprite = m_sprites[m_pressed ? EGBS_BUTTON_DOWN : EGBS_BUTTON_UP];
    if (m_spriteBank && sprite.Index != -1)
        m_spriteBank->draw2DSprite(static_cast<core::u32>(sprite.Index), centre,
                                   &AbsoluteClippingRect, sprite.Color, m_clickTimeMs,
                                   os::Timer::getTime(), sprite.Loop, true);
}

void CGUIButton::draw()
{
    if (!IsVisible)
        return;
    IGUISkin* skin = Environment != nullptr ? Environment->getSkin() : nullptr;
    if (skin == nullptr)
        return;
    drawState(skin);
    IGUIFont* font = m_overrideFont ? m_overrideFont.get() : skin->getFont(EGDF_BUTTON);
    if (!Text.empty() && font != nullptr)
    {
        core::rect<s32> caption = AbsoluteRect;
        if (m_pressed)
            caption.upperLeftCorner.y += 2;
        font->draw(Text.c_str(), caption,
                   skin->getColor(IsEnabled ? EGDC_BUTTON_TEXT : EGDC_GRAY_TEXT), true, true,
                   &AbsoluteClippingRect);
    }
    IGUIElement::draw();
}

void CGUIButton::serializeAttributes(io::IAttributes* out,
                                     io::SAttributeReadWriteOptions* options) const
{
    IGUIButton::serializeAttributes(out, options);
    out->addBool("PushButton", m_isPushButton);
    if (m_isPushButton)
        out->addBool("Pressed", m_pressed);
    out->addTexture("Image", m_image);
    out->addRect("ImageRect", m_imageRect);
    out->addTexture("PressedImage", m_pressedImage);
    out->addRect("PressedImageRect", m_pressedImageRect);
    out->addBool("Border", m_border);
    out->addBool("UseAlphaChannel", m_useAlphaChannel);
}

void CGUIButton::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    IGUIButton::deserializeAttributes(in, options);
    m_isPushButton = in->getBool("PushButton");
    m_pressed = m_isPushButton && in->getBool("Pressed");
    // A turned-over source rectangle stands for the whole texture.
    const auto turned = [](const core::rect<s32>& r)
    {
        return r.lowerRightCorner.x < r.upperLeftCorner.x ||
               r.lowerRightCorner.y < r.upperLeftCorner.y;
    };
    const core::rect<s32> imageRect = in->getRect("ImageRect");
    if (turned(imageRect))
        setImage(in->getTexture("Image"));
    else
        setImage(in->getTexture("Image"), imageRect);
    const core::rect<s32> pressedRect = in->getRect("PressedImageRect");
    if (turned(pressedRect))
        setPressedImage(in->getTexture("PressedImage"));
    else
        setPressedImage(in->getTexture("PressedImage"), pressedRect);
    setDrawBorder(in->getBool("Border"));
    m_useAlphaChannel = in->getBool("UseAlphaChannel");
    updateAbsolutePosition();
}

}  // namespace ferrix::gui
