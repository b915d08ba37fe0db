#include "gui/CGUIMenu.h"

#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUISkin.h"

namespace ferrix::gui
{

using core::s32;

namespace
{

/// Padding of an item's text cell and of the bar below the font's height.
constexpr s32 ITEM_EXTRA_WIDTH_PX = 20;
constexpr s32 BAR_EXTRA_HEIGHT_PX = 5;
/// A sub menu's width shrinks by this much at each layout; its own layout restores it.
constexpr s32 SUB_MENU_SHRINK_PX = 5;

}  // namespace

CGUIMenu::CGUIMenu(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                   const core::rect<s32>& rectangle)
    : CGUIContextMenu(environment, parent, id, rectangle, false, true)
{
    setNotClipped(false);
    Type = EGUIET_MENU;
    recalculateSize();
}

void CGUIMenu::recalculateSize()
{
    IGUISkin* skin = Environment->getSkin();
    IGUIFont* font = skin != nullptr ? skin->getFont(EGDF_MENU) : nullptr;
    if (font == nullptr)
    {
        if (Parent != nullptr)
            RelativeRect = core::rect<s32>(0, 0, Parent->getAbsolutePosition().lowerRightCorner.x,
                                           skin != nullptr ? skin->getSize(EGDS_MENU_HEIGHT) : 0);
        return;
    }
    const s32 height = font->getDimension(L"A").height + BAR_EXTRA_HEIGHT_PX;
    s32 x = 0;
    for (SItem& item : Items)
    {
        if (item.IsSeparator)
            item.Dim = {0, height};
        else
        {
            item.Dim = font->getDimension(item.Text.c_str());
            item.Dim.width += ITEM_EXTRA_WIDTH_PX;
        }
        item.PosY = x;
        x += item.Dim.width;
    }
    const s32 width = Parent != nullptr ? Parent->getAbsolutePosition().getWidth() : x;
    setRelativePosition({0, 0, width, height});
    for (SItem& item : Items)
    {
        if (!item.SubMenu)
            continue;
        const core::rect<s32>& sub = item.SubMenu->getAbsolutePosition();
        item.SubMenu->setRelativePosition({item.PosY, height,
                                           item.PosY + sub.getWidth() - SUB_MENU_SHRINK_PX,
                                           height + sub.getHeight()});
    }
}

core::rect<s32> CGUIMenu::getHRect(const SItem& item, const core::rect<s32>& absolute) const
{
    const s32 left = absolute.upperLeftCorner.x + item.PosY;
    return {left, absolute.upperLeftCorner.y, left + item.Dim.width, absolute.lowerRightCorner.y};
}

core::rect<s32> CGUIMenu::getRect(const SItem& item, const core::rect<s32>& absolute) const
{
    return getHRect(item, absolute);
}

void CGUIMenu::updateAbsolutePosition()
{
    if (Parent != nullptr)
        DesiredRect.lowerRightCorner.x = Parent->getAbsolutePosition().getWidth();
    CGUIContextMenu::updateAbsolutePosition();
}

bool CGUIMenu::onEvent(const SEvent& event)
{
    if (IsEnabled && event.EventType == EET_GUI_EVENT && event.GUIEvent.Caller == this)
    {
        if (event.GUIEvent.Kind == EGUI_EVENT_KIND::focusLost &&
            !isDescendant(event.GUIEvent.Element))
        {
            closeAllSubMenus();
            HighLighted = -1;
        }
        else if (event.GUIEvent.Kind == EGUI_EVENT_KIND::focused)
        {
            if (Parent == nullptr)
                return false;
            (void)Parent->bringToFront(this);
        }
    }
    else if (IsEnabled && event.EventType == EET_MOUSE_INPUT_EVENT)
    {
        const core::position2d<s32> p(event.MouseInput.X, event.MouseInput.Y);
        if (event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP)
        {
            click(p);
            return true;
        }
        if (event.MouseInput.Event == EMIE_MOUSE_MOVED)
        {
            if (Environment->hasFocus(this))
                (void)highlight(p, hasOpenSubMenu());
            return true;
        }
    }
    // The bar's focus and clicks aside, everything goes to the parent (not to the context
    // menu's handling: the bar never removes itself).
    return IGUIElement::onEvent(event);
}

void CGUIMenu::click(const core::position2d<s32>& p)
{
    if (!Environment->hasFocus(this))
    {
        (void)Environment->setFocus(this);
        if (Parent != nullptr)
            (void)Parent->bringToFront(this);
    }
    const bool open = hasOpenSubMenu();
    if (AbsoluteClippingRect.isPointInside(p))
    {
        (void)highlight(p, true);
        if (open)
            closeAllSubMenus();
        return;
    }
    if (sendClick(p) <= 1 && Environment->hasFocus(this))
        (void)Environment->removeFocus(this);
    (void)highlight(p, true);
}

void CGUIMenu::draw()
{
    IGUISkin* skin = Environment->getSkin();
    if (!IsVisible || skin == nullptr)
        return;
    if (followMenuFont())
        recalculateSize();
    skin->draw3DToolBar(this, AbsoluteRect, &AbsoluteClippingRect);
    for (std::size_t i = 0; i < Items.size(); ++i)
    {
        const SItem& item = Items[i];
        if (item.IsSeparator)
            continue;
        const core::rect<s32> r = getRect(item, AbsoluteRect);
        EGUI_DEFAULT_COLOR color = item.Enabled ? EGDC_BUTTON_TEXT : EGDC_GRAY_TEXT;
        if (static_cast<s32>(i) == HighLighted && item.Enabled)
        {
            skin->draw3DSunkenPane(this, skin->getColor(EGDC_3D_DARK_SHADOW), true, true, r,
                                   &AbsoluteClippingRect);
            color = EGDC_HIGH_LIGHT_TEXT;
        }
        if (LastFont)
            LastFont->draw(item.Text.c_str(), r, skin->getColor(color), true, true,
                           &AbsoluteClippingRect);
    }
    IGUIElement::draw();
}

}  // namespace ferrix::gui
