#pragma once

#include "ferrix/core/types.h"

namespace ferrix::gui
{

/// Kinds of GUI elements; the values are stored in GUI files through their names.
enum EGUI_ELEMENT_TYPE : core::s32
{
    EGUIET_BUTTON = 0,
    EGUIET_CHECK_BOX = 1,
    EGUIET_COMBO_BOX = 2,
    EGUIET_CONTEXT_MENU = 3,
    EGUIET_MENU = 4,
    EGUIET_EDIT_BOX = 5,
    EGUIET_FILE_OPEN_DIALOG = 6,
    EGUIET_COLOR_SELECT_DIALOG = 7,
    EGUIET_IN_OUT_FADER = 8,
    EGUIET_IMAGE = 9,
    EGUIET_LIST_BOX = 10,
    EGUIET_MESH_VIEWER = 11,
    EGUIET_MESSAGE_BOX = 12,
    EGUIET_MODAL_SCREEN = 13,
    EGUIET_SCROLL_BAR = 14,
    EGUIET_SPIN_BOX = 15,
    EGUIET_STATIC_TEXT = 16,
    EGUIET_TAB = 17,
    EGUIET_TAB_CONTROL = 18,
    EGUIET_TABLE = 19,
    EGUIET_TOOL_BAR = 20,
    EGUIET_WINDOW = 21,
    /// Unnamed and unused.
    EGUIET_UNUSED = 22,
    /// No type: the environment's root, and the answer for an unknown type name.
    EGUIET_ELEMENT = 23
};

/// The type names of the values 0 to 21 as GUI files write them, then a null entry.
extern const char* const GUIElementTypeNames[];

/// The name of type, or "" for a value without one.
const char* getGUIElementTypeName(core::s32 type);

}  // namespace ferrix::gui
