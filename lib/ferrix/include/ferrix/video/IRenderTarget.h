#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/dimension2d.h"
#include "ferrix/core/rect.h"

namespace ferrix::video
{

class IVideoDriver;

/// Something a driver draws into: the screen framebuffer or a target over textures. It owns
/// its size and viewport and keeps the driver's viewport in step while it is current.
/// Count 0 at creation.
class IRenderTarget : public IReferenceCounted
{
public:
    /// What an attachment of a target with attachments serves as.
    enum E_ATTACHMENT_TYPE
    {
        EAT_COLOR = 0,
        EAT_DEPTH = 1,
        EAT_STENCIL = 2,
        EAT_DEPTH_STENCIL = 3
    };

    /// A target of driver (not held) with size in pixels; the viewport covers it.
    IRenderTarget(IVideoDriver* driver, const core::dimension2d<core::s32>& size)
        : IReferenceCounted(0),
          m_driver(driver),
          m_size(size),
          m_viewport(0, 0, size.width, size.height)
    {
    }

    /// Stores viewport clipped to the target; passes it on to the driver when this target is
    /// the current one. The result may be empty.
    virtual void setViewport(const core::rect<core::s32>& viewport);
    /// Makes the target the one the driver draws into.
    virtual void bind() = 0;
    /// Undoes bind.
    virtual void unbind() = 0;

    IVideoDriver* getDriver() const { return m_driver; }
    const core::dimension2d<core::s32>& getSize() const { return m_size; }
    /// The viewport in pixels (left, top, right, bottom).
    const core::rect<core::s32>& getViewport() const { return m_viewport; }

protected:
    void setSize(const core::dimension2d<core::s32>& size) { m_size = size; }

private:
    IVideoDriver* m_driver;
    core::dimension2d<core::s32> m_size;
    core::rect<core::s32> m_viewport;
};

}  // namespace ferrix::video
