#pragma once

#include "ferrix/gui/IGUIElement.h"
#include "ferrix/video/SColor.h"

namespace ferrix::gui
{

/// What a click on a column header does.
enum EGUI_COLUMN_ORDERING : core::s32
{
    EGCO_NONE = 0,
    /// The application orders the rows itself on tableHeaderChanged.
    EGCO_CUSTOM = 1,
    EGCO_ASCENDING = 2,
    EGCO_DESCENDING = 3,
    /// Alternates, starting with ascending.
    EGCO_FLIP_ASCENDING_DESCENDING = 4
};

/// "none", "custom", "ascend", "descend", "ascend_descend", then null.
extern const char* const GUIColumnOrderingNames[];

/// The table's current ordering.
enum EGUI_ORDERING_MODE : core::s32
{
    EGOM_NONE = 0,
    EGOM_ASCENDING = 1,
    EGOM_DESCENDING = 2
};

/// "ascending", "descending" (the modes 1 and 2), then null.
extern const char* const GUIOrderingModeNames[];

/// A grid of text cells under a row of column headers with two scroll bars: rows are picked
/// with the pointer, sorted by a header click and columns resized by dragging a header border.
/// Changes are posted to the parent (tableChanged, tableSelectedAgain, tableHeaderChanged).
/// Indices past the end make an operation do nothing. Main thread only.
class IGUITable : public IGUIElement
{
public:
    using IGUIElement::IGUIElement;

    /// Inserts a column at columnIndex (appends for an index outside the columns).
    virtual void addColumn(const wchar_t* caption, core::s32 columnIndex = -1) = 0;
    virtual void removeColumn(core::u32 columnIndex) = 0;
    virtual core::s32 getColumnCount() const = 0;
    /// Makes columnIndex the sorting column, ordering the rows by its mode when doOrder; false
    /// for an index outside the columns.
    virtual bool setActiveColumn(core::s32 columnIndex, bool doOrder = false) = 0;
    virtual core::s32 getActiveColumn() const = 0;
    virtual EGUI_ORDERING_MODE getActiveColumnOrdering() const = 0;
    /// Never narrower than the caption plus the cell padding.
    virtual void setColumnWidth(core::u32 columnIndex, core::u32 width) = 0;
    virtual void setResizableColumns(bool resizable) = 0;
    virtual bool hasResizableColumns() const = 0;
    virtual void setColumnOrdering(core::u32 columnIndex, EGUI_COLUMN_ORDERING mode) = 0;
    /// The selected row, -1 for none.
    virtual core::s32 getSelected() const = 0;
    /// The selected column, -1 for none.
    virtual core::s32 getSelectedColumn() const = 0;
    virtual core::s32 getRowCount() const = 0;
    /// Inserts an empty row at rowIndex (appends when equal to the row count).
    virtual void addRow(core::u32 rowIndex) = 0;
    virtual void removeRow(core::u32 rowIndex) = 0;
    virtual void clearRows() = 0;
    /// The selection follows its row.
    virtual void swapRows(core::u32 rowA, core::u32 rowB) = 0;
    /// Stable sort of the rows by the column's texts (-1: the active column); the selection
    /// follows its row.
    virtual void orderRows(core::s32 columnIndex = -1, EGUI_ORDERING_MODE mode = EGOM_NONE) = 0;
    /// The row and column under the absolute point; each left unchanged when none is hit.
    virtual void getRowColumn(core::u32 x, core::u32 y, core::s32& row, core::s32& column) = 0;
    /// The text in the skin's button text colour (unchanged without a skin).
    virtual void setCellText(core::u32 row, core::u32 column, const wchar_t* text) = 0;
    virtual void setCellText(core::u32 row, core::u32 column, const wchar_t* text,
                             video::SColor color) = 0;
    /// An application value the table never reads.
    virtual void setCellData(core::u32 row, core::u32 column, void* data) = 0;
    virtual void setCellColor(core::u32 row, core::u32 column, video::SColor color) = 0;
    /// Null for an index outside the table; owned by the table.
    virtual const wchar_t* getCellText(core::u32 row, core::u32 column) const = 0;
    virtual void* getCellData(core::u32 row, core::u32 column) const = 0;
    /// Erases every row and column.
    virtual void clear() = 0;
    /// Bits: 1 a line under every row, 2 a line left of every column, 4 highlight the
    /// selected row.
    virtual void setDrawFlags(core::s32 flags) = 0;
    virtual core::s32 getDrawFlags() const = 0;
    virtual void setSelectableColumn(bool selectable) = 0;
    virtual bool getSelectableColumn() const = 0;
};

}  // namespace ferrix::gui
