#pragma once

#include "ferrix/gui/IGUIElement.h"

namespace ferrix::gui
{

/// True when element is ancestor itself or lies anywhere below it; false for a null element.
inline bool isSelfOrDescendant(const IGUIElement* element, const IGUIElement* ancestor)
{
    for (; element != nullptr; element = element->getParent())
    {
        if (element == ancestor)
            return true;
    }
    return false;
}

}  // namespace ferrix::gui
