// The track between the two end buttons is length - 2 x thickness long, and the thumb (one
// thickness long) travels over length - 3 x thickness of it. A bar too short for any travel
// keeps its thumb at the start and reads every pointer position as 0.

#include "gui/CGUIScrollBar.h"

#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUIButton.h"
#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/io/IAttributes.h"
#include "ferrix/os/Timer.h"
#include "gui/CGUIButton.h"
#include "gui/GUIEventPost.h"

#include <algorithm>

namespace ferrix::gui
{

using core::s32;

namespace
{

constexpr core::u32 TRAY_STEP_INTERVAL_MS = 200;
constexpr EGUI_ALIGNMENT UL = EGUI_ALIGNMENT::upperLeft;
constexpr EGUI_ALIGNMENT LR = EGUI_ALIGNMENT::lowerRight;

}  // namespace

CGUIScrollBar::CGUIScrollBar(bool horizontal, IGUIEnvironment* environment, IGUIElement* parent,
                             s32 id, const core::rect<s32>& rectangle, bool noClip)
    : IGUIScrollBar(EGUIET_SCROLL_BAR, environment, parent, id, rectangle), m_horizontal(horizontal)
{
    refreshControls();
    setNotClipped(noClip);
    setTabStop(true);
    setTabOrder(-1);
    setPos(0);
}

CGUIScrollBar::~CGUIScrollBar() = default;

s32 CGUIScrollBar::thickness() const
{
    return m_horizontal ? RelativeRect.getHeight() : RelativeRect.getWidth();
}

s32 CGUIScrollBar::length() const
{
    return m_horizontal ? RelativeRect.getWidth() : RelativeRect.getHeight();
}

void CGUIScrollBar::setMax(s32 max)
{
    m_max = max > 0 ? max : 0;
    const bool enable = m_max > 0;
    m_upButton->setEnabled(enable);
    m_downButton->setEnabled(enable);
    setPos(m_pos);
}

void CGUIScrollBar::setPos(s32 pos)
{
    m_pos = pos < 0 ? 0 : std::min(pos, m_max);
    updateThumb();
}

void CGUIScrollBar::updateThumb()
{
    const s32 t = thickness();
    m_thumbSize = t;
    const s32 track = length() - 3 * t;
    const core::f32 factor = m_max == 0 || track <= 0
                                 ? 0.0f
                                 : static_cast<core::f32>(track) / static_cast<core::f32>(m_max);
    m_thumbCentre =
        static_cast<s32>(static_cast<core::f32>(t) * 0.5f + static_cast<core::f32>(m_pos) * factor);
}

s32 CGUIScrollBar::positionFromPointer(const core::position2d<s32>& point) const
{
    const s32 t = thickness();
    const s32 track = length() - 3 * t;
    if (track <= 0)
        return 0;
    const s32 p = m_horizontal ? point.x - AbsoluteRect.upperLeftCorner.x
                               : point.y - AbsoluteRect.upperLeftCorner.y;
    const core::f32 fraction = (static_cast<core::f32>(p) - 1.5f * static_cast<core::f32>(t)) /
                               static_cast<core::f32>(track);
    // Far outside the bar the product leaves the s32 range; setPos clamps anyway.
    const core::f32 pos = std::clamp(fraction * static_cast<core::f32>(m_max), -2.0e9f, 2.0e9f);
    return static_cast<s32>(pos);
}

void CGUIScrollBar::updateAbsolutePosition()
{
    IGUIElement::updateAbsolutePosition();
    refreshControls();
    updateThumb();
}

void CGUIScrollBar::placeButton(boost::intrusive_ptr<IGUIButton>& button, const core::rect<s32>& r,
                                core::u32 icon, const EGUI_ALIGNMENT (&align)[4])
{
    if (!button)
    {
        // The child list took one reference; this one is the bar's own.
        button = boost::intrusive_ptr<IGUIButton>(new CGUIButton(Environment, this, -1, r, NoClip),
                                                  false);
        button->setSubElement(true);
        button->setTabStop(false);
    }
    IGUISkin* skin = Environment != nullptr ? Environment->getSkin() : nullptr;
    if (skin != nullptr && skin->getSpriteBank() != nullptr)
    {
        const video::SColor color = skin->getColor(EGDC_WINDOW_SYMBOL);
        button->setSpriteBank(skin->getSpriteBank());
        button->setSprite(EGBS_BUTTON_UP, static_cast<s32>(icon), color);
        button->setSprite(EGBS_BUTTON_DOWN, static_cast<s32>(icon), color);
    }
    button->setRelativePosition(r);
    button->setAlignment(align[0], align[1], align[2], align[3]);
}

void CGUIScrollBar::refreshControls()
{
    IGUISkin* skin = Environment != nullptr ? Environment->getSkin() : nullptr;
    const auto icon = [skin](EGUI_DEFAULT_ICON which)
    { return skin != nullptr ? skin->getIcon(which) : 0u; };
    const s32 t = thickness();
    const s32 l = length();
    if (m_horizontal)
    {
        placeButton(m_upButton, {0, 0, t, t}, icon(EGDI_CURSOR_LEFT), {UL, UL, UL, LR});
        placeButton(m_downButton, {l - t, 0, l, t}, icon(EGDI_CURSOR_RIGHT), {LR, LR, UL, LR});
    }
    else
    {
        placeButton(m_upButton, {0, 0, t, t}, icon(EGDI_CURSOR_UP), {UL, LR, UL, UL});
        placeButton(m_downButton, {0, l - t, t, l}, icon(EGDI_CURSOR_DOWN), {UL, LR, LR, LR});
    }
}

void CGUIScrollBar::postChanged()
{
    postToParent(this, EGUI_EVENT_KIND::scrollBarChanged);
}

bool CGUIScrollBar::onEvent(const SEvent& event)
{
    if (IsEnabled)
    {
        if (event.EventType == EET_KEY_INPUT_EVENT && onKey(event))
            return true;
        if (event.EventType == EET_MOUSE_INPUT_EVENT && onMouse(event))
            return true;
        if (event.EventType == EET_GUI_EVENT)
        {
            const IGUIElement* caller = event.GUIEvent.Caller;
            if (event.GUIEvent.Kind == EGUI_EVENT_KIND::buttonClicked &&
                (caller == m_upButton.get() || caller == m_downButton.get()))
            {
                setPos(caller == m_upButton.get() ? m_pos - m_smallStep : m_pos + m_smallStep);
                postChanged();
                return true;
            }
            if (event.GUIEvent.Kind == EGUI_EVENT_KIND::focusLost && caller == this)
                m_dragging = false;
        }
    }
    return IGUIElement::onEvent(event);
}

bool CGUIScrollBar::onKey(const SEvent& event)
{
    if (!event.KeyInput.PressedDown)
        return false;
    const s32 old = m_pos;
    switch (event.KeyInput.Key)
    {
        case KEY_PRIOR:
            setPos(m_pos - m_largeStep);
            break;
        case KEY_NEXT:
            setPos(m_pos + m_largeStep);
            break;
        case KEY_END:
            setPos(m_max);
            break;
        case KEY_HOME:
            setPos(0);
            break;
        case KEY_LEFT:
        case KEY_UP:
            setPos(m_pos - m_smallStep);
            break;
        case KEY_RIGHT:
        case KEY_DOWN:
            setPos(m_pos + m_smallStep);
            break;
        default:
            return false;
    }
    if (m_pos != old)
        postChanged();
    return true;
}

bool CGUIScrollBar::onMouse(const SEvent& event)
{
    const core::position2d<s32> point(event.MouseInput.X, event.MouseInput.Y);
    const bool inside = AbsoluteClippingRect.isPointInside(point);
    const s32 old = m_pos;
    switch (event.MouseInput.Event)
    {
        case EMIE_LMOUSE_PRESSED_DOWN:
            if (!inside)
                return false;
            m_dragging = true;
            m_thumbDrag = m_thumbRect.isPointInside(point);
            m_trayHeld = !m_thumbDrag;
            m_targetPos = positionFromPointer(point);
            return true;
        case EMIE_LMOUSE_LEFT_UP:
        case EMIE_MOUSE_MOVED:
        {
            if (!m_dragging)
                return false;
            const bool release = event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP;
            if (release)
                m_dragging = false;
            const s32 wanted = positionFromPointer(point);
            if (m_thumbDrag)
                setPos(wanted);
            else if (!inside)
            {
                m_trayHeld = false;
                if (release)
                    m_targetPos = wanted;
            }
            else
            {
                m_thumbDrag = m_thumbRect.isPointInside(point);
                m_trayHeld = !m_thumbDrag;
                if (m_thumbDrag)
                    setPos(wanted);
                else
                    m_targetPos = wanted;
            }
            if (m_pos != old)
                postChanged();
            return true;
        }
        case EMIE_MOUSE_WHEEL:
            if (Environment == nullptr || !Environment->hasFocus(this))
                return false;
            setPos(getPos() - static_cast<s32>(event.MouseInput.Wheel) * m_smallStep);
            postChanged();
            return true;
        default:
            return false;
    }
}

void CGUIScrollBar::draw()
{
    if (!IsVisible)
        return;
    IGUISkin* skin = Environment != nullptr ? Environment->getSkin() : nullptr;
    if (skin == nullptr)
        return;
    const core::u32 nowMs = os::Timer::getRealTime();
    if (m_dragging && !m_thumbDrag && m_trayHeld &&
        nowMs - m_lastStepTimeMs > TRAY_STEP_INTERVAL_MS)
    {
        m_lastStepTimeMs = nowMs;
        const s32 old = m_pos;
        setPos(std::clamp(m_targetPos, m_pos - m_largeStep, m_pos + m_largeStep));
        if (m_pos != old)
            postChanged();
    }
    m_thumbRect = AbsoluteRect;
    skin->draw2DRectangle(this, skin->getColor(EGDC_SCROLLBAR), m_thumbRect, &AbsoluteClippingRect);
    if (m_max != 0)
    {
        const s32 t = thickness();
        if (m_horizontal)
        {
            m_thumbRect.upperLeftCorner.x =
                AbsoluteRect.upperLeftCorner.x + t + m_thumbCentre - m_thumbSize / 2;
            m_thumbRect.lowerRightCorner.x = m_thumbRect.upperLeftCorner.x + m_thumbSize;
        }
        else
        {
            m_thumbRect.upperLeftCorner.y =
                AbsoluteRect.upperLeftCorner.y + t + m_thumbCentre - m_thumbSize / 2;
            m_thumbRect.lowerRightCorner.y = m_thumbRect.upperLeftCorner.y + m_thumbSize;
        }
        skin->draw3DButtonPaneStandard(this, m_thumbRect, &AbsoluteClippingRect);
    }
    IGUIElement::draw();
}

void CGUIScrollBar::serializeAttributes(io::IAttributes* out,
                                        io::SAttributeReadWriteOptions* options) const
{
    IGUIScrollBar::serializeAttributes(out, options);
    out->addBool("Horizontal", m_horizontal);
    out->addInt("Value", m_pos);
    out->addInt("Max", m_max);
    out->addInt("SmallStep", m_smallStep);
    out->addInt("LargeStep", m_largeStep);
}

void CGUIScrollBar::deserializeAttributes(io::IAttributes* in,
                                          io::SAttributeReadWriteOptions* options)
{
    IGUIScrollBar::deserializeAttributes(in, options);
    m_horizontal = in->getBool("Horizontal");
    setMax(in->getInt("Max"));
    setPos(in->getInt("Value"));
    setSmallStep(in->getInt("SmallStep"));
    setLargeStep(in->getInt("LargeStep"));
    refreshControls();
}

}  // namespace ferrix::gui
