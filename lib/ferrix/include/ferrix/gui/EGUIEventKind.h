#pragma once

#include "ferrix/core/types.h"

namespace ferrix::gui
{

/// What a GUI event reports; posted to the parent of the caller unless noted.
enum class EGUI_EVENT_KIND : core::s32
{
    /// To the element losing the focus; Element is the next focus or null; true keeps it.
    focusLost = 0,
    /// To the element getting the focus; Element is the previous focus or null; true refuses.
    focused = 1,
    /// To the element the pointer moved onto.
    hovered = 2,
    /// To the element the pointer left.
    hoverLeft = 3,
    closeRequested = 4,
    buttonClicked = 5,
    scrollBarChanged = 6,
    checkBoxChanged = 7,
    listBoxChanged = 8,
    /// An item chosen again (double click, return or space).
    listBoxSelectedAgain = 9,
    fileSelected = 10,
    dialogCancelled = 11,
    messageBoxYes = 12,
    messageBoxNo = 13,
    messageBoxOk = 14,
    messageBoxCancel = 15,
    editBoxEnter = 16,
    tabChanged = 17,
    menuItemSelected = 18,
    comboBoxChanged = 19,
    spinBoxChanged = 20,
    tableChanged = 21,
    tableHeaderChanged = 22,
    tableSelectedAgain = 23
};

}  // namespace ferrix::gui
