#pragma once

#include "ferrix/gui/IGUIListBox.h"

#include <boost/intrusive_ptr.hpp>

#include <array>
#include <vector>

namespace ferrix::gui
{

class CGUIScrollBar;
class IGUIFont;

class CGUIListBox : public IGUIListBox
{
public:
    struct ListItem
    {
        struct SOverrideColor
        {
            bool Use = false;
            video::SColor Color;
        };
        core::stringw ItemText;
        core::s32 IconIndex = -1;
        std::array<SOverrideColor, EGUI_LBC_COUNT> OverrideColors{};
    };

    /// A tab stop with a hidden vertical scroll bar along its right edge; environment and
    /// parent are not held, the environment must have a skin.
    CGUIListBox(IGUIEnvironment* environment, IGUIElement* parent, core::s32 id,
                const core::rect<core::s32>& rectangle, bool clip = true, bool drawBack = false,
                bool moveOverSelect = false);
    ~CGUIListBox() override;

    bool onEvent(const SEvent& event) override;
    void updateAbsolutePosition() override;
    void draw() override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    core::u32 getItemCount() const override { return static_cast<core::u32>(m_items.size()); }
    const wchar_t* getListItem(core::u32 index) const override;
    core::u32 addItem(const wchar_t* text) override { return addItem(text, -1); }
    core::u32 addItem(const wchar_t* text, core::s32 icon) override;
    void removeItem(core::u32 index) override;
    core::s32 getIcon(core::u32 index) const override;
    void setSpriteBank(IGUISpriteBank* bank) override;
    void clear() override;
    core::s32 getSelected() const override { return m_selected; }
    void setSelected(core::s32 index) override;
    void setAutoScrollEnabled(bool scroll) override { m_autoScroll = scroll; }
    bool isAutoScrollEnabled() const override { return m_autoScroll; }
    void setItemOverrideColor(core::u32 index, video::SColor color) override;
    void setItemOverrideColor(core::u32 index, EGUI_LISTBOX_COLOR kind,
                              video::SColor color) override;
    void clearItemOverrideColor(core::u32 index) override;
    void clearItemOverrideColor(core::u32 index, EGUI_LISTBOX_COLOR kind) override;
    bool hasItemOverrideColor(core::u32 index, EGUI_LISTBOX_COLOR kind) const override;
    video::SColor getItemOverrideColor(core::u32 index, EGUI_LISTBOX_COLOR kind) const override;
    video::SColor getItemDefaultColor(EGUI_LISTBOX_COLOR kind) const override;
    void setItem(core::u32 index, const wchar_t* text, core::s32 icon) override;
    core::s32 insertItem(core::u32 index, const wchar_t* text, core::s32 icon) override;
    void swapItems(core::u32 index1, core::u32 index2) override;

    /// The vertical bar (not held by the caller).
    CGUIScrollBar* getScrollBar() const { return m_scrollBar.get(); }
    /// The attribute labels of a colour kind; false for an unknown kind.
    static bool getSerializationLabels(EGUI_LISTBOX_COLOR kind, const char*& useLabel,
                                       const char*& colorLabel);

private:
    /// Selects the row at y; posts unless onlyHover.
    void selectNew(core::s32 y, bool onlyHover);
    void recalculateScrollPos();
    /// Follows the skin's default font and sizes the scroll bar to the items.
    void recalculateItemHeight();
    void recalculateItemWidth(core::s32 icon);
    bool onMouse(const SEvent& event);
    bool onKeyDown(const SEvent& event);
    /// Steps the selection to the next item starting with the typed characters.
    void typeAhead(wchar_t character);
    /// True when the item's text starts with the type-ahead text.
    bool matchesTypeAhead(const ListItem& item) const;
    /// Posts listBoxChanged unless the pointer is held or the selection follows it.
    bool mayPostChange() const { return !m_pointerDown && !m_moveOverSelect; }
    video::SColor itemColor(const ListItem& item, EGUI_LISTBOX_COLOR kind) const;

    std::vector<ListItem> m_items;
    core::s32 m_selected = -1;
    core::s32 m_itemHeight = 0;
    core::s32 m_totalHeight = 0;
    core::s32 m_iconWidth = 0;
    boost::intrusive_ptr<IGUIFont> m_font;
    boost::intrusive_ptr<IGUISpriteBank> m_spriteBank;
    boost::intrusive_ptr<CGUIScrollBar> m_scrollBar;
    bool m_pointerDown = false;
    bool m_drawBack;
    bool m_moveOverSelect;
    /// Virtual time (ms) of the last selection.
    core::u32 m_selectTimeMs = 0;
    bool m_autoScroll = true;
    core::stringw m_typeAheadText;
    /// Virtual time (ms) of the last typed character.
    core::u32 m_lastTypeTimeMs = 0;
};

}  // namespace ferrix::gui
