// The screen orientation: conversions between device-surface and screen rectangles, and the
// fix-ups of the screen framebuffer's area, viewport and of projection matrices.
//
// All of it works on the bottom of the render-target stack, the screen framebuffer F. Its area
// is (origin, size); its margins are what the surface has beyond the size, so the surface in
// the current orientation is (width + right margin) × (height + bottom margin).
#include "ferrix/video/IVideoDriver.h"

#include <algorithm>
#include <utility>

namespace ferrix::video
{
namespace
{

using Rect = core::rect<core::s32>;

IVideoDriver::IFramebuffer* screenFramebuffer(const IVideoDriver& driver)
{
    const auto& stack = driver.getRenderTargetStack();
    return stack.empty() ? nullptr : static_cast<IVideoDriver::IFramebuffer*>(stack.front().get());
}

void swapX(Rect& area)
{
    std::swap(area.upperLeftCorner.x, area.lowerRightCorner.x);
}

void swapY(Rect& area)
{
    std::swap(area.upperLeftCorner.y, area.lowerRightCorner.y);
}

/// Sets area as F's area, clamped to a surface of surfaceWidth × surfaceHeight.
void setClampedArea(IVideoDriver::IFramebuffer& framebuffer, const Rect& area,
                    core::s32 surfaceWidth, core::s32 surfaceHeight)
{
    const core::s32 farX = std::min(area.lowerRightCorner.x, surfaceWidth);
    const core::s32 farY = std::min(area.lowerRightCorner.y, surfaceHeight);
    const core::s32 originX = std::min(std::max(area.upperLeftCorner.x, 0), farX);
    const core::s32 originY = std::min(std::max(area.upperLeftCorner.y, 0), farY);
    const core::dimension2d<core::s32> size(farX - originX, farY - originY);
    framebuffer.OriginX = originX;
    framebuffer.OriginY = originY;
    framebuffer.resize(size);
    framebuffer.RightMargin = surfaceWidth - size.width;
    framebuffer.BottomMargin = surfaceHeight - size.height;
}

}  // namespace

void IVideoDriver::device2Screen(core::rect<core::s32>& area) const
{
    const IFramebuffer* framebuffer = screenFramebuffer(*this);
    if (framebuffer == nullptr)
    {
        return;
    }
    const core::s32 ox = framebuffer->OriginX;
    const core::s32 oy = framebuffer->OriginY;
    const core::s32 tw = framebuffer->getSize().width + framebuffer->RightMargin;
    const core::s32 th = framebuffer->getSize().height + framebuffer->BottomMargin;
    for (core::position2d<core::s32>* corner : {&area.upperLeftCorner, &area.lowerRightCorner})
    {
        const core::s32 x = corner->x;
        const core::s32 y = corner->y;
        switch (m_orientation)
        {
            case EO_90:
                *corner = core::position2d<core::s32>(tw - y - ox, x - oy);
                break;
            case EO_180:
                *corner = core::position2d<core::s32>(tw - x - ox, th - y - oy);
                break;
            case EO_270:
                *corner = core::position2d<core::s32>(y - ox, th - x - oy);
                break;
            default:
                *corner = core::position2d<core::s32>(x - ox, y - oy);
                break;
        }
    }
    if (m_orientation == EO_90)
    {
        swapX(area);
    }
    else if (m_orientation == EO_180)
    {
        std::swap(area.upperLeftCorner, area.lowerRightCorner);
    }
    else if (m_orientation == EO_270)
    {
        swapY(area);
    }
}

void IVideoDriver::screen2Device(core::rect<core::s32>& area) const
{
    const IFramebuffer* framebuffer = screenFramebuffer(*this);
    if (framebuffer == nullptr)
    {
        return;
    }
    const core::s32 tw = framebuffer->getSize().width + framebuffer->RightMargin;
    const core::s32 th = framebuffer->getSize().height + framebuffer->BottomMargin;
    for (core::position2d<core::s32>* corner : {&area.upperLeftCorner, &area.lowerRightCorner})
    {
        const core::s32 x = corner->x + framebuffer->OriginX;
        const core::s32 y = corner->y + framebuffer->OriginY;
        switch (m_orientation)
        {
            case EO_90:
                *corner = core::position2d<core::s32>(y, tw - x);
                break;
            case EO_180:
                *corner = core::position2d<core::s32>(tw - x, th - y);
                break;
            case EO_270:
                *corner = core::position2d<core::s32>(th - y, x);
                break;
            default:
                *corner = core::position2d<core::s32>(x, y);
                break;
        }
    }
    if (m_orientation == EO_90)
    {
        swapY(area);
    }
    else if (m_orientation == EO_180)
    {
        std::swap(area.upperLeftCorner, area.lowerRightCorner);
    }
    else if (m_orientation == EO_270)
    {
        swapX(area);
    }
}

void IVideoDriver::setOrientation(E_ORIENTATION orientation)
{
    IFramebuffer* framebuffer = screenFramebuffer(*this);
    if (orientation == static_cast<E_ORIENTATION>(m_orientation))
    {
        return;
    }
    if (framebuffer == nullptr)
    {
        m_orientation = orientation;
        return;
    }
    Rect viewport = framebuffer->getViewport();
    screen2Device(viewport);
    const core::dimension2d<core::s32> size = framebuffer->getSize();
    Rect area(framebuffer->OriginX, framebuffer->OriginY, framebuffer->OriginX + size.width,
              framebuffer->OriginY + size.height);

    // Over the whole surface the conversions depend on the orientation alone.
    core::dimension2d<core::s32> surface(size.width + framebuffer->RightMargin,
                                         size.height + framebuffer->BottomMargin);
    framebuffer->OriginX = 0;
    framebuffer->OriginY = 0;
    framebuffer->RightMargin = 0;
    framebuffer->BottomMargin = 0;
    framebuffer->resize(surface);
    screen2Device(area);
    if (((orientation ^ m_orientation) & 1u) != 0)
    {
        surface = core::dimension2d<core::s32>(surface.height, surface.width);
        framebuffer->resize(surface);
    }
    m_orientation = orientation;
    device2Screen(area);
    setClampedArea(*framebuffer, area, surface.width, surface.height);

    device2Screen(viewport);
    framebuffer->setViewport(viewport);
}

void IVideoDriver::onResize(const core::dimension2d<core::s32>& size)
{
    IFramebuffer* framebuffer = screenFramebuffer(*this);
    if (framebuffer == nullptr)
    {
        return;
    }
    const core::dimension2d<core::s32> surface =
        (m_orientation & 1u) != 0 ? core::dimension2d<core::s32>(size.height, size.width) : size;
    const core::dimension2d<core::s32> oldSize = framebuffer->getSize();
    const Rect oldViewport = framebuffer->getViewport();
    if (framebuffer->RightMargin != 0 || framebuffer->BottomMargin != 0)
    {
        const Rect area(framebuffer->OriginX, framebuffer->OriginY,
                        framebuffer->OriginX + oldSize.width,
                        framebuffer->OriginY + oldSize.height);
        setClampedArea(*framebuffer, area, surface.width, surface.height);
    }
    else
    {
        framebuffer->OriginX = 0;
        framebuffer->OriginY = 0;
        framebuffer->resize(surface);
    }
    const bool coveredAll = oldViewport == Rect(0, 0, oldSize.width, oldSize.height);
    const core::dimension2d<core::s32>& newSize = framebuffer->getSize();
    framebuffer->setViewport(coveredAll ? Rect(0, 0, newSize.width, newSize.height) : oldViewport);
}

void IVideoDriver::fixUpProjectionMatrixOrientation(core::matrix4& matrix) const
{
    if (m_renderTargets.size() > 1 || m_orientation == EO_0)
    {
        return;
    }
    if (m_orientation == EO_90 || m_orientation == EO_270)
    {
        for (core::u32 i = 0; i < 16; i += 4)
        {
            std::swap(matrix[i], matrix[i + 1]);
        }
    }
    if (m_orientation == EO_180 || m_orientation == EO_270)
    {
        for (core::u32 i = 1; i < 16; i += 4)
        {
            matrix[i] = -matrix[i];
        }
    }
    if (m_orientation == EO_90 || m_orientation == EO_180)
    {
        for (core::u32 i = 0; i < 16; i += 4)
        {
            matrix[i] = -matrix[i];
        }
    }
}

}  // namespace ferrix::video
