#pragma once

#include "ferrix/gui/IGUIElement.h"

namespace ferrix::gui
{

class IGUIButton;

/// A movable element with a title bar and a close button that asks the parent (closeRequested)
/// before the window removes itself.
class IGUIWindow : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    /// The title-bar buttons (children of the window, not held by the caller).
    virtual IGUIButton* getCloseButton() const = 0;
    virtual IGUIButton* getMinimizeButton() const = 0;
    /// The restore button: there is no separate maximise button.
    virtual IGUIButton* getMaximizeButton() const = 0;
};

}  // namespace ferrix::gui
