#pragma once

#include "ferrix/video/IRenderTarget.h"
#include "ferrix/video/IVideoDriver.h"
#include "ferrix/video/driverRenderState.h"

#include <cstring>

namespace quire_test
{

/// What of a driver the draws around a flash pass depend on: transforms, options, the render
/// target and its viewport, and the fixed render state.
struct DriverStateSnapshot
{
    explicit DriverStateSnapshot(ferrix::video::IVideoDriver& driver)
        : projection(driver.getTransform(ferrix::video::ETS_PROJECTION)),
          view(driver.getTransform(ferrix::video::ETS_VIEW)),
          world(driver.getTransform(ferrix::video::ETS_WORLD)),
          options(driver.getOptions()),
          target(driver.getCurrentRenderTarget().get())
    {
        driver.getRenderState(renderState);
        viewport =
            target != nullptr ? target->getViewport() : ferrix::core::rect<ferrix::core::s32>{};
    }
    bool operator==(const DriverStateSnapshot& other) const
    {
        return projection == other.projection && view == other.view && world == other.world &&
               options == other.options && target == other.target && viewport == other.viewport &&
               std::memcmp(&renderState, &other.renderState, sizeof(renderState)) == 0;
    }

    ferrix::core::matrix4 projection;
    ferrix::core::matrix4 view;
    ferrix::core::matrix4 world;
    ferrix::core::u32 options;
    ferrix::video::IRenderTarget* target;
    ferrix::core::rect<ferrix::core::s32> viewport;
    ferrix::video::detail::driver::SRenderState renderState;
};

}  // namespace quire_test
