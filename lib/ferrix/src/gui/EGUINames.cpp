#include "ferrix/gui/EGUIAlignment.h"
#include "ferrix/gui/EGUIElementTypes.h"

namespace ferrix::gui
{

const char* const GUIElementTypeNames[] = {
    "button",     "checkBox",    "comboBox",       "contextMenu",
    "menu",       "editBox",     "fileOpenDialog", "colorSelectDialog",
    "inOutFader", "image",       "listBox",        "meshViewer",
    "messageBox", "modalScreen", "scrollBar",      "spinBox",
    "staticText", "tab",         "tabControl",     "table",
    "toolBar",    "window",      nullptr};

const char* const GUIAlignmentNames[] = {"upperLeft", "lowerRight", "center", "scale", nullptr};

const char* getGUIElementTypeName(core::s32 type)
{
    return type >= EGUIET_BUTTON && type <= EGUIET_WINDOW ? GUIElementTypeNames[type] : "";
}

}  // namespace ferrix::gui
