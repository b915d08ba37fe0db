#include "gui/CGUITabControl.h"

#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUIFont.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/io/IAttributes.h"
#include "ferrix/os/Printer.h"
#include "gui/GUIEventPost.h"
#include "gui/GUISkinCheck.h"

#include <algorithm>

namespace ferrix::gui
{

using core::rect;
using core::s32;

namespace
{

/// Tab row height and arrow size without a skin.
constexpr s32 FALLBACK_TAB_HEIGHT_PX = 32;
constexpr s32 FALLBACK_ARROW_SIZE_PX = 16;

/// The skin's default font, or null.
IGUIFont* rowFont(IGUIEnvironment* environment)
{
    IGUISkin* skin = environment->getSkin();
    return skin != nullptr ? skin->getFont() : nullptr;
}

}  // namespace

// ---- Construction ----

CGUITabControl::CGUITabControl(IGUIEnvironment* environment, IGUIElement* parent,
                               const rect<s32>& rectangle, bool fillBackground, bool border, s32 id)
    : IGUITabControl(EGUIET_TAB_CONTROL, environment, parent, id, rectangle),
      m_border(border),
      m_fillBackground(fillBackground)
{
    IGUISkin* skin = environment->getSkin();
    m_tabHeight = skin != nullptr ? skin->getSize(EGDS_BUTTON_HEIGHT) + 2 : FALLBACK_TAB_HEIGHT_PX;
    const video::SColor arrow =
        skin != nullptr ? skin->getColor(EGDC_WINDOW_SYMBOL) : video::SColor(255, 255, 255, 255);
    const auto addArrow = [&](EGUI_DEFAULT_ICON icon)
    {
        IGUIButton* button = environment->addButton(rect<s32>(0, 0, 10, 10), this, -1);
        if (skin != nullptr && skin->getSpriteBank() != nullptr)
        {
            const auto sprite = static_cast<s32>(skin->getIcon(icon));
            button->setSpriteBank(skin->getSpriteBank());
            button->setSprite(EGBS_BUTTON_UP, sprite, arrow);
            button->setSprite(EGBS_BUTTON_DOWN, sprite, arrow);
        }
        button->setVisible(false);
        button->setSubElement(true);
        button->setAlignment(EGUI_ALIGNMENT::lowerRight, EGUI_ALIGNMENT::lowerRight,
                             EGUI_ALIGNMENT::upperLeft, EGUI_ALIGNMENT::upperLeft);
        button->setOverrideFont(environment->getBuiltInFont());
        return boost::intrusive_ptr<IGUIButton>(button);
    };
    m_upButton = addArrow(EGDI_CURSOR_LEFT);
    m_downButton = addArrow(EGDI_CURSOR_RIGHT);
    setTabVerticalAlignment(EGUI_ALIGNMENT::upperLeft);
}

CGUITabControl::~CGUITabControl() = default;

// ---- Tabs ----

IGUITab* CGUITabControl::addTab(const wchar_t* caption, s32 id)
{
    if (Environment->getSkin() == nullptr)
        return nullptr;
    const s32 w = AbsoluteRect.getWidth();
    const s32 h = AbsoluteRect.getHeight();
    const rect<s32> page = m_verticalAlignment == EGUI_ALIGNMENT::upperLeft
                               ? rect<s32>(1, m_tabHeight, w - 1, h - 1)
                               : rect<s32>(1, 1, w - 1, h - m_tabHeight);
    const boost::intrusive_ptr<CGUITab> tab(new CGUITab(getTabCount(), Environment, this, page, id),
                                            false);
    tab->setText(caption);
    tab->setAlignment(EGUI_ALIGNMENT::upperLeft, EGUI_ALIGNMENT::lowerRight,
                      EGUI_ALIGNMENT::upperLeft, EGUI_ALIGNMENT::lowerRight);
    tab->setVisible(false);
    m_tabs.push_back(tab);
    if (m_activeTab == -1)
    {
        m_activeTab = 0;
        tab->setVisible(true);
    }
    recalculateScrollBar();
    return tab.get();
}

void CGUITabControl::addTab(CGUITab* tab)
{
    if (tab == nullptr || std::find(m_tabs.begin(), m_tabs.end(), tab) != m_tabs.end())
        return;
    // Every listed tab is a child, so a number past the children is a damaged file.
    if (tab->getNumber() > static_cast<s32>(Children.size()))
    {
        os::Printer::log("Tab number beyond the control's tabs; appended instead", getTypeName(),
                         ELL_WARNING);
        tab->setNumber(-1);
    }
    if (tab->getNumber() < 0)
        tab->setNumber(getTabCount());
    const auto number = static_cast<std::size_t>(tab->getNumber());
    if (m_tabs.size() <= number)
        m_tabs.resize(number + 1);
    if (m_tabs[number])
    {
        m_tabs.push_back(m_tabs[number]);
        m_tabs.back()->setNumber(getTabCount() - 1);
    }
    m_tabs[number] = tab;
    if (m_activeTab == -1)
        m_activeTab = tab->getNumber();
    if (tab->getNumber() == m_activeTab)
        (void)setActiveTab(m_activeTab);
}

IGUITab* CGUITabControl::getTab(s32 index) const
{
    return static_cast<core::u32>(index) < m_tabs.size() ? m_tabs[index].get() : nullptr;
}

bool CGUITabControl::setActiveTab(s32 index)
{
    if (static_cast<core::u32>(index) >= m_tabs.size())
        return false;
    const bool changed = index != m_activeTab;
    m_activeTab = index;
    for (s32 i = 0; i < getTabCount(); ++i)
    {
        if (m_tabs[i])
            m_tabs[i]->setVisible(i == m_activeTab);
    }
    if (changed)
        (void)postToParent(this, EGUI_EVENT_KIND::tabChanged);
    return true;
}

bool CGUITabControl::setActiveTab(IGUIElement* tab)
{
    const auto found = std::find_if(m_tabs.begin(), m_tabs.end(),
                                    [tab](const auto& listed) { return listed.get() == tab; });
    if (tab == nullptr || found == m_tabs.end())
        return false;
    return setActiveTab(static_cast<s32>(found - m_tabs.begin()));
}

void CGUITabControl::removeChild(IGUIElement* child)
{
    bool listed = false;
    for (auto it = m_tabs.begin(); it != m_tabs.end();)
    {
        if (it->get() == child && child != nullptr)
        {
            it = m_tabs.erase(it);
            listed = true;
        }
        else
            ++it;
    }
    if (listed)
    {
        for (s32 i = 0; i < getTabCount(); ++i)
            if (m_tabs[i])
                m_tabs[i]->setNumber(i);
    }
    IGUIElement::removeChild(child);
    recalculateScrollBar();
}

// ---- Layout ----

void CGUITabControl::setTabHeight(s32 height)
{
    m_tabHeight = std::max(0, height);
    m_arrowAreaWidth = 2 * m_tabHeight;
    recalculateScrollBar();
}

void CGUITabControl::setTabExtraWidth(s32 extraWidth)
{
    m_tabExtraWidth = std::max(0, extraWidth);
    recalculateScrollBar();
}

void CGUITabControl::setTabVerticalAlignment(EGUI_ALIGNMENT alignment)
{
    m_verticalAlignment = alignment;
    IGUISkin* skin = Environment->getSkin();
    s32 size = FALLBACK_ARROW_SIZE_PX;
    if (skin != nullptr)
        size = std::min(skin->getSize(EGDS_WINDOW_BUTTON_WIDTH), m_tabHeight);
    const s32 half = size / 2;
    const s32 step = size + 1;
    m_arrowAreaWidth = skin != nullptr ? static_cast<s32>(size * 2.5f) : 40;
    const s32 x = RelativeRect.getWidth() - m_arrowAreaWidth - 1;
    const bool top = alignment == EGUI_ALIGNMENT::upperLeft;
    const s32 y = top ? m_tabHeight / 2 - half : RelativeRect.getHeight() - m_tabHeight / 2 - half;
    const EGUI_ALIGNMENT vertical = top ? EGUI_ALIGNMENT::upperLeft : EGUI_ALIGNMENT::lowerRight;
    for (IGUIButton* button : {m_upButton.get(), m_downButton.get()})
        button->setAlignment(EGUI_ALIGNMENT::lowerRight, EGUI_ALIGNMENT::lowerRight, vertical,
                             vertical);
    m_upButton->setRelativePosition(rect<s32>(x, y, x + size, y + size));
    m_downButton->setRelativePosition(rect<s32>(x + step, y, x + step + size, y + size));
    recalculateScrollBar();
}

void CGUITabControl::updateAbsolutePosition()
{
    IGUIElement::updateAbsolutePosition();
    recalculateScrollBar();
}

s32 CGUITabControl::buttonWidth(const CGUITab* tab, const IGUIFont& font) const
{
    return m_tabExtraWidth + (tab != nullptr ? font.getDimension(tab->getText()).width : 0);
}

bool CGUITabControl::needScrollControl(s32 startIndex, bool withArrows) const
{
    if (startIndex >= getTabCount())
        startIndex -= 1;
    startIndex = std::max(0, startIndex);
    const IGUIFont* font = rowFont(Environment);
    if (font == nullptr || startIndex >= getTabCount())
        return false;
    s32 pos = AbsoluteRect.upperLeftCorner.x + 2;
    const s32 limit = AbsoluteRect.lowerRightCorner.x - (withArrows ? m_arrowAreaWidth : 0);
    for (s32 i = startIndex; i < getTabCount(); ++i)
    {
        pos += buttonWidth(m_tabs[i].get(), *font);
        if (pos > limit)
            return true;
    }
    return false;
}

void CGUITabControl::recalculateScrollBar()
{
    if (!m_upButton || !m_downButton)
        return;
    m_scrollControl = needScrollControl(0, false) || m_firstShownTab > 0;
    m_upButton->setVisible(m_scrollControl);
    m_downButton->setVisible(m_scrollControl);
    (void)bringToFront(m_upButton.get());
    (void)bringToFront(m_downButton.get());
}

// ---- Input ----

bool CGUITabControl::selectTab(core::position2d<s32> point)
{
    const IGUIFont* font = rowFont(Environment);
    if (font == nullptr)
        return false;
    const bool top = m_verticalAlignment == EGUI_ALIGNMENT::upperLeft;
    const s32 rowTop =
        top ? AbsoluteRect.upperLeftCorner.y + 2 : AbsoluteRect.lowerRightCorner.y - m_tabHeight;
    const s32 rowBottom = top ? rowTop + m_tabHeight : AbsoluteRect.lowerRightCorner.y;
    if (point.x < AbsoluteRect.upperLeftCorner.x || point.x > AbsoluteRect.lowerRightCorner.x ||
        point.y < rowTop || point.y > rowBottom)
        return false;
    s32 pos = AbsoluteRect.upperLeftCorner.x + 2;
    for (s32 i = m_firstShownTab; i < getTabCount(); ++i)
    {
        if (m_scrollControl && pos > AbsoluteRect.lowerRightCorner.x)
            return false;
        const s32 right = pos + buttonWidth(m_tabs[i].get(), *font);
        if (point.x >= pos && point.x <= right)
        {
            (void)setActiveTab(i);
            return true;
        }
        pos = right;
    }
    return false;
}

bool CGUITabControl::onEvent(const SEvent& event)
{
    if (!IsEnabled)
        return IGUIElement::onEvent(event);
    if (event.EventType == EET_GUI_EVENT && event.GUIEvent.Kind == EGUI_EVENT_KIND::buttonClicked)
    {
        if (event.GUIEvent.Caller == m_upButton.get())
        {
            if (m_firstShownTab > 0)
                --m_firstShownTab;
        }
        else if (event.GUIEvent.Caller == m_downButton.get())
        {
            if (m_firstShownTab < getTabCount() - 1 && needScrollControl(m_firstShownTab, true))
                ++m_firstShownTab;
        }
        else
            return IGUIElement::onEvent(event);
        recalculateScrollBar();
        return true;
    }
    if (event.EventType == EET_MOUSE_INPUT_EVENT)
    {
        if (event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN)
            return true;
        if (event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP &&
            selectTab(core::position2d<s32>(event.MouseInput.X, event.MouseInput.Y)))
            return true;
    }
    return IGUIElement::onEvent(event);
}

// ---- Drawing ----

void CGUITabControl::drawButton(IGUISkin& skin, IGUIFont& font, const CGUITab& tab, bool active,
                                const rect<s32>& frame)
{
    skin.draw3DTabButton(this, active, frame, &AbsoluteClippingRect, m_verticalAlignment);
    font.draw(tab.getText(), frame, tab.getTextColor(), true, true, &AbsoluteClippingRect);
}

void CGUITabControl::draw()
{
    if (!IsVisible)
        return;
    IGUISkin* skin = skinForDrawing(*this, Environment, m_reportedNoSkin);
    if (skin == nullptr)
        return;
    IGUIFont* font = skin->getFont();
    if (m_tabs.empty())
        skin->draw2DRectangle(this, skin->getColor(EGDC_3D_HIGH_LIGHT), AbsoluteRect,
                              &AbsoluteClippingRect);
    if (font == nullptr)
        return;
    const bool top = m_verticalAlignment == EGUI_ALIGNMENT::upperLeft;
    rect<s32> frame = AbsoluteRect;
    if (top)
    {
        frame.upperLeftCorner.y = AbsoluteRect.upperLeftCorner.y + 2;
        frame.lowerRightCorner.y = frame.upperLeftCorner.y + m_tabHeight;
    }
    else
    {
        frame.upperLeftCorner.y = AbsoluteRect.lowerRightCorner.y - m_tabHeight - 1;
        frame.lowerRightCorner.y = AbsoluteRect.lowerRightCorner.y - 2;
    }
    s32 activeLeft = 0, activeRight = 0;
    const CGUITab* activeTab = nullptr;
    s32 pos = AbsoluteRect.upperLeftCorner.x + 2;
    for (s32 i = m_firstShownTab; i < getTabCount(); ++i)
    {
        frame.upperLeftCorner.x = pos;
        frame.lowerRightCorner.x = pos + buttonWidth(m_tabs[i].get(), *font);
        pos = frame.lowerRightCorner.x;
        if (!m_tabs[i])
            continue;
        if (i == m_activeTab)
        {
            activeLeft = frame.upperLeftCorner.x;
            activeRight = frame.lowerRightCorner.x;
            activeTab = m_tabs[i].get();
        }
        else
            drawButton(*skin, *font, *m_tabs[i], false, frame);
    }
    const s32 left = AbsoluteRect.upperLeftCorner.x, right = AbsoluteRect.lowerRightCorner.x;
    const video::SColor separator = skin->getColor(top ? EGDC_3D_HIGH_LIGHT : EGDC_3D_DARK_SHADOW);
    const s32 lineTop = top ? frame.lowerRightCorner.y - 1 : frame.upperLeftCorner.y - 1;
    if (activeTab != nullptr && activeLeft != 0 && activeRight != 0)
    {
        rect<s32> active(activeLeft - 2, frame.upperLeftCorner.y, activeRight + 2,
                         frame.lowerRightCorner.y);
        if (top)
            active.upperLeftCorner.y -= 2;
        else
            active.lowerRightCorner.y += 2;
        drawButton(*skin, *font, *activeTab, true, active);
        skin->draw2DRectangle(this, separator,
                              rect<s32>(left, lineTop, activeLeft - 1, lineTop + 1),
                              &AbsoluteClippingRect);
        skin->draw2DRectangle(this, separator, rect<s32>(activeRight, lineTop, right, lineTop + 1),
                              &AbsoluteClippingRect);
    }
    else
        skin->draw2DRectangle(this, separator, rect<s32>(left, lineTop, right, lineTop + 1),
                              &AbsoluteClippingRect);
    skin->draw3DTabBody(this, m_border, m_fillBackground, AbsoluteRect, &AbsoluteClippingRect,
                        m_tabHeight, m_verticalAlignment);
    IGUIElement::draw();
}

// ---- Attributes ----

void CGUITabControl::serializeAttributes(io::IAttributes* out,
                                         io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    out->addInt("ActiveTab", m_activeTab);
    out->addBool("Border", m_border);
    out->addBool("FillBackground", m_fillBackground);
    out->addInt("TabHeight", m_tabHeight);
    out->addEnum("TabVerticalAlignment", static_cast<s32>(m_verticalAlignment), GUIAlignmentNames);
}

void CGUITabControl::deserializeAttributes(io::IAttributes* in,
                                           io::SAttributeReadWriteOptions* options)
{
    m_border = in->getBool("Border");
    m_fillBackground = in->getBool("FillBackground");
    m_activeTab = -1;
    setTabHeight(in->getInt("TabHeight"));
    IGUIElement::deserializeAttributes(in, options);
    (void)setActiveTab(in->getInt("ActiveTab"));
    const s32 alignment = in->getEnum("TabVerticalAlignment", GUIAlignmentNames);
    setTabVerticalAlignment(alignment < 0 ? EGUI_ALIGNMENT::upperLeft
                                          : static_cast<EGUI_ALIGNMENT>(alignment));
}

}  // namespace ferrix::gui
