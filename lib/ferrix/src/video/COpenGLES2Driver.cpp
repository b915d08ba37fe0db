#include "video/COpenGLES2Driver.h"

#include "video/startGLDriver.h"

namespace ferrix::video
{

COpenGLES2Driver::COpenGLES2Driver(IDevice* device) : CProgrammableGLDriver(device) {}

COpenGLES2Driver::~COpenGLES2Driver()
{
    releaseDriverData();
}

bool COpenGLES2Driver::swapBuffersImpl(core::s32 flags)
{
    return presentFrame(flags);
}

boost::intrusive_ptr<IVideoDriver> createOpenGLES2Driver(IDevice* device)
{
    return detail::startGLDriver<COpenGLES2Driver>(device);
}

boost::intrusive_ptr<IVideoDriver> createOpenGLES2Driver(
    IDevice* device, const core::dimension2d<core::s32>& screenSize, bool stencilBuffer)
{
    return detail::startGLDriver<COpenGLES2Driver>(device, screenSize, stencilBuffer);
}

}  // namespace ferrix::video
