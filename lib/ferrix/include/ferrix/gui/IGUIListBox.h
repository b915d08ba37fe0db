#pragma once

#include "ferrix/gui/IGUIElement.h"
#include "ferrix/video/SColor.h"

namespace ferrix::gui
{

class IGUISpriteBank;

/// The colours a list-box item can override; each defaults to a skin colour.
enum EGUI_LISTBOX_COLOR : core::s32
{
    /// ButtonText.
    EGUI_LBC_TEXT = 0,
    /// HighlightText.
    EGUI_LBC_TEXT_HIGHLIGHT,
    /// Icon.
    EGUI_LBC_ICON,
    /// IconHighlight.
    EGUI_LBC_ICON_HIGHLIGHT,
    EGUI_LBC_COUNT
};

/// A vertical list of texts with optional sprite icons in a sunken pane, scrolled by a vertical
/// bar while the items do not fit. Selection by pointer, navigation keys or typing the start
/// of an item posts listBoxChanged; choosing the selected item again (a second click within
/// 500 ms, space or return) posts listBoxSelectedAgain.
class IGUIListBox : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    virtual core::u32 getItemCount() const = 0;
    /// The item's text, or null out of range.
    virtual const wchar_t* getListItem(core::u32 index) const = 0;
    /// Appends an item; its index.
    virtual core::u32 addItem(const wchar_t* text) = 0;
    virtual core::u32 addItem(const wchar_t* text, core::s32 icon) = 0;
    /// Keeps the same item selected when one before it goes; out of range does nothing.
    virtual void removeItem(core::u32 index) = 0;
    /// The item's sprite index, -1 for none or out of range.
    virtual core::s32 getIcon(core::u32 index) const = 0;
    /// Holds bank (may be null).
    virtual void setSpriteBank(IGUISpriteBank* bank) = 0;
    /// Removes every item and the selection and scrolls to the top.
    virtual void clear() = 0;
    /// The selected index, -1 for none.
    virtual core::s32 getSelected() const = 0;
    /// Selects index (out of range: none) without posting; with auto scroll the selection, or
    /// without one the end of the list, comes into view.
    virtual void setSelected(core::s32 index) = 0;
    virtual void setAutoScrollEnabled(bool scroll) = 0;
    virtual bool isAutoScrollEnabled() const = 0;
    /// Sets all four override colours of a valid item.
    virtual void setItemOverrideColor(core::u32 index, video::SColor color) = 0;
    /// Out of range index or kind does nothing.
    virtual void setItemOverrideColor(core::u32 index, EGUI_LISTBOX_COLOR kind,
                                      video::SColor color) = 0;
    virtual void clearItemOverrideColor(core::u32 index) = 0;
    virtual void clearItemOverrideColor(core::u32 index, EGUI_LISTBOX_COLOR kind) = 0;
    /// False out of range.
    virtual bool hasItemOverrideColor(core::u32 index, EGUI_LISTBOX_COLOR kind) const = 0;
    /// The stored colour; black out of range.
    virtual video::SColor getItemOverrideColor(core::u32 index, EGUI_LISTBOX_COLOR kind) const = 0;
    /// The skin colour of kind; black without a skin or for an unknown kind.
    virtual video::SColor getItemDefaultColor(EGUI_LISTBOX_COLOR kind) const = 0;
    /// Replaces text and icon of an item in range; its colours stay.
    virtual void setItem(core::u32 index, const wchar_t* text, core::s32 icon) = 0;
    /// Inserts before index (at most the count); the selection index is not adjusted; index.
    virtual core::s32 insertItem(core::u32 index, const wchar_t* text, core::s32 icon) = 0;
    /// Exchanges two items in range; the selection index is not adjusted.
    virtual void swapItems(core::u32 index1, core::u32 index2) = 0;
};

}  // namespace ferrix::gui
