#pragma once

#include "ferrix/gui/IGUIElement.h"
#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/os/Printer.h"

namespace ferrix::gui
{

class IGUISkin;

/// The environment's skin an element draws with; without one the element draws nothing, and
/// the first time (reported is false) says so in the log.
inline IGUISkin* skinForDrawing(const IGUIElement& element, IGUIEnvironment* environment,
                                bool& reported)
{
    IGUISkin* skin = environment != nullptr ? environment->getSkin() : nullptr;
    if (skin == nullptr && !reported)
    {
        reported = true;
        os::Printer::log("GUI element drawn without a skin draws nothing", element.getTypeName(),
                         ELL_ERROR);
    }
    return skin;
}

}  // namespace ferrix::gui
