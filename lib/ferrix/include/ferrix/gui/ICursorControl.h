#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/position2d.h"
#include "ferrix/core/rect.h"

namespace ferrix::gui
{

/// A store of the cursor (or touch) position that input code and camera animators share; the
/// device never moves it itself. Main thread only.
class ICursorControl : public IReferenceCounted
{
public:
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;
    /// Relative position (0 to 1 over the window).
    virtual void setPosition(const core::position2d<core::f32>& position) = 0;
    virtual void setPosition(core::f32 x, core::f32 y) = 0;
    /// Position in pixels.
    virtual void setPosition(const core::position2d<core::s32>& position) = 0;
    virtual void setPosition(core::s32 x, core::s32 y) = 0;
    virtual const core::position2d<core::s32>& getPosition() = 0;
    /// The position relative to the window, or to the reference rectangle when one is set.
    virtual core::position2d<core::f32> getRelativePosition() = 0;
    /// Copies rect as the reference rectangle; null turns it off.
    virtual void setReferenceRect(const core::rect<core::s32>* rect) = 0;
};

}  // namespace ferrix::gui
