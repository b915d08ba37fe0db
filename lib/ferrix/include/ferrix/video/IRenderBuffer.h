#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/dimension2d.h"
#include "ferrix/video/EPixelFormat.h"

namespace ferrix::video
{

/// A render buffer of a GL driver (a framebuffer attachment that is not a texture). Count 0 at
/// creation.
class IRenderBuffer : public IReferenceCounted
{
public:
    IRenderBuffer(E_PIXEL_FORMAT format, const core::dimension2d<core::s32>& size)
        : IReferenceCounted(0), m_format(format), m_size(size)
    {
    }

    /// Releases the buffer's binding.
    virtual void unbind() = 0;

    E_PIXEL_FORMAT getPixelFormat() const { return m_format; }
    const core::dimension2d<core::s32>& getSize() const { return m_size; }

private:
    E_PIXEL_FORMAT m_format;
    core::dimension2d<core::s32> m_size;
};

}  // namespace ferrix::video
