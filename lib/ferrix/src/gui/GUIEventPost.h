#pragma once

#include "ferrix/SEvent.h"
#include "ferrix/gui/EGUIEventKind.h"
#include "ferrix/gui/IGUIElement.h"

namespace ferrix::gui
{

/// Posts a GUI event of kind from caller (Element null) to its parent; nothing without one.
inline void postToParent(IGUIElement* caller, EGUI_EVENT_KIND kind)
{
    IGUIElement* parent = caller->getParent();
    if (parent == nullptr)
        return;
    SEvent event{};
    event.EventType = EET_GUI_EVENT;
    event.GUIEvent.Caller = caller;
    event.GUIEvent.Element = nullptr;
    event.GUIEvent.Kind = kind;
    (void)parent->onEvent(event);
}

}  // namespace ferrix::gui
