#include "ferrix/video/IRenderTarget.h"

#include "ferrix/video/IVideoDriver.h"

namespace ferrix::video
{

void IRenderTarget::setViewport(const core::rect<core::s32>& viewport)
{
    core::rect<core::s32> clipped = viewport;
    if (clipped.lowerRightCorner.x > m_size.width)
    {
        clipped.lowerRightCorner.x = m_size.width;
    }
    if (clipped.lowerRightCorner.y > m_size.height)
    {
        clipped.lowerRightCorner.y = m_size.height;
    }
    if (clipped.upperLeftCorner.x < 0)
    {
        clipped.upperLeftCorner.x = 0;
    }
    if (clipped.upperLeftCorner.y < 0)
    {
        clipped.upperLeftCorner.y = 0;
    }
    if (clipped.lowerRightCorner.y < clipped.upperLeftCorner.y)
    {
        clipped.upperLeftCorner.y = clipped.lowerRightCorner.y;
    }
    if (clipped.upperLeftCorner.x > clipped.lowerRightCorner.x)
    {
        clipped.upperLeftCorner.x = clipped.lowerRightCorner.x;
    }
    m_viewport = clipped;
    if (m_driver != nullptr && m_driver->getCurrentRenderTarget().get() == this)
    {
        m_driver->setViewportImpl(m_viewport);
    }
}

}  // namespace ferrix::video
