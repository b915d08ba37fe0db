#include "gui/CGUIListBox.h"

#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUIFont.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/gui/IGUISpriteBank.h"
#include "ferrix/io/IAttributes.h"
#include "ferrix/os/Printer.h"
#include "ferrix/os/Timer.h"
#include "gui/CGUIScrollBar.h"
#include "gui/GUIIndexedName.h"

#include <string>
#include <utility>

namespace ferrix::gui
{

using core::s32;
using core::u32;

namespace
{

struct SColorLabels
{
    const char* Use;
    const char* Color;
};

constexpr SColorLabels COLOR_LABELS[EGUI_LBC_COUNT] = {{"UseColText", "ColText"},
                                                       {"UseColTextHl", "ColTextHl"},
                                                       {"UseColIcon", "ColIcon"},
                                                       {"UseColIconHl", "ColIconHl"}};

constexpr EGUI_DEFAULT_COLOR DEFAULT_COLORS[EGUI_LBC_COUNT] = {
    EGDC_BUTTON_TEXT, EGDC_HIGH_LIGHT_TEXT, EGDC_ICON, EGDC_ICON_HIGH_LIGHT};

}  // namespace

CGUIListBox::CGUIListBox(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                         const core::rect<s32>& rectangle, bool clip, bool drawBack,
                         bool moveOverSelect)
    : IGUIListBox(EGUIET_LIST_BOX, environment, parent, id, rectangle),
      m_drawBack(drawBack),
      m_moveOverSelect(moveOverSelect)
{
    IGUISkin* skin = environment->getSkin();
    const s32 barSize = skin != nullptr ? skin->getSize(EGDS_SCROLLBAR_SIZE) : 0;
    const s32 width = RelativeRect.getWidth();
    const s32 height = RelativeRect.getHeight();
    // The child list took one reference; this one is the list box's own.
    m_scrollBar = boost::intrusive_ptr<CGUIScrollBar>(
        new CGUIScrollBar(false, environment, this, 0, {width - barSize, 0, width, height}, !clip),
        false);
    m_scrollBar->setSubElement(true);
    m_scrollBar->setTabStop(false);
    m_scrollBar->setAlignment(EGUI_ALIGNMENT::lowerRight, EGUI_ALIGNMENT::lowerRight,
                              EGUI_ALIGNMENT::upperLeft, EGUI_ALIGNMENT::lowerRight);
    m_scrollBar->setVisible(false);
    m_scrollBar->setPos(0);
    setNotClipped(!clip);
    setTabStop(true);
    setTabOrder(-1);
    updateAbsolutePosition();
    recalculateItemHeight();
}

CGUIListBox::~CGUIListBox() = default;

// ---- Items ----

const wchar_t* CGUIListBox::getListItem(u32 index) const
{
    return index < m_items.size() ? m_items[index].ItemText.c_str() : nullptr;
}

u32 CGUIListBox::addItem(const wchar_t* text, s32 icon)
{
    ListItem item;
    item.ItemText = text != nullptr ? text : L"";
    item.IconIndex = icon;
    m_items.push_back(std::move(item));
    recalculateItemHeight();
    recalculateItemWidth(icon);
    return static_cast<u32>(m_items.size() - 1);
}

void CGUIListBox::removeItem(u32 index)
{
    if (index >= m_items.size())
        return;
    const s32 removed = static_cast<s32>(index);
    if (m_selected == removed)
        m_selected = -1;
    else if (m_selected > removed)
    {
        --m_selected;
        m_selectTimeMs = os::Timer::getTime();
    }
    m_items.erase(m_items.begin() + removed);
    recalculateItemHeight();
}

s32 CGUIListBox::getIcon(u32 index) const
{
    return index < m_items.size() ? m_items[index].IconIndex : -1;
}

void CGUIListBox::setSpriteBank(IGUISpriteBank* bank)
{
    m_spriteBank = bank;
}

void CGUIListBox::clear()
{
    m_items.clear();
    m_iconWidth = 0;
    m_selected = -1;
    m_scrollBar->setPos(0);
    recalculateItemHeight();
}

void CGUIListBox::setSelected(s32 index)
{
    m_selected = index >= 0 && static_cast<u32>(index) < m_items.size() ? index : -1;
    m_selectTimeMs = os::Timer::getTime();
    recalculateScrollPos();
}

void CGUIListBox::setItem(u32 index, const wchar_t* text, s32 icon)
{
    if (index >= m_items.size())
        return;
    m_items[index].ItemText = text != nullptr ? text : L"";
    m_items[index].IconIndex = icon;
    recalculateItemHeight();
    recalculateItemWidth(icon);
}

s32 CGUIListBox::insertItem(u32 index, const wchar_t* text, s32 icon)
{
    if (index > m_items.size())
        index = static_cast<u32>(m_items.size());
    ListItem item;
    item.ItemText = text != nullptr ? text : L"";
    item.IconIndex = icon;
    m_items.insert(m_items.begin() + static_cast<s32>(index), std::move(item));
    recalculateItemHeight();
    recalculateItemWidth(icon);
    return static_cast<s32>(index);
}

void CGUIListBox::swapItems(u32 index1, u32 index2)
{
    if (index1 >= m_items.size() || index2 >= m_items.size())
        return;
    std::swap(m_items[index1], m_items[index2]);
}

// ---- Colours ----

void CGUIListBox::setItemOverrideColor(u32 index, video::SColor color)
{
    if (index >= m_items.size())
        return;
    for (auto& entry : m_items[index].OverrideColors)
        entry = {true, color};
}

void CGUIListBox::setItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR kind, video::SColor color)
{
    if (index >= m_items.size() || kind < 0 || kind >= EGUI_LBC_COUNT)
        return;
    m_items[index].OverrideColors[kind] = {true, color};
}

void CGUIListBox::clearItemOverrideColor(u32 index)
{
    if (index >= m_items.size())
        return;
    for (auto& entry : m_items[index].OverrideColors)
        entry.Use = false;
}

void CGUIListBox::clearItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR kind)
{
    if (index >= m_items.size() || kind < 0 || kind >= EGUI_LBC_COUNT)
        return;
    m_items[index].OverrideColors[kind].Use = false;
}

bool CGUIListBox::hasItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR kind) const
{
    if (index >= m_items.size() || kind < 0 || kind >= EGUI_LBC_COUNT)
        return false;
    return m_items[index].OverrideColors[kind].Use;
}

video::SColor CGUIListBox::getItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR kind) const
{
    if (index >= m_items.size() || kind < 0 || kind >= EGUI_LBC_COUNT)
        return video::SColor(0);
    return m_items[index].OverrideColors[kind].Color;
}

video::SColor CGUIListBox::getItemDefaultColor(EGUI_LISTBOX_COLOR kind) const
{
    IGUISkin* skin = Environment->getSkin();
    if (skin == nullptr || kind < 0 || kind >= EGUI_LBC_COUNT)
        return video::SColor(0);
    return skin->getColor(DEFAULT_COLORS[kind]);
}

video::SColor CGUIListBox::itemColor(const ListItem& item, EGUI_LISTBOX_COLOR kind) const
{
    return item.OverrideColors[kind].Use ? item.OverrideColors[kind].Color
                                         : getItemDefaultColor(kind);
}

// ---- Layout ----

void CGUIListBox::updateAbsolutePosition()
{
    IGUIElement::updateAbsolutePosition();
    recalculateItemHeight();
}

void CGUIListBox::recalculateItemHeight()
{
    IGUISkin* skin = Environment->getSkin();
    IGUIFont* font = skin != nullptr ? skin->getFont() : nullptr;
    if (m_font.get() != font)
    {
        m_font = font;
        m_itemHeight = font != nullptr ? font->getDimension(L"A").height + 4 : 0;
    }
    m_totalHeight = m_itemHeight * static_cast<s32>(m_items.size());
    m_scrollBar->setMax(m_totalHeight - AbsoluteRect.getHeight());
    m_scrollBar->setVisible(m_totalHeight > AbsoluteRect.getHeight());
}

void CGUIListBox::recalculateItemWidth(s32 icon)
{
    if (!m_spriteBank || icon < 0 || static_cast<size_t>(icon) >= m_spriteBank->getSprites().size())
        return;
    const SGUISprite& sprite = m_spriteBank->getSprites()[static_cast<size_t>(icon)];
    if (sprite.Frames.empty())
        return;
    const u32 rectNumber = sprite.Frames.front().rectNumber;
    if (rectNumber < m_spriteBank->getPositions().size())
        m_iconWidth = std::max(m_iconWidth, m_spriteBank->getPositions()[rectNumber].getWidth());
}

void CGUIListBox::recalculateScrollPos()
{
    if (!m_autoScroll)
        return;
    const s32 pos = m_scrollBar->getPos();
    const s32 target = m_selected == -1 ? m_totalHeight : m_selected * m_itemHeight;
    const s32 d = target - pos;
    const s32 visible = AbsoluteRect.getHeight() - m_itemHeight;
    if (d < 0)
        m_scrollBar->setPos(pos + d);
    else if (d > visible)
        m_scrollBar->setPos(pos + d - visible);
}

// ---- Drawing ----

void CGUIListBox::draw()
{
    if (!IsVisible)
        return;
    recalculateItemHeight();
    IGUISkin* skin = Environment->getSkin();
    if (skin == nullptr)
        return;
    const bool barShown = m_scrollBar->isVisible();
    const s32 barSize = barShown ? skin->getSize(EGDS_SCROLLBAR_SIZE) : 0;
    core::rect<s32> client(AbsoluteRect.upperLeftCorner.x + 1, AbsoluteRect.upperLeftCorner.y + 1,
                           AbsoluteRect.lowerRightCorner.x - barSize,
                           AbsoluteRect.lowerRightCorner.y - 1);
    client.clipAgainst(AbsoluteClippingRect);
    skin->draw3DSunkenPane(this, skin->getColor(EGDC_3D_HIGH_LIGHT), true, m_drawBack, AbsoluteRect,
                           &client);

    core::rect<s32> row(AbsoluteRect.upperLeftCorner.x + 1,
                        AbsoluteRect.upperLeftCorner.y - m_scrollBar->getPos(),
                        AbsoluteRect.lowerRightCorner.x - barSize, 0);
    row.lowerRightCorner.y = row.upperLeftCorner.y + m_itemHeight;
    const u32 nowMs = os::Timer::getTime();
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        const ListItem& item = m_items[i];
        const bool selected = static_cast<s32>(i) == m_selected;
        if (row.lowerRightCorner.y >= AbsoluteRect.upperLeftCorner.y &&
            row.upperLeftCorner.y <= AbsoluteRect.lowerRightCorner.y)
        {
            if (selected)
                skin->draw2DRectangle(this, skin->getColor(EGDC_HIGH_LIGHT), row, &client);
            if (m_font)
            {
                core::rect<s32> textRect = row;
                textRect.upperLeftCorner.x += 3;
                if (m_spriteBank && item.IconIndex >= 0)
                {
                    const core::position2d<s32> centre(textRect.upperLeftCorner.x + m_iconWidth / 2,
                                                       row.upperLeftCorner.y + row.getHeight() / 2);
                    m_spriteBank->draw2DSprite(
                        static_cast<u32>(item.IconIndex), centre, &client,
                        itemColor(item, selected ? EGUI_LBC_ICON_HIGHLIGHT : EGUI_LBC_ICON),
                        selected ? m_selectTimeMs : 0, selected ? nowMs : 0, false, true);
                }
                textRect.upperLeftCorner.x += m_iconWidth + 3;
                m_font->draw(item.ItemText.c_str(), textRect,
                             itemColor(item, selected ? EGUI_LBC_TEXT_HIGHLIGHT : EGUI_LBC_TEXT),
                             false, true, &client);
            }
        }
        row += core::position2d<s32>(0, m_itemHeight);
    }
    IGUIElement::draw();
}

// ---- Attributes ----

bool CGUIListBox::getSerializationLabels(EGUI_LISTBOX_COLOR kind, const char*& useLabel,
                                         const char*& colorLabel)
{
    if (kind < 0 || kind >= EGUI_LBC_COUNT)
        return false;
    useLabel = COLOR_LABELS[kind].Use;
    colorLabel = COLOR_LABELS[kind].Color;
    return true;
}

void CGUIListBox::serializeAttributes(io::IAttributes* out,
                                      io::SAttributeReadWriteOptions* options) const
{
    IGUIListBox::serializeAttributes(out, options);
    out->addBool("DrawBack", m_drawBack);
    out->addBool("MoveOverSelect", m_moveOverSelect);
    out->addBool("AutoScroll", m_autoScroll);
    out->addInt("ItemCount", static_cast<s32>(m_items.size()));
    for (u32 i = 0; i < m_items.size(); ++i)
    {
        out->addString(indexedName("text", i).c_str(), m_items[i].ItemText.c_str());
        for (s32 kind = 0; kind < EGUI_LBC_COUNT; ++kind)
        {
            const ListItem::SOverrideColor& entry = m_items[i].OverrideColors[kind];
            out->addBool(indexedName(COLOR_LABELS[kind].Use, i).c_str(), entry.Use);
            if (entry.Use)
                out->addColor(indexedName(COLOR_LABELS[kind].Color, i).c_str(), entry.Color);
        }
    }
}

void CGUIListBox::deserializeAttributes(io::IAttributes* in,
                                        io::SAttributeReadWriteOptions* options)
{
    clear();
    m_drawBack = in->getBool("DrawBack");
    m_moveOverSelect = in->getBool("MoveOverSelect");
    m_autoScroll = in->getBool("AutoScroll");
    IGUIListBox::deserializeAttributes(in, options);
    const s32 count = readEntryCount(*in, "ItemCount", getTypeName());
    for (s32 i = 0; i < count; ++i)
    {
        const u32 index = static_cast<u32>(i);
        const u32 added = addItem(in->getStringW(indexedName("text", index).c_str()).c_str(), -1);
        for (s32 kind = 0; kind < EGUI_LBC_COUNT; ++kind)
        {
            if (in->getBool(indexedName(COLOR_LABELS[kind].Use, index).c_str()))
                setItemOverrideColor(
                    added, static_cast<EGUI_LISTBOX_COLOR>(kind),
                    in->getColor(indexedName(COLOR_LABELS[kind].Color, index).c_str()));
        }
    }
}

}  // namespace ferrix::gui
