#pragma once

#include "ferrix/gui/IGUIElement.h"

namespace ferrix::gui
{

/// A horizontal or vertical bar holding a position from 0 to a maximum, moved by its two end
/// buttons, the thumb, the tray, the wheel while focused and navigation keys; every change by
/// the user posts scrollBarChanged to the parent.
class IGUIScrollBar : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    virtual core::s32 getMax() const = 0;
    /// Below 1 gives 0, which disables both buttons; the position is clamped again.
    virtual void setMax(core::s32 max) = 0;
    virtual core::s32 getSmallStep() const = 0;
    /// Step of the buttons, arrow keys and wheel; below 1 gives 10.
    virtual void setSmallStep(core::s32 step) = 0;
    virtual core::s32 getLargeStep() const = 0;
    /// Step of the page keys and the tray; below 1 gives 50.
    virtual void setLargeStep(core::s32 step) = 0;
    virtual core::s32 getPos() const = 0;
    /// Clamps pos to 0..max and moves the thumb; posts nothing.
    virtual void setPos(core::s32 pos) = 0;
};

}  // namespace ferrix::gui
