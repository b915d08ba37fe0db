#pragma once

#include "ferrix/core/dimension2d.h"
#include "ferrix/core/types.h"
#include "ferrix/video/SColor.h"

namespace ferrix::scene
{

/// A camera-facing rectangle's size and colours. No reference count of its own.
class IBillboard
{
public:
    virtual ~IBillboard() = default;

    /// Width and height in world units; a 0 in either becomes 1.
    virtual void setSize(const core::dimension2d<core::f32>& size) = 0;
    virtual const core::dimension2d<core::f32>& getSize() const = 0;
    /// Gives all four corners colour.
    virtual void setColor(const video::SColor& colour) = 0;
    /// Gives the top corners top and the bottom corners bottom.
    virtual void setColor(const video::SColor& top, const video::SColor& bottom) = 0;
    /// Reads the top and bottom colours.
    virtual void getColor(video::SColor& top, video::SColor& bottom) const = 0;
};

}  // namespace ferrix::scene
