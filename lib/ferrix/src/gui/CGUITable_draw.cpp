// Drawing of the table and its GUI-file attributes.
#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/io/IAttributes.h"
#include "gui/CGUITable.h"
#include "gui/GUIIndexedName.h"
#include "gui/GUISkinCheck.h"

#include <algorithm>
#include <string>

namespace ferrix::gui
{

using core::rect;
using core::s32;
using core::u32;

namespace
{

/// Limits of the sizes a GUI file may give, so sums of widths and heights stay in range.
constexpr s32 MAX_COLUMN_WIDTH_PX = 0xffff;
constexpr s32 MAX_CELL_PADDING_PX = 0xff;

/// value kept within 0 and limit; a value outside is logged (once per read, through damaged).
s32 sizeFromFile(s32 value, s32 limit, bool& damaged)
{
    if (value >= 0 && value <= limit)
        return value;
    damaged = true;
    return std::clamp(value, 0, limit);
}

}  // namespace

// ---- Drawing ----

void CGUITable::draw()
{
    if (!IsVisible)
        return;
    IGUISkin* skin = skinForDrawing(*this, Environment, m_reportedNoSkin);
    IGUIFont* font = skin != nullptr ? skin->getFont() : nullptr;
    if (font == nullptr)
        return;
    rect<s32> tableRect = AbsoluteRect;
    tableRect.upperLeftCorner.x += 1;
    tableRect.upperLeftCorner.y += 1;
    if (m_verticalBar->isVisible())
        tableRect.lowerRightCorner.x -= skin->getSize(EGDS_SCROLLBAR_SIZE);
    if (m_horizontalBar->isVisible())
        tableRect.lowerRightCorner.y -= skin->getSize(EGDS_SCROLLBAR_SIZE);
    const s32 headerBottom = tableRect.upperLeftCorner.y + m_rowHeight;

    skin->draw3DSunkenPane(this, skin->getColor(EGDC_3D_HIGH_LIGHT), true, m_drawBack, AbsoluteRect,
                           m_clip ? &AbsoluteClippingRect : nullptr);
    drawRows(*skin, *font, tableRect, headerBottom);
    drawHeaders(*skin, *font, tableRect, headerBottom);
    IGUIElement::draw();
}

void CGUITable::drawRows(IGUISkin& skin, IGUIFont& font, const rect<s32>& tableRect,
                         s32 headerBottom)
{
    const rect<s32> clientClip(tableRect.upperLeftCorner.x, headerBottom + 1,
                               tableRect.lowerRightCorner.x, tableRect.lowerRightCorner.y);
    const s32 left = tableRect.upperLeftCorner.x -
                     (m_horizontalBar->isVisible() ? m_horizontalBar->getPos() : 0);
    s32 top = headerBottom + 1 - (m_verticalBar->isVisible() ? m_verticalBar->getPos() : 0);
    rect<s32> rowRect(left, top, left + m_contentWidth, top + m_rowHeight);
    for (s32 i = 0; i < getRowCount(); ++i)
    {
        if (rowRect.lowerRightCorner.y >= AbsoluteRect.upperLeftCorner.y &&
            rowRect.upperLeftCorner.y <= AbsoluteRect.lowerRightCorner.y)
        {
            if ((m_drawFlags & 1) != 0)
                skin.draw2DRectangle(
                    this, skin.getColor(EGDC_3D_SHADOW),
                    rect<s32>(rowRect.upperLeftCorner.x, rowRect.lowerRightCorner.y - 1,
                              rowRect.lowerRightCorner.x, rowRect.lowerRightCorner.y),
                    &clientClip);
            const bool selected = i == m_selected && (m_drawFlags & 4) != 0;
            if (selected)
                skin.draw2DRectangle(this, skin.getColor(EGDC_HIGH_LIGHT), rowRect, &clientClip);
            s32 pos = rowRect.upperLeftCorner.x;
            for (std::size_t c = 0; c < m_columns.size(); ++c)
            {
                const s32 width = static_cast<s32>(m_columns[c].Width);
                const Cell& cell = m_rows[i].Cells[c];
                const video::SColor color = !IsEnabled        ? skin.getColor(EGDC_GRAY_TEXT)
                                            : i == m_selected ? skin.getColor(EGDC_HIGH_LIGHT_TEXT)
                                                              : cell.Color;
                font.draw(cell.ShownText.c_str(),
                          rect<s32>(pos + m_cellWidthPadding, rowRect.upperLeftCorner.y,
                                    pos + width - m_cellWidthPadding, rowRect.lowerRightCorner.y),
                          color, false, true, &clientClip);
                pos += width;
            }
        }
        rowRect.upperLeftCorner.y += m_rowHeight;
        rowRect.lowerRightCorner.y += m_rowHeight;
    }
}

void CGUITable::drawHeaders(IGUISkin& skin, IGUIFont& font, const rect<s32>& tableRect,
                            s32 headerBottom)
{
    const s32 tableTop = tableRect.upperLeftCorner.y;
    s32 pos = tableRect.upperLeftCorner.x -
              (m_horizontalBar->isVisible() ? m_horizontalBar->getPos() : 0);
    for (s32 i = 0; i < getColumnCount(); ++i)
    {
        const Column& column = m_columns[i];
        const s32 width = static_cast<s32>(column.Width);
        const rect<s32> headerRect(pos, tableTop, pos + width, headerBottom);
        skin.draw3DButtonPaneStandard(this, headerRect, &tableRect);
        if ((m_drawFlags & 2) != 0)
            skin.draw2DRectangle(
                this, skin.getColor(EGDC_3D_SHADOW),
                rect<s32>(pos, headerBottom + 1, pos + 1, tableRect.lowerRightCorner.y),
                &tableRect);
        if (m_selectableColumn && i == m_selectedColumn)
            skin.draw2DRectangle(
                this, skin.getColor(EGDC_HIGH_LIGHT),
                rect<s32>(pos, tableTop, pos + width, tableRect.lowerRightCorner.y), &tableRect);
        rect<s32> captionRect = headerRect;
        captionRect.upperLeftCorner.x += m_cellWidthPadding;
        font.draw(column.Name.c_str(), captionRect,
                  skin.getColor(IsEnabled ? EGDC_BUTTON_TEXT : EGDC_GRAY_TEXT), false, true,
                  &tableRect);
        if (i == m_activeColumn)
            skin.drawIcon(this,
                          m_currentOrdering == EGOM_ASCENDING ? EGDI_CURSOR_UP : EGDI_CURSOR_DOWN,
                          core::position2d<s32>(pos + width - m_cellWidthPadding - 5, tableTop + 7),
                          0, 0, false, &tableRect);
        pos += width;
    }
    skin.draw3DButtonPaneStandard(
        this, rect<s32>(pos, tableTop, tableRect.lowerRightCorner.x, headerBottom), &tableRect);
}

// ---- Attributes ----

void CGUITable::serializeAttributes(io::IAttributes* out,
                                    io::SAttributeReadWriteOptions* options) const
{
    IGUIElement::serializeAttributes(out, options);
    out->addInt("ColumnCount", getColumnCount());
    for (u32 i = 0; i < m_columns.size(); ++i)
    {
        const Column& column = m_columns[i];
        out->addString(indexedName("Column", i, "name").c_str(), column.Name.c_str());
        out->addColor(indexedName("Column", i, "color").c_str(), column.TextColor);
        out->addInt(indexedName("Column", i, "width").c_str(), static_cast<s32>(column.Width));
        out->addEnum(indexedName("Column", i, "OrderingMode").c_str(), column.OrderingMode,
                     GUIColumnOrderingNames);
    }
    out->addInt("RowCount", getRowCount());
    for (u32 r = 0; r < m_rows.size(); ++r)
    {
        for (u32 c = 0; c < m_rows[r].Cells.size(); ++c)
        {
            const std::string prefix = indexedName("Row", r, "cell");
            out->addString(indexedName(prefix.c_str(), c, "text").c_str(),
                           m_rows[r].Cells[c].Text.c_str());
            out->addColor(indexedName(prefix.c_str(), c, "color").c_str(),
                          m_rows[r].Cells[c].Color);
        }
    }
    out->addBool("Clip", m_clip);
    out->addBool("DrawBack", m_drawBack);
    out->addBool("MoveOverSelect", m_moveOverSelect);
    out->addBool("ResizableColumns", m_resizableColumns);
    out->addInt("CellWidthPadding", m_cellWidthPadding);
    out->addInt("CellHeightPadding", m_cellHeightPadding);
    // No ordering is written as a text matching neither literal, which reads back as none.
    out->addEnum("CurrentOrdering",
                 m_currentOrdering == EGOM_NONE ? "" : GUIOrderingModeNames[m_currentOrdering - 1],
                 GUIOrderingModeNames);
    out->addInt("DrawFlags", m_drawFlags);
}

void CGUITable::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    IGUIElement::deserializeAttributes(in, options);
    m_columns.clear();
    bool damaged = false;
    const s32 columnCount = readEntryCount(*in, "ColumnCount", getTypeName());
    for (u32 i = 0; i < static_cast<u32>(columnCount); ++i)
    {
        Column column;
        column.Name = in->getStringW(indexedName("Column", i, "name").c_str());
        column.TextColor = in->getColor(indexedName("Column", i, "color").c_str());
        column.Width = static_cast<u32>(sizeFromFile(
            in->getInt(indexedName("Column", i, "width").c_str()), MAX_COLUMN_WIDTH_PX, damaged));
        const s32 mode =
            in->getEnum(indexedName("Column", i, "OrderingMode").c_str(), GUIColumnOrderingNames);
        column.OrderingMode = mode < 1 ? EGCO_NONE : static_cast<EGUI_COLUMN_ORDERING>(mode);
        m_columns.push_back(column);
    }
    // Each row brings at least one attribute per cell.
    m_rows.clear();
    const s32 rowCount = readEntryCount(*in, "RowCount", getTypeName(), columnCount);
    m_rows.resize(static_cast<std::size_t>(rowCount));
    for (u32 r = 0; r < m_rows.size(); ++r)
    {
        const std::string prefix = indexedName("Row", r, "cell");
        for (u32 c = 0; c < m_columns.size(); ++c)
        {
            Cell cell;
            cell.Text = in->getStringW(indexedName(prefix.c_str(), c, "text").c_str());
            cell.ShownText = breakText(cell.Text, m_columns[c].Width);
            cell.Color = in->getColor(indexedName(prefix.c_str(), c, "color").c_str());
            m_rows[r].Cells.push_back(cell);
        }
    }
    m_rowHeight = 0;
    m_contentHeight = 0;
    m_contentWidth = 0;
    m_measureFont.reset();
    m_clip = in->getBool("Clip");
    m_drawBack = in->getBool("DrawBack");
    m_moveOverSelect = in->getBool("MoveOverSelect");
    m_resizableColumns = in->getBool("ResizableColumns");
    m_cellWidthPadding = sizeFromFile(in->getInt("CellWidthPadding"), MAX_CELL_PADDING_PX, damaged);
    m_cellHeightPadding =
        sizeFromFile(in->getInt("CellHeightPadding"), MAX_CELL_PADDING_PX, damaged);
    if (damaged)
        os::Printer::log("GUI table width or padding out of range; kept within limits",
                         getTypeName(), ELL_WARNING);
    const s32 ordering = in->getEnum("CurrentOrdering", GUIOrderingModeNames);
    m_currentOrdering = ordering < 0 ? EGOM_NONE : static_cast<EGUI_ORDERING_MODE>(ordering + 1);
    m_drawFlags = in->getInt("DrawFlags");
    m_resizingColumn = -1;
    m_dragX = 0;
    m_selected = -1;
    m_activeColumn = -1;
    m_pressedInTable = false;
    refreshControls();
}

}  // namespace ferrix::gui
