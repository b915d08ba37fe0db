#include "video/COpenGLESDriver.h"

#include "video/startGLDriver.h"

namespace ferrix::video
{

COpenGLESDriver::COpenGLESDriver(IDevice* device) : CFixedGLDriver(device) {}

COpenGLESDriver::~COpenGLESDriver()
{
    releaseDriverData();
}

bool COpenGLESDriver::swapBuffersImpl(core::s32 flags)
{
    return presentFrame(flags);
}

boost::intrusive_ptr<IVideoDriver> createOpenGLES1Driver(IDevice* device)
{
    return detail::startGLDriver<COpenGLESDriver>(device);
}

boost::intrusive_ptr<IVideoDriver> createOpenGLES1Driver(
    IDevice* device, const core::dimension2d<core::s32>& screenSize, bool stencilBuffer)
{
    return detail::startGLDriver<COpenGLESDriver>(device, screenSize, stencilBuffer);
}

}  // namespace ferrix::video
