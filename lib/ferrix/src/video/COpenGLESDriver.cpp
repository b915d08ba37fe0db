#include "video/COpenGLESDriver.h"

#include "ferrix/CIPhoneOSDevice.h"
#include "ferrix/IDevice.h"
#include "ferrix/SCreationParameters.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/memory/allocHooks.h"
#include "video/SDebuggerEvent.h"

namespace ferrix::video
{

COpenGLESDriver::COpenGLESDriver(IDevice* device) : CFixedGLDriver(device) {}

COpenGLESDriver::~COpenGLESDriver()
{
    releaseDriverData();
}

bool COpenGLESDriver::swapBuffersImpl(core::s32 flags)
{
    const detail::SDebuggerEvent event(debugger::EEK_SWAP);
    const debugger::SRenderOptions* options = debugger::CDebugger::RenderOptions;
    if (options == nullptr || !options->SkipSwap)
    {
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

boost::intrusive_ptr<IVideoDriver> createOpenGLES1Driver(IDevice* device)
{
    const SCreationParameters defaults;
    const SCreationParameters& params =
        device != nullptr ? device->getCreationParameters() : defaults;
    return createOpenGLES1Driver(device, params.WindowSize, params.StencilBuffer != 0);
}

boost::intrusive_ptr<IVideoDriver> createOpenGLES1Driver(
    IDevice* device, const core::dimension2d<core::s32>& screenSize, bool stencilBuffer)
{
    boost::intrusive_ptr<COpenGLESDriver> driver =
        adopt(new (memory::EMH_DEFAULT) COpenGLESDriver(device));
    if (!driver->genericDriverInit(screenSize, stencilBuffer))
    {
        return nullptr;
    }
    return driver;
}

}  // namespace ferrix::video
