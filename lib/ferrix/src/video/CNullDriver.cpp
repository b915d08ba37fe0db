#include "video/CNullDriver.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Timer.h"
#include "video/CNullShaderManager.h"

namespace ferrix::video
{

boost::intrusive_ptr<IBuffer> CNullDriver::CBuffer::cloneImpl() const
{
    return new (memory::EMH_DEFAULT) CBuffer(getType(), getUsage(), getSize(), getLocalCopy(), 0);
}

bool CNullDriver::CTexture::bindImpl(bool)
{
    setState(static_cast<core::u16>(getState() & ~ESF_UPLOAD_PENDING));
    return false;
}

CNullDriver::CNullDriver(IDevice* device, const core::dimension2d<core::s32>& screenSize)
    : IVideoDriver(device, new (memory::EMH_DEFAULT) CNullShaderManager(), nullptr, nullptr,
                   nullptr, nullptr)
{
    setName("NullDriver");
    setVendorName("Not available on this driver.");
    initDriver(screenSize);
    init(1, 1, 0);
}

CNullDriver::CNullDriver(IVideoDriver& other, const core::dimension2d<core::s32>& screenSize)
    : IVideoDriver(other.getDevice(), new (memory::EMH_DEFAULT) CNullShaderManager(),
                   other.getMaterialRendererManager(), other.getTextureManager(),
                   other.getGlobalMaterialParameterManager(), other.getDefaultLight())
{
    initDriver(screenSize);
}

void CNullDriver::initDriver(const core::dimension2d<core::s32>& screenSize)
{
    pushRenderTarget(new (memory::EMH_DEFAULT) CFramebuffer(this, screenSize));
}

boost::intrusive_ptr<IBuffer> CNullDriver::createBuffer(E_BUFFER_TYPE type, E_BUFFER_USAGE usage,
                                                        core::u32 size, void* data,
                                                        bool takeOwnership)
{
    return new (memory::EMH_DEFAULT)
        CBuffer(type, usage, size, data, takeOwnership ? IBuffer::EF_OWNS_DATA : 0);
}

boost::intrusive_ptr<ITexture> CNullDriver::createTextureImpl(const char* name,
                                                              const STextureDesc& desc)
{
    return new (memory::EMH_DEFAULT) CTexture(name, this, desc);
}

void CNullDriver::setTransform(E_TRANSFORMATION_STATE state, const core::matrix4& matrix)
{
    // States beyond the three slots have nowhere to go.
    if (state >= ETS_VIEW && state < ETS_COUNT)
    {
        m_transforms[state] = matrix;
    }
}

const core::matrix4& CNullDriver::getTransform(E_TRANSFORMATION_STATE state) const
{
    return state >= ETS_VIEW && state < ETS_COUNT ? m_transforms[state] : core::IdentityMatrix;
}

core::rect<core::s32> CNullDriver::getScissor() const
{
    const boost::intrusive_ptr<IRenderTarget> target = getCurrentRenderTarget();
    return target ? target->getViewport() : core::rect<core::s32>();
}

boost::intrusive_ptr<IVideoDriver> createNullDriver(IDevice* device,
                                                    const core::dimension2d<core::s32>& screenSize)
{
    return adopt<IVideoDriver>(new (memory::EMH_DEFAULT) CNullDriver(device, screenSize));
}

}  // namespace ferrix::video
