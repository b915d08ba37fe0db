#pragma once

#include "ferrix/gui/IGUIElement.h"

namespace ferrix::gui
{

/// A square with a caption that a click, space or return toggles, posting checkBoxChanged.
class IGUICheckBox : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    /// Sets the state without posting an event.
    virtual void setChecked(bool checked) = 0;
    virtual bool isChecked() const = 0;
};

}  // namespace ferrix::gui
