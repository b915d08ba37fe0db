#pragma once

#include "ferrix/IDevice.h"
#include "ferrix/SCreationParameters.h"
#include "ferrix/core/dimension2d.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/video/IVideoDriver.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::video::detail
{

/// A TDriver for device (may be null) started on the current context with screenSize and the
/// stencil request; null when the start fails (the start logs why).
template <class TDriver>
boost::intrusive_ptr<IVideoDriver> startGLDriver(IDevice* device,
                                                 const core::dimension2d<core::s32>& screenSize,
                                                 bool stencilBuffer)
{
    boost::intrusive_ptr<TDriver> driver = adopt(new (memory::EMH_DEFAULT) TDriver(device));
    if (!driver->genericDriverInit(screenSize, stencilBuffer))
    {
        return nullptr;
    }
    return driver;
}

/// As above with the device's window size and stencil request (defaults without a device).
template <class TDriver>
boost::intrusive_ptr<IVideoDriver> startGLDriver(IDevice* device)
{
    const SCreationParameters defaults;
    const SCreationParameters& params =
        device != nullptr ? device->getCreationParameters() : defaults;
    return startGLDriver<TDriver>(device, params.WindowSize, params.StencilBuffer != 0);
}

}  // namespace ferrix::video::detail
