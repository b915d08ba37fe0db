#pragma once

#include "ferrix/gui/IGUIElement.h"

namespace ferrix::gui
{

/// A pop-up menu of items (text, command id, enabled and checked states) and separators, each
/// item with an optional sub menu; choosing an item posts menuItemSelected. Main thread only.
class IGUIContextMenu : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    virtual core::u32 getItemCount() const = 0;
    /// Appends an item (text null: a separator), with a hidden sub menu when hasSubMenu; its
    /// index.
    virtual core::u32 addItem(const wchar_t* text, core::s32 commandId = -1, bool enabled = true,
                              bool hasSubMenu = false, bool checked = false) = 0;
    virtual core::u32 addSeparator() = 0;
    /// Null past the end.
    virtual const wchar_t* getItemText(core::u32 index) const = 0;
    virtual void setItemText(core::u32 index, const wchar_t* text) = 0;
    virtual bool isItemEnabled(core::u32 index) const = 0;
    virtual void setItemEnabled(core::u32 index, bool enabled) = 0;
    virtual void setItemChecked(core::u32 index, bool checked) = 0;
    virtual bool isItemChecked(core::u32 index) const = 0;
    virtual void removeItem(core::u32 index) = 0;
    virtual void removeAllItems() = 0;
    /// The highlighted item, -1 for none: after menuItemSelected, the chosen one.
    virtual core::s32 getSelectedItem() const = 0;
    /// -1 past the end.
    virtual core::s32 getItemCommandId(core::u32 index) const = 0;
    virtual void setItemCommandId(core::u32 index, core::s32 id) = 0;
    /// The item's sub menu (not held by the caller), null when none or past the end.
    virtual IGUIContextMenu* getSubMenu(core::u32 index) const = 0;
};

}  // namespace ferrix::gui
