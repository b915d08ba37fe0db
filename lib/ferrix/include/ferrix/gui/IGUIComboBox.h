#pragma once

#include "ferrix/gui/IGUIElement.h"

namespace ferrix::gui
{

/// A field showing the selected one of a list of texts, with a button that opens a drop-down
/// list; every change by the user posts comboBoxChanged. Main thread only.
class IGUIComboBox : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    virtual core::u32 getItemCount() const = 0;
    /// The entry's text, null past the end.
    virtual const wchar_t* getItem(core::u32 index) const = 0;
    /// Appends text (null: empty) and selects it when nothing is selected; its index.
    virtual core::u32 addItem(const wchar_t* text) = 0;
    /// Nothing past the end; the selected entry unselects first.
    virtual void removeItem(core::u32 index) = 0;
    virtual void clear() = 0;
    /// The selected index, -1 for none.
    virtual core::s32 getSelected() const = 0;
    /// -1 unselects; other indexes outside the entries are ignored. Posts nothing.
    virtual void setSelected(core::s32 index) = 0;
    virtual void setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) = 0;
};

}  // namespace ferrix::gui
