#include "video/COpenGLES2Driver.h"

#include "ferrix/CIPhoneOSDevice.h"
#include "ferrix/IDevice.h"
#include "ferrix/SCreationParameters.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/memory/allocHooks.h"
#include "video/SDebuggerEvent.h"

namespace ferrix::video
{

COpenGLES2Driver::COpenGLES2Driver(IDevice* device) : CProgrammableGLDriver(device) {}

COpenGLES2Driver::~COpenGLES2Driver()
{
    releaseDriverData();
}

bool COpenGLES2Driver::swapBuffersImpl(core::s32 flags)
{
    const detail::SDebuggerEvent event(debugger::EEK_SWAP);
    const debugger::SRenderOptions* options = debugger::CDebugger::RenderOptions;
    if (options == nullptr || !options->SkipSwap)
    {
        // Only this platform's device has a view to present through.
        if (auto* device = dynamic_cast<CIPhoneOSDevice*>(getDevice()))
        {
            device->flush();
        }
        if (flags != 0)
        {
            clearBuffers(flags);
        }
    }
    return true;
}

boost::intrusive_ptr<IVideoDriver> createOpenGLES2Driver(IDevice* device)
{
    const SCreationParameters defaults;
    const SCreationParameters& params =
        device != nullptr ? device->getCreationParameters() : defaults;
    return createOpenGLES2Driver(device, params.WindowSize, params.StencilBuffer != 0);
}

boost::intrusive_ptr<IVideoDriver> createOpenGLES2Driver(
    IDevice* device, const core::dimension2d<core::s32>& screenSize, bool stencilBuffer)
{
    boost::intrusive_ptr<COpenGLES2Driver> driver =
        adopt(new (memory::EMH_DEFAULT) COpenGLES2Driver(device));
    if (!driver->genericDriverInit(screenSize, stencilBuffer))
    {
        return nullptr;
    }
    return driver;
}

}  // namespace ferrix::video
