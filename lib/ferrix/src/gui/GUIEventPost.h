#pragma once

#include "ferrix/SEvent.h"
#include "ferrix/gui/EGUIEventKind.h"
#include "ferrix/gui/IGUIElement.h"

namespace ferrix::gui
{

/// Posts a GUI event of kind from caller (Element null) to its parent; the parent's answer,
/// false without one.
inline bool postToParent(IGUIElement* caller, EGUI_EVENT_KIND kind)
{
    IGUIElement* parent = caller->getParent();
    if (parent == nullptr)
        return false;
    SEvent event{};
    event.EventType = EET_GUI_EVENT;
    event.GUIEvent.Caller = caller;
    event.GUIEvent.Element = nullptr;
    event.GUIEvent.Kind = kind;
    return parent->onEvent(event);
}

}  // namespace ferrix::gui
