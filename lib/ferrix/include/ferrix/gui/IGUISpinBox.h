#pragma once

#include "ferrix/gui/IGUIElement.h"

namespace ferrix::gui
{

class IGUIEditBox;

/// A number typed into an edit box or stepped by two buttons, kept within a range; a change by
/// the buttons or by return posts spinBoxChanged. Main thread only.
class IGUISpinBox : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    /// The inner edit box (not held by the caller).
    virtual IGUIEditBox* getEditBox() const = 0;
    /// Shows value in the current format, then keeps it in range.
    virtual void setValue(core::f32 value) = 0;
    /// The shown text read as a number; 0 for text that is none.
    virtual core::f32 getValue() const = 0;
    virtual void setRange(core::f32 min, core::f32 max) = 0;
    virtual core::f32 getMin() const = 0;
    virtual core::f32 getMax() const = 0;
    virtual void setStepSize(core::f32 step) = 0;
    /// Digits after the point; -1 for the format's default.
    virtual void setDecimalPlaces(core::s32 places) = 0;
    virtual core::f32 getStepSize() const = 0;
};

}  // namespace ferrix::gui
