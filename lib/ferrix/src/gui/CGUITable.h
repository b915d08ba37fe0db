#pragma once

#include "ferrix/gui/IGUIFont.h"
#include "ferrix/gui/IGUIScrollBar.h"
#include "ferrix/gui/IGUITable.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::gui
{

class IGUISkin;

/// The table. Every row holds one cell per column. Heights come from the skin's default font
/// and are measured again when that font changes; without a skin or that font the table draws
/// nothing, lays out no scroll bars and takes no column, and clicks select nothing.
class CGUITable : public IGUITable
{
public:
    /// clip: clip the frame to the clipping rectangle; drawBack: fill the background;
    /// moveOverSelect: select rows under the pointer with no button held.
    CGUITable(IGUIEnvironment* environment, IGUIElement* parent, core::s32 id,
              const core::rect<core::s32>& rectangle, bool clip = true, bool drawBack = false,
              bool moveOverSelect = true);
    ~CGUITable() override;

    bool onEvent(const SEvent& event) override;
    void draw() override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    void addColumn(const wchar_t* caption, core::s32 columnIndex = -1) override;
    void removeColumn(core::u32 columnIndex) override;
    core::s32 getColumnCount() const override { return static_cast<core::s32>(m_columns.size()); }
    bool setActiveColumn(core::s32 columnIndex, bool doOrder = false) override;
    core::s32 getActiveColumn() const override { return m_activeColumn; }
    EGUI_ORDERING_MODE getActiveColumnOrdering() const override { return m_currentOrdering; }
    void setColumnWidth(core::u32 columnIndex, core::u32 width) override;
    void setResizableColumns(bool resizable) override { m_resizableColumns = resizable; }
    bool hasResizableColumns() const override { return m_resizableColumns; }
    void setColumnOrdering(core::u32 columnIndex, EGUI_COLUMN_ORDERING mode) override;
    core::s32 getSelected() const override { return m_selected; }
    core::s32 getSelectedColumn() const override { return m_selectedColumn; }
    core::s32 getRowCount() const override { return static_cast<core::s32>(m_rows.size()); }
    void addRow(core::u32 rowIndex) override;
    void removeRow(core::u32 rowIndex) override;
    void clearRows() override;
    void swapRows(core::u32 rowA, core::u32 rowB) override;
    void orderRows(core::s32 columnIndex = -1, EGUI_ORDERING_MODE mode = EGOM_NONE) override;
    void getRowColumn(core::u32 x, core::u32 y, core::s32& row, core::s32& column) override;
    void setCellText(core::u32 row, core::u32 column, const wchar_t* text) override;
    void setCellText(core::u32 row, core::u32 column, const wchar_t* text,
                     video::SColor color) override;
    void setCellData(core::u32 row, core::u32 column, void* data) override;
    void setCellColor(core::u32 row, core::u32 column, video::SColor color) override;
    const wchar_t* getCellText(core::u32 row, core::u32 column) const override;
    void* getCellData(core::u32 row, core::u32 column) const override;
    void clear() override;
    void setDrawFlags(core::s32 flags) override { m_drawFlags = flags; }
    core::s32 getDrawFlags() const override { return m_drawFlags; }
    void setSelectableColumn(bool selectable) override { m_selectableColumn = selectable; }
    bool getSelectableColumn() const override { return m_selectableColumn; }

    /// Lays out the bars and measures the heights again.
    virtual void refreshControls();
    /// Shows, sizes and places the scroll bars for the content.
    virtual void checkScrollbars();

    /// The text shown in a cell of widthPx: text cut before the first line feed or where it
    /// stops fitting, followed by "..."; text itself when it fits. Unchanged without a skin or
    /// fonts.
    core::stringw breakText(const core::stringw& text, core::u32 widthPx) const;

private:
    struct Column
    {
        core::stringw Name;
        video::SColor TextColor;
        core::u32 Width = 0;
        EGUI_COLUMN_ORDERING OrderingMode = EGCO_NONE;
    };
    struct Cell
    {
        core::stringw Text;
        core::stringw ShownText;
        video::SColor Color;
        void* Data = nullptr;
    };
    struct Row
    {
        std::vector<Cell> Cells;
    };

    bool validCell(core::u32 row, core::u32 column) const
    {
        return row < m_rows.size() && column < m_columns.size();
    }
    void recalculateHeights();
    void recalculateWidths();
    /// The left edge of the first column, scrolled.
    core::s32 contentLeft() const;
    void selectNew(core::s32 y, bool onlyHover);
    void selectColumn(core::s32 x, bool onlyHover);
    bool selectColumnHeader(core::s32 x, core::s32 y);
    /// Hands a left-button event inside a visible bar to it; true when the bar took it.
    bool passToScrollBars(const SEvent& event);
    bool onLeftPressed(core::s32 x, core::s32 y);
    void drawRows(IGUISkin& skin, IGUIFont& font, const core::rect<core::s32>& tableRect,
                  core::s32 headerBottom);
    void drawHeaders(IGUISkin& skin, IGUIFont& font, const core::rect<core::s32>& tableRect,
                     core::s32 headerBottom);

    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    boost::intrusive_ptr<IGUIFont> m_measureFont;
    boost::intrusive_ptr<IGUIScrollBar> m_verticalBar;
    boost::intrusive_ptr<IGUIScrollBar> m_horizontalBar;
    bool m_clip;
    bool m_drawBack;
    bool m_moveOverSelect;
    bool m_pressedInTable = false;
    core::s32 m_resizingColumn = -1;
    core::s32 m_dragX = 0;
    bool m_resizableColumns = true;
    bool m_selectableColumn = false;
    core::s32 m_rowHeight = 0;
    core::s32 m_contentHeight = 0;
    core::s32 m_contentWidth = 0;
    core::s32 m_selected = -1;
    core::s32 m_selectedColumn = -1;
    core::s32 m_cellHeightPadding = 2;
    core::s32 m_cellWidthPadding = 5;
    core::s32 m_activeColumn = -1;
    EGUI_ORDERING_MODE m_currentOrdering = EGOM_NONE;
    core::s32 m_drawFlags = 7;
    bool m_reportedNoSkin = false;
};

}  // namespace ferrix::gui
