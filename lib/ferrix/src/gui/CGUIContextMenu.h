#pragma once

#include "ferrix/gui/IGUIContextMenu.h"
#include "ferrix/gui/IGUIFont.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::gui
{

/// The context menu: a vertical list of items whose sub menus open to the right. A menu that
/// allows the focus removes itself from the tree when the focus goes anywhere but into its own
/// sub menus. The menu bar derives from it.
class CGUIContextMenu : public IGUIContextMenu
{
public:
    struct SItem
    {
        core::stringw Text;
        bool IsSeparator = false;
        bool Enabled = true;
        bool Checked = false;
        core::dimension2d<core::s32> Dim;
        core::s32 PosY = 0;
        boost::intrusive_ptr<CGUIContextMenu> SubMenu;
        core::s32 CommandId = -1;
    };

    /// getFocus: takes the environment's focus at once; allowFocus: may hold it.
    CGUIContextMenu(IGUIEnvironment* environment, IGUIElement* parent, core::s32 id,
                    const core::rect<core::s32>& rectangle, bool getFocus = true,
                    bool allowFocus = true);
    ~CGUIContextMenu() override;

    bool onEvent(const SEvent& event) override;
    void draw() override;
    /// Clears the highlight and hides the sub menus, then shows or hides the menu.
    void setVisible(bool visible) override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    core::u32 getItemCount() const override { return static_cast<core::u32>(Items.size()); }
    core::u32 addItem(const wchar_t* text, core::s32 commandId = -1, bool enabled = true,
                      bool hasSubMenu = false, bool checked = false) override;
    core::u32 addSeparator() override;
    const wchar_t* getItemText(core::u32 index) const override;
    void setItemText(core::u32 index, const wchar_t* text) override;
    bool isItemEnabled(core::u32 index) const override;
    void setItemEnabled(core::u32 index, bool enabled) override;
    void setItemChecked(core::u32 index, bool checked) override;
    bool isItemChecked(core::u32 index) const override;
    void removeItem(core::u32 index) override;
    void removeAllItems() override;
    core::s32 getSelectedItem() const override { return HighLighted; }
    core::s32 getItemCommandId(core::u32 index) const override;
    void setItemCommandId(core::u32 index, core::s32 id) override;
    IGUIContextMenu* getSubMenu(core::u32 index) const override;

    /// Makes menu (held, hidden, never focus-holding; null: none) the item's sub menu; it does
    /// not become a child.
    virtual void setSubMenu(core::u32 index, CGUIContextMenu* menu);
    /// Item sizes, the menu's size and the sub menus' places from the skin's menu font.
    virtual void recalculateSize();
    /// Highlights the item under p (asking an open sub menu first); true when one is.
    virtual bool highlight(const core::position2d<core::s32>& p, bool canOpenSubMenu);
    /// 0: missed the menu and its open sub menus, 1: an item was chosen (menuItemSelected
    /// posted), 2: hit an item that cannot be chosen.
    virtual core::u32 sendClick(const core::position2d<core::s32>& p);
    /// The item's highlight rectangle within absolute, and its text rectangle.
    virtual core::rect<core::s32> getHRect(const SItem& item,
                                           const core::rect<core::s32>& absolute) const;
    virtual core::rect<core::s32> getRect(const SItem& item,
                                          const core::rect<core::s32>& absolute) const;

    void closeAllSubMenus();
    bool hasOpenSubMenu() const;
    /// The receiver of menuItemSelected while the menu has no parent (not held), here and in
    /// every sub menu.
    void setEventParent(IGUIElement* parent);

protected:
    /// True when element lies inside this menu (below it in the tree).
    bool isDescendant(const IGUIElement* element) const;
    /// The skin's menu font when it differs from the one the sizes came from; then true.
    bool followMenuFont();

    core::s32 HighLighted = -1;
    std::vector<SItem> Items;
    core::position2d<core::s32> Pos;
    core::u32 ChangeTime = 0;
    /// Not held.
    IGUIElement* EventParent = nullptr;
    bool AllowFocus;
    boost::intrusive_ptr<IGUIFont> LastFont;
};

}  // namespace ferrix::gui
