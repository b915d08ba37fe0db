#pragma once

#include "gui/CGUIContextMenu.h"

namespace ferrix::gui
{

/// The menu bar: the context menu's items side by side in a strip along the top of the parent,
/// as wide as the parent. A click opens an item's sub menu below it; while one is open,
/// hovering another item switches to its sub menu. The bar never removes itself.
class CGUIMenu : public CGUIContextMenu
{
public:
    CGUIMenu(IGUIEnvironment* environment, IGUIElement* parent, core::s32 id,
             const core::rect<core::s32>& rectangle);

    bool onEvent(const SEvent& event) override;
    void updateAbsolutePosition() override;
    void draw() override;
    void recalculateSize() override;
    core::rect<core::s32> getHRect(const SItem& item,
                                   const core::rect<core::s32>& absolute) const override;
    core::rect<core::s32> getRect(const SItem& item,
                                  const core::rect<core::s32>& absolute) const override;

private:
    void click(const core::position2d<core::s32>& p);
};

}  // namespace ferrix::gui
