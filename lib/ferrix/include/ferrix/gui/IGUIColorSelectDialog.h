#pragma once

#include "ferrix/gui/IGUIElement.h"

namespace ferrix::gui
{

/// A movable dialog with a hue ring and seven value rows (A, R, G, B, H, S, L), each an edit
/// box filled from its scroll bar. OK posts fileSelected, Cancel or close dialogCancelled to
/// the parent, then the dialog removes itself. Main thread only.
class IGUIColorSelectDialog : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;
};

}  // namespace ferrix::gui
