#pragma once

#include "ferrix/IOSOperator.h"
#include "ferrix/gui/IGUIEditBox.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::gui
{

class IGUISkin;

/// The edit box: a cursor and a marked range edited by keys, typed characters and the pointer,
/// the clipboard through the environment's OS operator, lines laid out for word wrap and
/// multi-line mode, scrolling that keeps the cursor in view, and a cursor that shows for 350
/// ms of every 700 ms of engine time.
class CGUIEditBox : public IGUIEditBox
{
public:
    /// text may be null (empty); a tab stop with the next free tab order.
    CGUIEditBox(const wchar_t* text, bool border, IGUIEnvironment* environment, IGUIElement* parent,
                core::s32 id, const core::rect<core::s32>& rectangle);
    ~CGUIEditBox() override;

    bool onEvent(const SEvent& event) override;
    void updateAbsolutePosition() override;
    void draw() override;
    /// Replaces the text; cursor, horizontal scroll and selection go to 0.
    void setText(const wchar_t* text) override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    void setOverrideFont(IGUIFont* font) override;
    void setOverrideColor(video::SColor color) override;
    void enableOverrideColor(bool enable) override { m_overrideColorEnabled = enable; }
    void setDrawBorder(bool border) override { m_hasBorder = border; }
    void setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) override;
    void setWordWrap(bool enable) override;
    bool isWordWrapEnabled() const override { return m_wordWrap; }
    void setMultiLine(bool enable) override { m_multiLine = enable; }
    bool isMultiLineEnabled() const override { return m_multiLine; }
    void setAutoScroll(bool enable) override { m_autoScroll = enable; }
    bool isAutoScrollEnabled() const override { return m_autoScroll; }
    void setPasswordBox(bool passwordBox, wchar_t mask = L'*') override;
    bool isPasswordBox() const override { return m_passwordBox; }
    core::dimension2d<core::s32> getTextDimension() override;
    void setMax(core::u32 max) override;
    core::u32 getMax() const override { return m_maxChars; }

    // ---- State for the owner and tests ----
    core::s32 getCursorIndex() const { return m_cursorIndex; }
    core::s32 getSelectStart() const { return m_selectStart; }
    core::s32 getSelectEnd() const { return m_selectEnd; }
    core::s32 getScrollX() const { return m_scrollX; }
    core::s32 getScrollY() const { return m_scrollY; }
    const std::vector<core::stringw>& getLines() const { return m_lines; }
    const std::vector<core::s32>& getLineStarts() const { return m_lineStarts; }
    /// True when a focused box draws its cursor at engine time nowMs.
    bool isCursorShownAt(core::u32 nowMs) const;

private:
    // ---- Editing (CGUIEditBox.cpp) ----
    bool processKey(const SEvent& event);
    bool processControlKey(const SEvent& event);
    bool processMouse(const SEvent& event);
    void inputChar(wchar_t c);
    void copySelection() const;
    /// Replaces the selection (or inserts at the cursor) with the clipboard's text.
    void paste();
    /// Removes the marked range and puts the cursor at its start.
    void removeSelection();
    void moveCursorHorizontally(core::s32 key, bool shift);
    /// Up or down by one line; false when the box has no lines to move between.
    bool moveCursorVertically(bool up, bool shift);
    void clearSelection() { m_selectStart = m_selectEnd = 0; }
    bool hasSelection() const { return m_selectStart != m_selectEnd; }
    core::s32 selectionLow() const;
    core::s32 selectionHigh() const;
    core::s32 textLength() const { return static_cast<core::s32>(Text.size()); }

    // ---- Layout (CGUIEditBox_layout.cpp) ----
    IGUIFont* activeFont() const;
    bool isLaidOut() const { return m_wordWrap || m_multiLine; }
    core::s32 findLineOfIndex(core::s32 index) const;
    void breakText();
    void setTextRect(core::s32 line);
    void calculateScrollPos();
    core::s32 getCursorPos(core::s32 x, core::s32 y);
    /// The text of line and the index where it starts.
    core::stringw lineText(core::s32 line, core::s32& start) const;
    /// Shrinks frame by the border's text distances.
    void insetTextFrame(core::rect<core::s32>& frame) const;
    void drawLines(IGUISkin& skin, IGUIFont& font, bool focus, const core::rect<core::s32>& clip);
    void drawCursor(IGUISkin& skin, IGUIFont& font, const core::rect<core::s32>& clip);

    bool m_isMouseSelecting = false;
    bool m_hasBorder;
    bool m_overrideColorEnabled = false;
    core::s32 m_selectStart = 0;
    core::s32 m_selectEnd = 0;
    video::SColor m_overrideColor{101, 255, 255, 255};
    boost::intrusive_ptr<IGUIFont> m_overrideFont;
    /// Not held: only compared with the font in use.
    IGUIFont* m_layoutFont = nullptr;
    boost::intrusive_ptr<IOSOperator> m_osOperator;
    core::u32 m_cursorBlinkStartMs = 0;
    core::s32 m_cursorIndex = 0;
    core::s32 m_scrollX = 0;
    core::s32 m_scrollY = 0;
    core::u32 m_maxChars = 0;
    bool m_wordWrap = false;
    bool m_multiLine = false;
    bool m_autoScroll = true;
    bool m_passwordBox = false;
    wchar_t m_passwordChar = L'*';
    EGUI_ALIGNMENT m_hTextAlign = EGUI_ALIGNMENT::upperLeft;
    EGUI_ALIGNMENT m_vTextAlign = EGUI_ALIGNMENT::center;
    std::vector<core::stringw> m_lines;
    std::vector<core::s32> m_lineStarts;
    core::rect<core::s32> m_textRect{0, 0, 1, 1};
    core::rect<core::s32> m_textFrame;
    bool m_reportedNoSkin = false;
};

}  // namespace ferrix::gui
