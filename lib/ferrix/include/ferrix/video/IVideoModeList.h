#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/dimension2d.h"

namespace ferrix::video
{

/// The display modes of a device.
class IVideoModeList : public IReferenceCounted
{
public:
    virtual core::s32 getVideoModeCount() const = 0;
    /// The resolution of mode index; (0, 0) for an index outside the list.
    virtual core::dimension2d<core::s32> getVideoModeResolution(core::s32 index) const = 0;
    /// The colour depth in bits of mode index; 0 for an index outside the list.
    virtual core::s32 getVideoModeDepth(core::s32 index) const = 0;
    virtual const core::dimension2d<core::s32>& getDesktopResolution() const = 0;
    virtual core::s32 getDesktopDepth() const = 0;
};

}  // namespace ferrix::video
