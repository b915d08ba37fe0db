// Pointer input of the table: row and column picking, header clicks, border drags, wheel.
#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUISkin.h"
#include "gui/CGUITable.h"
#include "gui/GUIEventPost.h"

#include <algorithm>

namespace ferrix::gui
{

using core::s32;
using core::u32;

namespace
{

/// Pixels either side of a header's right border that catch a resize.
constexpr s32 BORDER_GRIP_PX = 3;
/// Pixels the wheel scrolls per notch.
constexpr s32 WHEEL_STEP_PX = 10;

}  // namespace

void CGUITable::getRowColumn(u32 x, u32 y, s32& row, s32& column)
{
    if (Environment->getSkin() == nullptr ||
        static_cast<s32>(y) < AbsoluteRect.upperLeftCorner.y + m_rowHeight)
        return;
    u32 found = 0;
    if (m_rowHeight != 0)
        found = (y - static_cast<u32>(AbsoluteRect.upperLeftCorner.y + m_rowHeight + 1) +
                 static_cast<u32>(m_verticalBar->getPos())) /
                static_cast<u32>(m_rowHeight);
    row = found < m_rows.size() ? static_cast<s32>(found) : -1;

    const s32 left = contentLeft();
    for (s32 k = getColumnCount() - 1; k >= 0; --k)
    {
        s32 start = left;
        for (s32 before = 0; before < k; ++before)
            start += static_cast<s32>(m_columns[before].Width);
        if (static_cast<s32>(x) >= start &&
            static_cast<s32>(x) < start + static_cast<s32>(m_columns[k].Width))
        {
            column = k;
            return;
        }
    }
}

void CGUITable::selectNew(s32 y, bool onlyHover)
{
    if (Environment->getSkin() == nullptr || y < AbsoluteRect.upperLeftCorner.y + m_rowHeight)
        return;
    const s32 old = m_selected;
    if (m_rowHeight != 0)
        m_selected =
            (y - AbsoluteRect.upperLeftCorner.y - m_rowHeight - 1 + m_verticalBar->getPos()) /
            m_rowHeight;
    if (m_selected >= getRowCount())
        m_selected = getRowCount() - 1;
    else if (m_selected < 0)
        m_selected = 0;
    if (!onlyHover)
        (void)postToParent(this, m_selected == old ? EGUI_EVENT_KIND::tableSelectedAgain
                                                   : EGUI_EVENT_KIND::tableChanged);
}

void CGUITable::selectColumn(s32 x, bool onlyHover)
{
    if (!m_selectableColumn)
        return;
    s32 pos = contentLeft();
    for (s32 i = 0; i < getColumnCount(); ++i)
    {
        const s32 width = static_cast<s32>(m_columns[i].Width);
        if (x >= pos && x < pos + width)
        {
            const bool again = m_selectedColumn == i;
            m_selectedColumn = i;
            if (!onlyHover)
                (void)postToParent(this, again ? EGUI_EVENT_KIND::tableSelectedAgain
                                               : EGUI_EVENT_KIND::tableChanged);
            return;
        }
        pos += width;
    }
}

bool CGUITable::selectColumnHeader(s32 x, s32 y)
{
    if (y > AbsoluteRect.upperLeftCorner.y + m_rowHeight)
        return false;
    s32 pos = contentLeft();
    for (s32 i = 0; i < getColumnCount(); ++i)
    {
        const s32 width = static_cast<s32>(m_columns[i].Width);
        if (x >= pos && x < pos + width)
        {
            (void)setActiveColumn(i, true);
            return true;
        }
        pos += width;
    }
    return false;
}

bool CGUITable::passToScrollBars(const SEvent& event)
{
    const core::position2d<s32> point(event.MouseInput.X, event.MouseInput.Y);
    for (IGUIScrollBar* bar : {m_verticalBar.get(), m_horizontalBar.get()})
    {
        if (bar->isVisible() && bar->getAbsolutePosition().isPointInside(point) &&
            bar->onEvent(event))
            return true;
    }
    return false;
}

bool CGUITable::onLeftPressed(s32 x, s32 y)
{
    if (m_resizableColumns && y <= AbsoluteRect.upperLeftCorner.y + m_rowHeight)
    {
        s32 edge = contentLeft() + m_contentWidth;
        for (s32 i = getColumnCount() - 1; i >= 0; --i)
        {
            if (x >= edge - BORDER_GRIP_PX && x < edge + BORDER_GRIP_PX)
            {
                m_resizingColumn = i;
                m_dragX = x;
                (void)Environment->setFocus(this);
                return true;
            }
            edge -= static_cast<s32>(m_columns[i].Width);
        }
    }
    if (selectColumnHeader(x, y))
        return true;
    m_pressedInTable = true;
    (void)Environment->setFocus(this);
    return true;
}

bool CGUITable::onEvent(const SEvent& event)
{
    if (!IsEnabled)
        return IGUIElement::onEvent(event);
    if (event.EventType == EET_GUI_EVENT)
    {
        if (event.GUIEvent.Kind == EGUI_EVENT_KIND::focusLost)
        {
            m_resizingColumn = -1;
            m_pressedInTable = false;
        }
        else if (event.GUIEvent.Kind == EGUI_EVENT_KIND::scrollBarChanged &&
                 (event.GUIEvent.Caller == m_verticalBar.get() ||
                  event.GUIEvent.Caller == m_horizontalBar.get()))
            return true;
        return IGUIElement::onEvent(event);
    }
    if (event.EventType != EET_MOUSE_INPUT_EVENT)
        return IGUIElement::onEvent(event);

    const s32 x = event.MouseInput.X;
    const s32 y = event.MouseInput.Y;
    const core::position2d<s32> point(x, y);
    switch (event.MouseInput.Event)
    {
        case EMIE_LMOUSE_PRESSED_DOWN:
            if (Environment->hasFocus(this) && passToScrollBars(event))
                return true;
            return onLeftPressed(x, y);
        case EMIE_LMOUSE_LEFT_UP:
            m_resizingColumn = -1;
            m_pressedInTable = false;
            if (!AbsoluteRect.isPointInside(point))
                (void)Environment->removeFocus(this);
            if (Environment->hasFocus(this) && passToScrollBars(event))
                return true;
            selectNew(y, false);
            selectColumn(x, false);
            return true;
        case EMIE_MOUSE_MOVED:
            if (m_resizingColumn >= 0)
            {
                if (!m_resizableColumns || m_resizingColumn >= getColumnCount())
                    m_resizingColumn = -1;
                else
                {
                    const s32 width =
                        static_cast<s32>(m_columns[m_resizingColumn].Width) + x - m_dragX;
                    setColumnWidth(static_cast<u32>(m_resizingColumn),
                                   static_cast<u32>(std::max(0, width)));
                    m_dragX = x;
                }
            }
            if ((m_pressedInTable || m_moveOverSelect) && AbsoluteRect.isPointInside(point))
            {
                selectNew(y, false);
                return true;
            }
            return IGUIElement::onEvent(event);
        case EMIE_MOUSE_WHEEL:
            m_verticalBar->setPos(m_verticalBar->getPos() +
                                  static_cast<s32>(event.MouseInput.Wheel) * -WHEEL_STEP_PX);
            return true;
        default:
            return IGUIElement::onEvent(event);
    }
}

}  // namespace ferrix::gui
