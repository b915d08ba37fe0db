// The combo box. Its drop-down list exists only while open and lives as its child; closing
// removes it, which releases it.
#include "gui/CGUIComboBox.h"

#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUIButton.h"
#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUIFont.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/gui/IGUIStaticText.h"
#include "ferrix/io/IAttributes.h"
#include "gui/CGUIListBox.h"
#include "gui/GUIElementTree.h"
#include "gui/GUIEventPost.h"
#include "gui/GUIIndexedName.h"
#include "gui/GUISkinCheck.h"

#include <algorithm>

namespace ferrix::gui
{

using core::s32;
using core::u32;

namespace
{

constexpr s32 DEFAULT_BUTTON_WIDTH_PX = 15;
/// The open list shows at most this many entries at once.
constexpr s32 MAX_VISIBLE_ENTRIES = 5;
constexpr s32 ENTRY_PADDING_PX = 4;

}  // namespace

// ---- Construction ----

CGUIComboBox::CGUIComboBox(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                           const core::rect<s32>& rectangle)
    : IGUIComboBox(EGUIET_COMBO_BOX, environment, parent, id, rectangle)
{
    const s32 w = rectangle.getWidth();
    const s32 h = rectangle.getHeight();
    IGUISkin* skin = environment->getSkin();
    const s32 bw =
        skin != nullptr ? skin->getSize(EGDS_WINDOW_BUTTON_WIDTH) : DEFAULT_BUTTON_WIDTH_PX;
    m_dropButton = environment->addButton({w - bw - 2, 2, w - 2, h - 2}, this, -1, L"");
    if (IGUISpriteBank* bank = skin != nullptr ? skin->getSpriteBank() : nullptr)
    {
        m_dropButton->setSpriteBank(bank);
        const s32 icon = static_cast<s32>(skin->getIcon(EGDI_CURSOR_DOWN));
        const video::SColor symbol = skin->getColor(EGDC_WINDOW_SYMBOL);
        m_dropButton->setSprite(EGBS_BUTTON_UP, icon, symbol);
        m_dropButton->setSprite(EGBS_BUTTON_DOWN, icon, symbol);
    }
    m_dropButton->setAlignment(EGUI_ALIGNMENT::lowerRight, EGUI_ALIGNMENT::lowerRight,
                               EGUI_ALIGNMENT::upperLeft, EGUI_ALIGNMENT::lowerRight);
    m_dropButton->setSubElement(true);
    m_dropButton->setTabStop(false);

    const s32 buttonWidth = m_dropButton->getAbsolutePosition().getWidth();
    m_valueText = environment->addStaticText(L"", {2, 2, w - 2 - buttonWidth, h - 2}, false, false,
                                             this, -1, false);
    m_valueText->setSubElement(true);
    m_valueText->setAlignment(EGUI_ALIGNMENT::upperLeft, EGUI_ALIGNMENT::lowerRight,
                              EGUI_ALIGNMENT::upperLeft, EGUI_ALIGNMENT::lowerRight);
    m_valueText->setTextAlignment(EGUI_ALIGNMENT::upperLeft, EGUI_ALIGNMENT::center);
    m_valueText->enableOverrideColor(true);

    setNotClipped(true);
    setTabStop(true);
    setTabOrder(-1);
}

CGUIComboBox::~CGUIComboBox() = default;

// ---- Entries ----

const wchar_t* CGUIComboBox::getItem(u32 index) const
{
    return index < m_items.size() ? m_items[index].c_str() : nullptr;
}

const wchar_t* CGUIComboBox::getText() const
{
    const wchar_t* text = getItem(static_cast<u32>(m_selected));
    return text != nullptr ? text : L"";
}

u32 CGUIComboBox::addItem(const wchar_t* text)
{
    m_items.emplace_back(text != nullptr ? text : L"");
    if (m_selected == -1)
        setSelected(0);
    return static_cast<u32>(m_items.size() - 1);
}

void CGUIComboBox::removeItem(u32 index)
{
    if (index >= m_items.size())
        return;
    if (static_cast<s32>(index) == m_selected)
        setSelected(-1);
    m_items.erase(m_items.begin() + index);
}

void CGUIComboBox::clear()
{
    m_items.clear();
    setSelected(-1);
}

void CGUIComboBox::setSelected(s32 index)
{
    if (index < -1 || index >= static_cast<s32>(m_items.size()))
        return;
    m_selected = index;
    m_valueText->setText(index == -1 ? L"" : m_items[index].c_str());
}

void CGUIComboBox::setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical)
{
    m_hTextAlign = horizontal;
    m_vTextAlign = vertical;
    m_valueText->setTextAlignment(horizontal, vertical);
}

// ---- Drop-down list ----

void CGUIComboBox::openCloseMenu()
{
    if (m_dropList != nullptr)
    {
        (void)Environment->setFocus(this);
        IGUIListBox* list = m_dropList;
        m_dropList = nullptr;
        list->remove();
        return;
    }
    if (Parent != nullptr)
        (void)Parent->bringToFront(this);
    const s32 shown = std::clamp(static_cast<s32>(m_items.size()), 1, MAX_VISIBLE_ENTRIES);
    IGUISkin* skin = Environment->getSkin();
    IGUIFont* font = skin != nullptr ? skin->getFont() : nullptr;
    const s32 listHeight =
        font != nullptr ? shown * (font->getDimension(L"A").height + ENTRY_PADDING_PX) : shown;
    const s32 top = AbsoluteRect.getHeight();
    const boost::intrusive_ptr<CGUIListBox> list(
        new CGUIListBox(Environment, this, -1, {0, top, AbsoluteRect.getWidth(), top + listHeight},
                        false, true, true),
        false);
    list->setSubElement(true);
    m_dropList = list.get();
    for (const core::stringw& item : m_items)
        (void)m_dropList->addItem(item.c_str());
    m_dropList->setSelected(m_selected);
    (void)Environment->setFocus(m_dropList);
}

bool CGUIComboBox::isInsideList(const IGUIElement* element) const
{
    return m_dropList != nullptr && isSelfOrDescendant(element, m_dropList);
}

// ---- Events ----

void CGUIComboBox::settleSelection(s32 old)
{
    if (m_selected < 0)
        setSelected(0);
    if (m_selected >= static_cast<s32>(m_items.size()))
        setSelected(static_cast<s32>(m_items.size()) - 1);
    if (m_selected != old)
        (void)postToParent(this, EGUI_EVENT_KIND::comboBoxChanged);
}

bool CGUIComboBox::onEvent(const SEvent& event)
{
    if (IsEnabled)
    {
        if (event.EventType == EET_KEY_INPUT_EVENT && onKey(event))
            return true;
        if (event.EventType == EET_MOUSE_INPUT_EVENT && onMouse(event))
            return true;
        if (event.EventType == EET_GUI_EVENT && onGUI(event))
            return true;
    }
    return IGUIComboBox::onEvent(event);
}

bool CGUIComboBox::onKey(const SEvent& event)
{
    const u32 key = event.KeyInput.Key;
    if (m_dropList != nullptr && event.KeyInput.PressedDown && key == KEY_ESCAPE)
    {
        openCloseMenu();
        return true;
    }
    if (key == KEY_SPACE || key == KEY_RETURN)
    {
        if (!event.KeyInput.PressedDown)
            openCloseMenu();
        m_dropButton->setPressed(m_dropList == nullptr);
        return true;
    }
    if (!event.KeyInput.PressedDown)
        return false;
    const s32 old = m_selected;
    const s32 last = static_cast<s32>(m_items.size()) - 1;
    switch (key)
    {
        case KEY_PRIOR:
        case KEY_HOME:
            setSelected(0);
            break;
        case KEY_NEXT:
        case KEY_END:
            setSelected(last);
            break;
        case KEY_UP:
            setSelected(m_selected - 1);
            break;
        case KEY_DOWN:
            setSelected(m_selected + 1);
            break;
        default:
            return false;
    }
    settleSelection(old);
    return true;
}

bool CGUIComboBox::onMouse(const SEvent& event)
{
    const core::position2d<s32> point(event.MouseInput.X, event.MouseInput.Y);
    switch (event.MouseInput.Event)
    {
        case EMIE_LMOUSE_PRESSED_DOWN:
            if (m_dropList != nullptr && m_dropList->isPointInside(point))
                (void)m_dropList->onEvent(event);
            return true;
        case EMIE_LMOUSE_LEFT_UP:
            if (m_dropList != nullptr && m_dropList->getAbsolutePosition().isPointInside(point))
            {
                // The list may close the menu (and so go) while it handles the release.
                const boost::intrusive_ptr<IGUIListBox> list(m_dropList);
                if (!list->onEvent(event))
                    openCloseMenu();
            }
            else
                openCloseMenu();
            return true;
        case EMIE_MOUSE_WHEEL:
        {
            const s32 old = m_selected;
            setSelected(event.MouseInput.Wheel < 0 ? m_selected + 1 : m_selected - 1);
            settleSelection(old);
            return false;
        }
        default:
            return false;
    }
}

bool CGUIComboBox::onGUI(const SEvent& event)
{
    const EGUI_EVENT_KIND kind = event.GUIEvent.Kind;
    IGUIElement* caller = event.GUIEvent.Caller;
    if (kind == EGUI_EVENT_KIND::focusLost)
    {
        const IGUIElement* next = event.GUIEvent.Element;
        if (m_dropList != nullptr && (Environment->hasFocus(m_dropList) || isInsideList(caller)) &&
            (next == nullptr || (next != this && next != m_dropButton && !isInsideList(next))))
            openCloseMenu();
        return false;
    }
    if (kind == EGUI_EVENT_KIND::buttonClicked)
    {
        if (caller != m_dropButton)
            return false;
        openCloseMenu();
        return true;
    }
    if (kind == EGUI_EVENT_KIND::listBoxChanged || kind == EGUI_EVENT_KIND::listBoxSelectedAgain)
    {
        if (caller == nullptr || caller != m_dropList)
            return true;
        setSelected(m_dropList->getSelected());
        if (m_selected < 0 || m_selected >= static_cast<s32>(m_items.size()))
            setSelected(-1);
        openCloseMenu();
        (void)postToParent(this, EGUI_EVENT_KIND::comboBoxChanged);
        return true;
    }
    return false;
}

// ---- Drawing ----

void CGUIComboBox::draw()
{
    if (!IsVisible)
        return;
    IGUISkin* skin = skinForDrawing(*this, Environment, m_reportedNoSkin);
    if (skin == nullptr)
        return;
    IGUIElement* focus = Environment->getFocus();
    if (focus != m_lastSeenFocus)
    {
        m_focusInside = isSelfOrDescendant(focus, this);
        m_lastSeenFocus = focus;
        m_valueText->setBackgroundColor(skin->getColor(EGDC_HIGH_LIGHT));
        m_valueText->setDrawBackground(m_focusInside);
        m_valueText->setOverrideColor(
            skin->getColor(m_focusInside ? EGDC_HIGH_LIGHT_TEXT : EGDC_BUTTON_TEXT));
    }
    skin->draw3DSunkenPane(this, skin->getColor(EGDC_3D_HIGH_LIGHT), true, true, AbsoluteRect,
                           &AbsoluteClippingRect);
    IGUIComboBox::draw();
}

// ---- Attributes ----

void CGUIComboBox::serializeAttributes(io::IAttributes* out,
                                       io::SAttributeReadWriteOptions* options) const
{
    IGUIComboBox::serializeAttributes(out, options);
    out->addEnum("HTextAlign", static_cast<s32>(m_hTextAlign), GUIAlignmentNames);
    out->addEnum("VTextAlign", static_cast<s32>(m_vTextAlign), GUIAlignmentNames);
    out->addInt("Selected", m_selected);
    out->addInt("ItemCount", static_cast<s32>(m_items.size()));
    for (u32 i = 0; i < m_items.size(); ++i)
        out->addString(indexedName("Item", i, "Text").c_str(), m_items[i].c_str());
}

void CGUIComboBox::deserializeAttributes(io::IAttributes* in,
                                         io::SAttributeReadWriteOptions* options)
{
    IGUIComboBox::deserializeAttributes(in, options);
    setTextAlignment(static_cast<EGUI_ALIGNMENT>(in->getEnum("HTextAlign", GUIAlignmentNames)),
                     static_cast<EGUI_ALIGNMENT>(in->getEnum("VTextAlign", GUIAlignmentNames)));
    clear();
    const s32 count = readEntryCount(*in, "ItemCount", getTypeName());
    for (s32 i = 0; i < count; ++i)
        (void)addItem(
            in->getStringW(indexedName("Item", static_cast<u32>(i), "Text").c_str()).c_str());
    setSelected(in->getInt("Selected"));
}

}  // namespace ferrix::gui
