#include "Core/IO/ScreenOf.h"

#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/video/IRenderTarget.h"
#include "ferrix/video/IVideoDriver.h"

ferrix::core::rect<ferrix::core::s32> ScreenOf(ferrix::gui::IGUIEnvironment& gui)
{
    constexpr ferrix::core::s32 VIEW_WIDTH_PT = 480;
    constexpr ferrix::core::s32 VIEW_HEIGHT_PT = 320;
    ferrix::video::IVideoDriver* driver = gui.getVideoDriver();
    if (driver != nullptr && driver->getCurrentRenderTarget())
    {
        const auto size = driver->getCurrentRenderTarget()->getSize();
        return ferrix::core::rect<ferrix::core::s32>(0, 0, size.width, size.height);
    }
    return ferrix::core::rect<ferrix::core::s32>(0, 0, VIEW_WIDTH_PT, VIEW_HEIGHT_PT);
}
