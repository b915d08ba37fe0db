#include "gui/CGUIInOutFader.h"

#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/io/IAttributes.h"
#include "ferrix/os/Timer.h"
#include "ferrix/video/C2DDriver.h"

#include <algorithm>

namespace ferrix::gui
{

using core::f32;
using core::u32;
using video::SColor;

namespace
{

/// One channel (shift 0, 8, 16 or 24) of full moved by t towards trans, truncated.
u32 blendChannel(SColor full, SColor trans, u32 shift, f32 t)
{
    const auto from = static_cast<f32>((full.color >> shift) & 0xffu);
    const auto to = static_cast<f32>((trans.color >> shift) & 0xffu);
    return static_cast<u32>(std::clamp(from + (to - from) * t, 0.0f, 255.0f)) << shift;
}

}  // namespace

CGUIInOutFader::CGUIInOutFader(IGUIEnvironment* environment, IGUIElement* parent, core::s32 id,
                               const core::rect<core::s32>& rectangle)
    : IGUIInOutFader(EGUIET_IN_OUT_FADER, environment, parent, id, rectangle)
{
    setColor(SColor(255, 0, 0, 0), SColor(0, 0, 0, 0));
}

void CGUIInOutFader::draw()
{
    if (!IsVisible || m_action == EFade::none)
        return;
    const u32 now = os::Timer::getTime();
    if (now > m_endTimeMs && m_action == EFade::in)
    {
        m_action = EFade::none;
        return;
    }
    if (video::IVideoDriver* driver = Environment->getVideoDriver())
    {
        f32 t = 1.0f;
        if (now <= m_endTimeMs)
        {
            const u32 span = m_endTimeMs - m_startTimeMs;
            const f32 d =
                span == 0 ? 1.0f
                          : std::clamp(static_cast<f32>(m_endTimeMs - now) / static_cast<f32>(span),
                                       0.0f, 1.0f);
            t = 1.0f - d;
        }
        SColor shade(0u);
        for (const u32 shift : {0u, 8u, 16u, 24u})
            shade.color |= blendChannel(m_fullColor, m_transColor, shift, t);
        video::C2DDriver::draw2DRectangle(driver, shade, AbsoluteRect, &AbsoluteClippingRect);
    }
    IGUIElement::draw();
}

void CGUIInOutFader::setColor(SColor color)
{
    SColor source = color;
    SColor destination = color;
    source.setAlpha(255);
    destination.setAlpha(0);
    setColor(source, destination);
}

void CGUIInOutFader::setColor(SColor source, SColor destination)
{
    m_color[0] = source;
    m_color[1] = destination;
    if (m_action == EFade::out)
    {
        m_fullColor = destination;
        m_transColor = source;
    }
    else if (m_action == EFade::in)
    {
        m_fullColor = source;
        m_transColor = destination;
    }
}

void CGUIInOutFader::start(EFade action, u32 timeMs)
{
    m_action = action;
    m_startTimeMs = os::Timer::getTime();
    m_endTimeMs = m_startTimeMs + timeMs;
    setColor(m_color[0], m_color[1]);
}

void CGUIInOutFader::fadeIn(u32 timeMs)
{
    start(EFade::in, timeMs);
}

void CGUIInOutFader::fadeOut(u32 timeMs)
{
    start(EFade::out, timeMs);
}

bool CGUIInOutFader::isReady() const
{
    return os::Timer::getTime() > m_endTimeMs;
}

void CGUIInOutFader::serializeAttributes(io::IAttributes* out,
                                         io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    out->addColor("FullColor", m_fullColor);
    out->addColor("TransColor", m_transColor);
}

void CGUIInOutFader::deserializeAttributes(io::IAttributes* in,
                                           io::SAttributeReadWriteOptions* options)
{
    IGUIElement::deserializeAttributes(in, options);
    m_fullColor = in->getColor("FullColor");
    m_transColor = in->getColor("TransColor");
}

}  // namespace ferrix::gui
