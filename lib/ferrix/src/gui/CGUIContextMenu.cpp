// The context menu. Sub menus made by addItem are hidden children held once more by their
// item; a menu set with setSubMenu is only held by the item. A focus-allowing menu removes
// itself when it loses the focus to anything outside it, so a chosen item or a click outside
// closes it.
#include "gui/CGUIContextMenu.h"

#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/gui/IGUISpriteBank.h"
#include "ferrix/io/IAttributes.h"
#include "ferrix/os/Printer.h"
#include "ferrix/os/Timer.h"
#include "gui/GUIElementTree.h"
#include "gui/GUIIndexedName.h"

#include <algorithm>

namespace ferrix::gui
{

using core::s32;
using core::u32;

namespace
{

constexpr s32 MIN_WIDTH_PX = 100;
constexpr s32 TOP_MARGIN_PX = 3;
constexpr s32 BOTTOM_MARGIN_PX = 5;
constexpr s32 MIN_HEIGHT_PX = 10;
constexpr s32 SEPARATOR_HEIGHT_PX = 10;
/// Room for the check mark before and the sub-menu arrow after an item's text.
constexpr s32 ITEM_EXTRA_WIDTH_PX = 40;
constexpr s32 TEXT_INDENT_PX = 20;
/// A sub menu overlaps its parent by this much.
constexpr s32 SUB_MENU_OVERLAP_PX = 5;
constexpr s32 HIGHLIGHT_INSET_PX = 5;

}  // namespace

// ---- Construction ----

CGUIContextMenu::CGUIContextMenu(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                                 const core::rect<s32>& rectangle, bool getFocus, bool allowFocus)
    : IGUIContextMenu(EGUIET_CONTEXT_MENU, environment, parent, id, rectangle),
      Pos(rectangle.upperLeftCorner),
      AllowFocus(allowFocus)
{
    recalculateSize();
    if (getFocus)
        (void)Environment->setFocus(this);
    setNotClipped(true);
}

CGUIContextMenu::~CGUIContextMenu() = default;

// ---- Items ----

u32 CGUIContextMenu::addItem(const wchar_t* text, s32 commandId, bool enabled, bool hasSubMenu,
                             bool checked)
{
    SItem item;
    item.Text = text != nullptr ? text : L"";
    item.IsSeparator = text == nullptr;
    item.CommandId = commandId;
    item.Enabled = enabled;
    item.Checked = checked;
    if (hasSubMenu)
    {
        item.SubMenu = boost::intrusive_ptr<CGUIContextMenu>(
            new CGUIContextMenu(Environment, this, commandId, {0, 0, 100, 100}, false, false),
            false);
        item.SubMenu->setVisible(false);
    }
    Items.push_back(std::move(item));
    recalculateSize();
    return static_cast<u32>(Items.size() - 1);
}

u32 CGUIContextMenu::addSeparator()
{
    return addItem(nullptr, -1, true, false, false);
}

const wchar_t* CGUIContextMenu::getItemText(u32 index) const
{
    return index < Items.size() ? Items[index].Text.c_str() : nullptr;
}

void CGUIContextMenu::setItemText(u32 index, const wchar_t* text)
{
    if (index >= Items.size())
        return;
    Items[index].Text = text != nullptr ? text : L"";
    recalculateSize();
}

bool CGUIContextMenu::isItemEnabled(u32 index) const
{
    return index < Items.size() && Items[index].Enabled;
}

void CGUIContextMenu::setItemEnabled(u32 index, bool enabled)
{
    if (index < Items.size())
        Items[index].Enabled = enabled;
}

void CGUIContextMenu::setItemChecked(u32 index, bool checked)
{
    if (index < Items.size())
        Items[index].Checked = checked;
}

bool CGUIContextMenu::isItemChecked(u32 index) const
{
    return index < Items.size() && Items[index].Checked;
}

s32 CGUIContextMenu::getItemCommandId(u32 index) const
{
    return index < Items.size() ? Items[index].CommandId : -1;
}

void CGUIContextMenu::setItemCommandId(u32 index, s32 id)
{
    if (index < Items.size())
        Items[index].CommandId = id;
}

IGUIContextMenu* CGUIContextMenu::getSubMenu(u32 index) const
{
    return index < Items.size() ? Items[index].SubMenu.get() : nullptr;
}

void CGUIContextMenu::removeItem(u32 index)
{
    if (index >= Items.size())
        return;
    Items.erase(Items.begin() + index);
    recalculateSize();
}

void CGUIContextMenu::removeAllItems()
{
    Items.clear();
    recalculateSize();
}

void CGUIContextMenu::setSubMenu(u32 index, CGUIContextMenu* menu)
{
    if (index >= Items.size())
        return;
    Items[index].SubMenu = menu;
    if (menu != nullptr)
    {
        menu->setVisible(false);
        menu->AllowFocus = false;
        if (Environment->hasFocus(menu))
            (void)Environment->setFocus(this);
    }
    recalculateSize();
}

void CGUIContextMenu::closeAllSubMenus()
{
    for (SItem& item : Items)
    {
        if (item.SubMenu)
            item.SubMenu->setVisible(false);
    }
}

bool CGUIContextMenu::hasOpenSubMenu() const
{
    return std::any_of(Items.begin(), Items.end(),
                       [](const SItem& item) { return item.SubMenu && item.SubMenu->isVisible(); });
}

void CGUIContextMenu::setEventParent(IGUIElement* parent)
{
    EventParent = parent;
    for (SItem& item : Items)
    {
        if (item.SubMenu)
            item.SubMenu->setEventParent(parent);
    }
}

void CGUIContextMenu::setVisible(bool visible)
{
    HighLighted = -1;
    ChangeTime = os::Timer::getTime();
    closeAllSubMenus();
    IGUIContextMenu::setVisible(visible);
}

// ---- Layout ----

bool CGUIContextMenu::followMenuFont()
{
    IGUISkin* skin = Environment->getSkin();
    IGUIFont* font = skin != nullptr ? skin->getFont(EGDF_MENU) : nullptr;
    if (font == LastFont.get())
        return false;
    LastFont = font;
    return true;
}

void CGUIContextMenu::recalculateSize()
{
    IGUISkin* skin = Environment->getSkin();
    IGUIFont* font = skin != nullptr ? skin->getFont(EGDF_MENU) : nullptr;
    if (font == nullptr)
        return;
    s32 width = MIN_WIDTH_PX;
    s32 y = TOP_MARGIN_PX;
    for (SItem& item : Items)
    {
        if (item.IsSeparator)
            item.Dim = {MIN_WIDTH_PX, SEPARATOR_HEIGHT_PX};
        else
        {
            item.Dim = font->getDimension(item.Text.c_str());
            item.Dim.width += ITEM_EXTRA_WIDTH_PX;
            width = std::max(width, item.Dim.width);
        }
        item.PosY = y;
        y += item.Dim.height;
    }
    const s32 height = std::max(y + BOTTOM_MARGIN_PX, MIN_HEIGHT_PX);
    const core::position2d<s32> corner = RelativeRect.upperLeftCorner;
    setRelativePosition({corner.x, corner.y, corner.x + width, corner.y + height});
    for (SItem& item : Items)
    {
        if (!item.SubMenu)
            continue;
        const core::rect<s32>& sub = item.SubMenu->getAbsolutePosition();
        const s32 left = width - SUB_MENU_OVERLAP_PX;
        item.SubMenu->setRelativePosition(
            {left, item.PosY, left + sub.getWidth(), item.PosY + sub.getHeight()});
    }
}

core::rect<s32> CGUIContextMenu::getHRect(const SItem& item, const core::rect<s32>& absolute) const
{
    core::rect<s32> r = absolute;
    r.upperLeftCorner.y = absolute.upperLeftCorner.y + item.PosY;
    r.lowerRightCorner.y = r.upperLeftCorner.y + item.Dim.height;
    return r;
}

core::rect<s32> CGUIContextMenu::getRect(const SItem& item, const core::rect<s32>& absolute) const
{
    core::rect<s32> r = getHRect(item, absolute);
    r.upperLeftCorner.x += TEXT_INDENT_PX;
    return r;
}

// ---- Highlight and click ----

bool CGUIContextMenu::highlight(const core::position2d<s32>& p, bool canOpenSubMenu)
{
    s32 openItem = -1;
    for (std::size_t i = 0; i < Items.size(); ++i)
    {
        if (!Items[i].SubMenu || !Items[i].SubMenu->isVisible())
            continue;
        if (Items[i].SubMenu->highlight(p, canOpenSubMenu))
        {
            HighLighted = static_cast<s32>(i);
            ChangeTime = os::Timer::getTime();
            return true;
        }
        openItem = static_cast<s32>(i);
        break;
    }
    for (std::size_t i = 0; i < Items.size(); ++i)
    {
        if (!getHRect(Items[i], AbsoluteRect).isPointInside(p))
            continue;
        HighLighted = static_cast<s32>(i);
        ChangeTime = os::Timer::getTime();
        for (std::size_t j = 0; j < Items.size(); ++j)
        {
            if (Items[j].SubMenu && j != i)
                Items[j].SubMenu->setVisible(false);
        }
        if (Items[i].SubMenu && canOpenSubMenu)
            Items[i].SubMenu->setVisible(true);
        return true;
    }
    HighLighted = openItem;
    return false;
}

u32 CGUIContextMenu::sendClick(const core::position2d<s32>& p)
{
    const auto open =
        std::find_if(Items.begin(), Items.end(),
                     [](const SItem& item) { return item.SubMenu && item.SubMenu->isVisible(); });
    if (open != Items.end())
    {
        const u32 result = open->SubMenu->sendClick(p);
        if (result != 0)
            return result;
    }
    if (!isPointInside(p))
        return 0;
    if (HighLighted < 0 || HighLighted >= static_cast<s32>(Items.size()))
        return 0;
    const SItem& item = Items[HighLighted];
    if (!item.Enabled || item.IsSeparator || item.SubMenu)
        return 2;
    SEvent event{};
    event.EventType = EET_GUI_EVENT;
    event.GUIEvent.Caller = this;
    event.GUIEvent.Element = nullptr;
    event.GUIEvent.Kind = EGUI_EVENT_KIND::menuItemSelected;
    if (Parent != nullptr)
        (void)Parent->onEvent(event);
    else if (EventParent != nullptr)
        (void)EventParent->onEvent(event);
    return 1;
}

bool CGUIContextMenu::isDescendant(const IGUIElement* element) const
{
    return element != nullptr && isSelfOrDescendant(element->getParent(), this);
}

// ---- Events ----

bool CGUIContextMenu::onEvent(const SEvent& event)
{
    if (IsEnabled && event.EventType == EET_GUI_EVENT)
    {
        const IGUIElement* caller = event.GUIEvent.Caller;
        if (event.GUIEvent.Kind == EGUI_EVENT_KIND::focusLost && caller == this &&
            !isDescendant(event.GUIEvent.Element) && AllowFocus)
        {
            setEventParent(Parent);
            // Removing may destroy the menu; the event is answered from a held reference.
            const boost::intrusive_ptr<CGUIContextMenu> self(this);
            remove();
            return false;
        }
        if (event.GUIEvent.Kind == EGUI_EVENT_KIND::focused && caller == this && !AllowFocus)
            return true;
    }
    else if (IsEnabled && event.EventType == EET_MOUSE_INPUT_EVENT)
    {
        const core::position2d<s32> p(event.MouseInput.X, event.MouseInput.Y);
        switch (event.MouseInput.Event)
        {
            case EMIE_LMOUSE_LEFT_UP:
            {
                const boost::intrusive_ptr<CGUIContextMenu> self(this);
                const u32 result = sendClick(p);
                if (result <= 1 && Environment->hasFocus(this))
                    (void)Environment->removeFocus(this);
                return true;
            }
            case EMIE_MOUSE_MOVED:
                if (Environment->hasFocus(this))
                    (void)highlight(p, true);
                return true;
            case EMIE_LMOUSE_PRESSED_DOWN:
                return true;
            default:
                break;
        }
    }
    return IGUIContextMenu::onEvent(event);
}

// ---- Drawing ----

void CGUIContextMenu::draw()
{
    IGUISkin* skin = Environment->getSkin();
    if (!IsVisible || skin == nullptr)
        return;
    if (followMenuFont())
        recalculateSize();
    skin->draw3DMenuPane(this, AbsoluteRect, nullptr);
    IGUISpriteBank* bank = skin->getSpriteBank();
    const core::rect<s32>& a = AbsoluteRect;
    const u32 now = os::Timer::getTime();
    for (std::size_t i = 0; i < Items.size(); ++i)
    {
        const SItem& item = Items[i];
        if (item.IsSeparator)
        {
            const s32 top = a.upperLeftCorner.y + item.PosY + 3;
            core::rect<s32> line(a.upperLeftCorner.x + 5, top, a.lowerRightCorner.x - 5, top + 1);
            skin->draw2DRectangle(this, skin->getColor(EGDC_3D_SHADOW), line);
            line += core::position2d<s32>(0, 1);
            skin->draw2DRectangle(this, skin->getColor(EGDC_3D_HIGH_LIGHT), line);
            continue;
        }
        const core::rect<s32> r = getRect(item, a);
        const bool highlighted = static_cast<s32>(i) == HighLighted && item.Enabled;
        EGUI_DEFAULT_COLOR color = item.Enabled ? EGDC_BUTTON_TEXT : EGDC_GRAY_TEXT;
        if (highlighted)
        {
            skin->draw2DRectangle(
                this, skin->getColor(EGDC_HIGH_LIGHT),
                {a.upperLeftCorner.x + HIGHLIGHT_INSET_PX, r.upperLeftCorner.y,
                 a.lowerRightCorner.x - HIGHLIGHT_INSET_PX, r.lowerRightCorner.y});
            color = EGDC_HIGH_LIGHT_TEXT;
        }
        if (LastFont)
            LastFont->draw(item.Text.c_str(), r, skin->getColor(color), false, true);
        if (bank == nullptr)
            continue;
        const u32 start = highlighted ? ChangeTime : 0;
        const u32 current = highlighted ? now : 0;
        const s32 middleY = (r.upperLeftCorner.y + r.lowerRightCorner.y) / 2;
        if (item.SubMenu)
            bank->draw2DSprite(skin->getIcon(EGDI_CURSOR_RIGHT),
                               {(2 * r.lowerRightCorner.x - 15) / 2, middleY}, nullptr,
                               skin->getColor(color), start, current, highlighted, true);
        if (item.Checked)
            bank->draw2DSprite(skin->getIcon(EGDI_CHECK_BOX_CHECKED),
                               {(2 * (r.upperLeftCorner.x - 15) + 15) / 2, middleY}, nullptr,
                               skin->getColor(color), start, current, highlighted, true);
    }
    IGUIContextMenu::draw();
}

// ---- Attributes ----

void CGUIContextMenu::serializeAttributes(io::IAttributes* out,
                                          io::SAttributeReadWriteOptions* options) const
{
    IGUIContextMenu::serializeAttributes(out, options);
    out->addPosition2d("Position", Pos);
    if (const auto* parent = dynamic_cast<const CGUIContextMenu*>(Parent))
    {
        u32 index = 0;
        while (index < parent->Items.size() && parent->Items[index].SubMenu.get() != this)
            ++index;
        out->addInt("ParentItem", static_cast<s32>(index));
    }
    out->addInt("ItemCount", static_cast<s32>(Items.size()));
    for (u32 i = 0; i < Items.size(); ++i)
    {
        const SItem& item = Items[i];
        out->addBool(indexedName("IsSeparator", i).c_str(), item.IsSeparator);
        if (item.IsSeparator)
            continue;
        out->addString(indexedName("Text", i).c_str(), item.Text.c_str());
        out->addInt(indexedName("CommandID", i).c_str(), item.CommandId);
        out->addBool(indexedName("Enabled", i).c_str(), item.Enabled);
        out->addBool(indexedName("Checked", i).c_str(), item.Checked);
    }
}

void CGUIContextMenu::deserializeAttributes(io::IAttributes* in,
                                            io::SAttributeReadWriteOptions* options)
{
    IGUIContextMenu::deserializeAttributes(in, options);
    Pos = in->getPosition2d("Position");
    if (auto* parent = dynamic_cast<CGUIContextMenu*>(Parent))
    {
        const s32 item = in->getInt("ParentItem");
        if (item < 0 || static_cast<u32>(item) >= parent->getItemCount())
            os::Printer::log("Sub menu names no item of its menu; not attached", "ParentItem",
                             ELL_WARNING);
        else
            parent->setSubMenu(static_cast<u32>(item), this);
    }
    Items.clear();
    // The items are laid out once at the end; a long list from a file costs no more.
    const s32 count = readEntryCount(*in, "ItemCount", getTypeName());
    for (s32 i = 0; i < count; ++i)
    {
        const u32 index = static_cast<u32>(i);
        SItem item;
        item.IsSeparator = in->getBool(indexedName("IsSeparator", index).c_str());
        if (!item.IsSeparator)
        {
            item.Text = in->getStringW(indexedName("Text", index).c_str());
            item.CommandId = in->getInt(indexedName("CommandID", index).c_str());
            item.Enabled = in->getBool(indexedName("Enabled", index).c_str());
            item.Checked = in->getBool(indexedName("Checked", index).c_str());
        }
        Items.push_back(std::move(item));
    }
    recalculateSize();
}

}  // namespace ferrix::gui
