#pragma once

#include "ferrix/core/rect.h"
#include "ferrix/video/IVideoDriver.h"
#include "ferrix/video/SColor.h"

namespace ferrix::video
{

/// 2D drawing over a video driver.
class C2DDriver
{
public:
    /// Fills area with color on driver, limited to clip when not null; a null driver draws
    /// nothing.
    static void draw2DRectangle(IVideoDriver* driver, SColor color,
                                const core::rect<core::s32>& area,
                                const core::rect<core::s32>* clip = nullptr)
    {
        if (driver != nullptr)
        {
            driver->draw2DRectangle(color, area, clip);
        }
    }
};

}  // namespace ferrix::video
