#pragma once

#include "ferrix/gui/IGUIComboBox.h"

#include <vector>

namespace ferrix::gui
{

class IGUIButton;
class IGUIListBox;
class IGUIStaticText;

/// The combo box: a static text showing the selection, a drop button and, while open, a list
/// box below the field; all three are its children.
class CGUIComboBox : public IGUIComboBox
{
public:
    /// A tab stop with the next free tab order, not clipped (the list may leave the parent).
    CGUIComboBox(IGUIEnvironment* environment, IGUIElement* parent, core::s32 id,
                 const core::rect<core::s32>& rectangle);
    ~CGUIComboBox() override;

    bool onEvent(const SEvent& event) override;
    void draw() override;
    /// The selected entry's text, empty when none is selected.
    const wchar_t* getText() const override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    core::u32 getItemCount() const override { return static_cast<core::u32>(m_items.size()); }
    const wchar_t* getItem(core::u32 index) const override;
    core::u32 addItem(const wchar_t* text) override;
    void removeItem(core::u32 index) override;
    void clear() override;
    core::s32 getSelected() const override { return m_selected; }
    void setSelected(core::s32 index) override;
    void setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) override;

    /// Opens the drop-down list when closed, closes it when open.
    void openCloseMenu();
    /// The open list (not held), null while closed.
    IGUIListBox* getDropList() const { return m_dropList; }
    IGUIButton* getDropButton() const { return m_dropButton; }

private:
    bool onKey(const SEvent& event);
    bool onMouse(const SEvent& event);
    bool onGUI(const SEvent& event);
    /// Keeps the selection within the entries and tells the parent when it changed from old.
    void settleSelection(core::s32 old);
    /// True when element is the list or lies inside it.
    bool isInsideList(const IGUIElement* element) const;

    /// Children; not held beyond the child list.
    IGUIButton* m_dropButton = nullptr;
    IGUIStaticText* m_valueText = nullptr;
    IGUIListBox* m_dropList = nullptr;
    std::vector<core::stringw> m_items;
    core::s32 m_selected = -1;
    bool m_focusInside = false;
    /// Only compared with the focus.
    IGUIElement* m_lastSeenFocus = nullptr;
    EGUI_ALIGNMENT m_hTextAlign = EGUI_ALIGNMENT::upperLeft;
    EGUI_ALIGNMENT m_vTextAlign = EGUI_ALIGNMENT::center;
    bool m_reportedNoSkin = false;
};

}  // namespace ferrix::gui
