// The table's data operations: columns, rows, cells, widths, heights and sorting. Input lives
// in CGUITable_input.cpp, drawing and attributes in CGUITable_draw.cpp.
#include "gui/CGUITable.h"

#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUISkin.h"
#include "gui/GUIEventPost.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace ferrix::gui
{

using core::s32;
using core::u32;

const char* const GUIColumnOrderingNames[] = {"none",    "custom",         "ascend",
                                              "descend", "ascend_descend", nullptr};
const char* const GUIOrderingModeNames[] = {"ascending", "descending", nullptr};

namespace
{

/// Room for the sort arrow in a new column, in pixels.
constexpr u32 ARROW_ROOM_PX = 15;

/// Character codes compared one by one over the shorter length, then the shorter is smaller.
bool textLess(const core::stringw& a, const core::stringw& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
    {
        if (a[i] != b[i])
            return a[i] < b[i];
    }
    return a.size() < b.size();
}

}  // namespace

// ---- Construction ----

CGUITable::CGUITable(IGUIEnvironment* environment, IGUIElement* parent, s32 id,
                     const core::rect<s32>& rectangle, bool clip, bool drawBack,
                     bool moveOverSelect)
    : IGUITable(EGUIET_TABLE, environment, parent, id, rectangle),
      m_clip(clip),
      m_drawBack(drawBack),
      m_moveOverSelect(moveOverSelect)
{
    m_verticalBar = environment->addScrollBar(false, core::rect<s32>(0, 0, 100, 100), this, -1);
    m_verticalBar->setNotClipped(false);
    m_verticalBar->setSubElement(true);
    m_horizontalBar = environment->addScrollBar(true, core::rect<s32>(0, 0, 100, 100), this, -1);
    m_horizontalBar->setNotClipped(false);
    m_horizontalBar->setSubElement(true);
    refreshControls();
}

CGUITable::~CGUITable() = default;

// ---- Columns ----

void CGUITable::addColumn(const wchar_t* caption, s32 columnIndex)
{
    IGUISkin* skin = Environment->getSkin();
    Column column;
    column.Name = caption != nullptr ? caption : L"";
    column.Width = ARROW_ROOM_PX + 2 * static_cast<u32>(m_cellWidthPadding);
    if (m_measureFont)
        column.Width += static_cast<u32>(m_measureFont->getDimension(column.Name.c_str()).width);
    column.TextColor =
        skin != nullptr ? skin->getColor(EGDC_BUTTON_TEXT) : video::SColor(255, 0, 0, 0);
    Cell empty;
    empty.Color = column.TextColor;
    if (columnIndex >= 0 && static_cast<std::size_t>(columnIndex) < m_columns.size())
    {
        m_columns.insert(m_columns.begin() + columnIndex, column);
        for (Row& row : m_rows)
            row.Cells.insert(row.Cells.begin() + columnIndex, empty);
    }
    else
    {
        m_columns.push_back(column);
        for (Row& row : m_rows)
            row.Cells.push_back(empty);
    }
    recalculateWidths();
    if (m_activeColumn == -1)
        m_activeColumn = 0;
    checkScrollbars();
}

void CGUITable::removeColumn(u32 columnIndex)
{
    if (columnIndex < m_columns.size())
    {
        m_columns.erase(m_columns.begin() + columnIndex);
        for (Row& row : m_rows)
            row.Cells.erase(row.Cells.begin() + columnIndex);
    }
    if (static_cast<s32>(columnIndex) <= m_activeColumn)
        m_activeColumn = m_columns.empty() ? -1 : 0;
    recalculateWidths();
    checkScrollbars();
}

bool CGUITable::setActiveColumn(s32 columnIndex, bool doOrder)
{
    if (columnIndex < 0 || columnIndex >= getColumnCount())
        return false;
    const s32 previous = m_activeColumn;
    m_activeColumn = columnIndex;
    if (doOrder)
    {
        switch (m_columns[columnIndex].OrderingMode)
        {
            case EGCO_CUSTOM:
                m_currentOrdering = EGOM_NONE;
                (void)postToParent(this, EGUI_EVENT_KIND::tableHeaderChanged);
                break;
            case EGCO_ASCENDING:
                m_currentOrdering = EGOM_ASCENDING;
                break;
            case EGCO_DESCENDING:
                m_currentOrdering = EGOM_DESCENDING;
                break;
            case EGCO_FLIP_ASCENDING_DESCENDING:
                m_currentOrdering =
                    m_currentOrdering == EGOM_ASCENDING ? EGOM_DESCENDING : EGOM_ASCENDING;
                break;
            default:
                m_currentOrdering = EGOM_NONE;
                break;
        }
        orderRows(getActiveColumn(), m_currentOrdering);
    }
    if (previous != m_activeColumn)
        (void)postToParent(this, EGUI_EVENT_KIND::tableHeaderChanged);
    return true;
}

void CGUITable::setColumnWidth(u32 columnIndex, u32 width)
{
    if (columnIndex < m_columns.size())
    {
        Column& column = m_columns[columnIndex];
        u32 minimum = 2 * static_cast<u32>(m_cellWidthPadding);
        if (m_measureFont)
            minimum += static_cast<u32>(m_measureFont->getDimension(column.Name.c_str()).width);
        column.Width = std::max(width, minimum);
        for (Row& row : m_rows)
        {
            Cell& cell = row.Cells[columnIndex];
            cell.ShownText = breakText(cell.Text, column.Width);
        }
    }
    recalculateWidths();
    checkScrollbars();
}

void CGUITable::setColumnOrdering(u32 columnIndex, EGUI_COLUMN_ORDERING mode)
{
    if (columnIndex < m_columns.size())
        m_columns[columnIndex].OrderingMode = mode;
}

// ---- Rows ----

void CGUITable::addRow(u32 rowIndex)
{
    if (rowIndex > m_rows.size())
        return;
    Row row;
    row.Cells.resize(m_columns.size());
    for (std::size_t c = 0; c < m_columns.size(); ++c)
        row.Cells[c].Color = m_columns[c].TextColor;
    m_rows.insert(m_rows.begin() + rowIndex, std::move(row));
    recalculateHeights();
}

void CGUITable::removeRow(u32 rowIndex)
{
    if (rowIndex >= m_rows.size())
        return;
    m_rows.erase(m_rows.begin() + rowIndex);
    if (m_selected >= getRowCount())
        m_selected = getRowCount() - 1;
    recalculateHeights();
}

void CGUITable::clearRows()
{
    m_rows.clear();
    m_selected = -1;
    m_verticalBar->setPos(0);
    recalculateHeights();
}

void CGUITable::swapRows(u32 rowA, u32 rowB)
{
    if (rowA >= m_rows.size() || rowB >= m_rows.size())
        return;
    std::swap(m_rows[rowA], m_rows[rowB]);
    if (m_selected == static_cast<s32>(rowA))
        m_selected = static_cast<s32>(rowB);
    else if (m_selected == static_cast<s32>(rowB))
        m_selected = static_cast<s32>(rowA);
}

void CGUITable::orderRows(s32 columnIndex, EGUI_ORDERING_MODE mode)
{
    if (columnIndex == -1)
        columnIndex = m_activeColumn;
    if (columnIndex < 0 || columnIndex >= getColumnCount() ||
        (mode != EGOM_ASCENDING && mode != EGOM_DESCENDING))
        return;
    // A stable sort of row indices: equal texts keep their order, and the selection follows its
    // row.
    const auto column = static_cast<std::size_t>(columnIndex);
    std::vector<std::size_t> order(m_rows.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b)
                     {
                         const core::stringw& first = m_rows[a].Cells[column].Text;
                         const core::stringw& second = m_rows[b].Cells[column].Text;
                         return mode == EGOM_ASCENDING ? textLess(first, second)
                                                       : textLess(second, first);
                     });
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    s32 selected = -1;
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        sorted.push_back(std::move(m_rows[order[i]]));
        if (m_selected >= 0 && order[i] == static_cast<std::size_t>(m_selected))
            selected = static_cast<s32>(i);
    }
    m_rows = std::move(sorted);
    m_selected = selected;
}

// ---- Cells ----

void CGUITable::setCellText(u32 row, u32 column, const wchar_t* text)
{
    if (!validCell(row, column))
        return;
    Cell& cell = m_rows[row].Cells[column];
    cell.Text = text != nullptr ? text : L"";
    cell.ShownText = breakText(cell.Text, m_columns[column].Width);
    if (IGUISkin* skin = Environment->getSkin())
        cell.Color = skin->getColor(EGDC_BUTTON_TEXT);
}

void CGUITable::setCellText(u32 row, u32 column, const wchar_t* text, video::SColor color)
{
    if (!validCell(row, column))
        return;
    setCellText(row, column, text);
    m_rows[row].Cells[column].Color = color;
}

void CGUITable::setCellData(u32 row, u32 column, void* data)
{
    if (validCell(row, column))
        m_rows[row].Cells[column].Data = data;
}

void CGUITable::setCellColor(u32 row, u32 column, video::SColor color)
{
    if (validCell(row, column))
        m_rows[row].Cells[column].Color = color;
}

const wchar_t* CGUITable::getCellText(u32 row, u32 column) const
{
    return validCell(row, column) ? m_rows[row].Cells[column].Text.c_str() : nullptr;
}

void* CGUITable::getCellData(u32 row, u32 column) const
{
    return validCell(row, column) ? m_rows[row].Cells[column].Data : nullptr;
}

void CGUITable::clear()
{
    m_rows.clear();
    m_selected = -1;
    m_columns.clear();
    m_verticalBar->setPos(0);
    m_horizontalBar->setPos(0);
    recalculateHeights();
    m_contentWidth = 0;
    checkScrollbars();
}

// ---- Layout ----

void CGUITable::refreshControls()
{
    updateAbsolutePosition();
    m_verticalBar->setVisible(false);
    m_horizontalBar->setVisible(false);
    recalculateHeights();
    recalculateWidths();
    checkScrollbars();
}

void CGUITable::recalculateWidths()
{
    // Saturates: column widths come from callers and files.
    core::s64 sum = 0;
    for (const Column& column : m_columns)
        sum = std::min<core::s64>(sum + column.Width, INT32_MAX);
    m_contentWidth = static_cast<s32>(sum);
}

void CGUITable::recalculateHeights()
{
    m_contentHeight = 0;
    IGUISkin* skin = Environment->getSkin();
    IGUIFont* font = skin != nullptr ? skin->getFont() : nullptr;
    if (font != m_measureFont.get())
    {
        m_measureFont = font;
        m_rowHeight = 0;
        if (font != nullptr)
            m_rowHeight = 2 * m_cellHeightPadding + font->getDimension(L"A").height;
    }
    m_contentHeight = static_cast<s32>(
        std::min<core::s64>(static_cast<core::s64>(m_rowHeight) * getRowCount(), INT32_MAX));
    checkScrollbars();
}

void CGUITable::checkScrollbars()
{
    IGUISkin* skin = Environment->getSkin();
    if (skin == nullptr || !m_verticalBar || !m_horizontalBar)
        return;
    const s32 size = skin->getSize(EGDS_SCROLLBAR_SIZE);
    const bool wasVertical = m_verticalBar->isVisible();
    const bool wasHorizontal = m_horizontalBar->isVisible();
    m_verticalBar->setVisible(false);
    m_horizontalBar->setVisible(false);

    const s32 width = AbsoluteRect.lowerRightCorner.x - (AbsoluteRect.upperLeftCorner.x + 1);
    const s32 top = AbsoluteRect.upperLeftCorner.y + m_rowHeight + 1;
    s32 bottom = AbsoluteRect.lowerRightCorner.y;
    if (width < m_contentWidth)
    {
        bottom -= size;
        m_horizontalBar->setVisible(true);
        m_horizontalBar->setMax(m_contentWidth - width);
    }
    const s32 height = bottom - top - 1;
    if (height < m_contentHeight)
    {
        m_verticalBar->setVisible(true);
        m_verticalBar->setMax(m_contentHeight - height);
        if (!m_horizontalBar->isVisible() && width - size < m_contentWidth)
        {
            m_horizontalBar->setVisible(true);
            m_horizontalBar->setMax(m_contentWidth - (width - size));
        }
    }

    const s32 w = RelativeRect.getWidth();
    const s32 h = RelativeRect.getHeight();
    if (m_verticalBar->isVisible())
    {
        if (!wasVertical)
            m_verticalBar->setPos(0);
        m_verticalBar->setRelativePosition(core::rect<s32>(
            w - size, 1, w - 1, m_horizontalBar->isVisible() ? h - 1 - size : h - 1));
    }
    if (m_horizontalBar->isVisible())
    {
        if (!wasHorizontal)
            m_horizontalBar->setPos(0);
        m_horizontalBar->setRelativePosition(
            core::rect<s32>(1, h - size, m_verticalBar->isVisible() ? w - 1 - size : w - 1, h - 1));
    }
}

core::stringw CGUITable::breakText(const core::stringw& text, u32 widthPx) const
{
    IGUISkin* skin = Environment->getSkin();
    IGUIFont* font = skin != nullptr ? skin->getFont() : nullptr;
    if (font == nullptr || !m_measureFont)
        return text;
    const u32 maxWidth = widthPx - 2 * static_cast<u32>(m_cellWidthPadding);
    const s32 maxWidthWithDots = static_cast<s32>(maxWidth) - font->getDimension(L"...").width;
    core::stringw line;
    core::stringw lineWithDots;
    u32 sum = 0;
    for (const wchar_t c : text)
    {
        const wchar_t single[2] = {c, L'\0'};
        sum += static_cast<u32>(font->getDimension(single).width);
        if (c == L'\n' || sum > maxWidth)
            return lineWithDots + L"...";
        const core::stringw longer = line + c;
        if (font->getDimension(longer.c_str()).width > maxWidthWithDots)
            lineWithDots = line;
        line = longer;
    }
    return text;
}

s32 CGUITable::contentLeft() const
{
    s32 left = AbsoluteRect.upperLeftCorner.x + 1;
    if (m_horizontalBar->isVisible())
        left -= m_horizontalBar->getPos();
    return left;
}

}  // namespace ferrix::gui
