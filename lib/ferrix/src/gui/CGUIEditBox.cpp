// The edit box's construction, attributes and editing: keys, typed characters, the clipboard
// and the pointer. Layout, scrolling and drawing are in CGUIEditBox_layout.cpp.
//
// The clipboard holds UTF-8: a copy writes the marked characters as UTF-8 and a paste reads
// UTF-8, or each byte as an unsigned character when the clipboard text is no UTF-8, so that no
// byte ever becomes a negative character.
#include "gui/CGUIEditBox.h"

#include "ferrix/SEvent.h"
#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUIFont.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/io/IAttributes.h"
#include "ferrix/os/Timer.h"
#include "gui/GUIEventPost.h"
#include "gui/GUITextCodec.h"

#include <algorithm>

namespace ferrix::gui
{

using core::s32;
using core::u32;

namespace
{

/// Engine key codes this box tests beyond the named ones.
constexpr u32 KEY_SHIFT_CODE = 16;
constexpr u32 KEY_DELETE_CODE = 46;
constexpr u32 KEY_A_CODE = 65;
constexpr u32 KEY_C_CODE = 67;
constexpr u32 KEY_V_CODE = 86;
constexpr u32 KEY_X_CODE = 88;
constexpr u32 KEY_F1_CODE = 112;
constexpr u32 KEY_F24_CODE = 135;

}  // namespace

// ---- Construction ----

CGUIEditBox::CGUIEditBox(const wchar_t* text, bool border, IGUIEnvironment* environment,
                         IGUIElement* parent, s32 id, const core::rect<s32>& rectangle)
    : IGUIEditBox(EGUIET_EDIT_BOX, environment, parent, id, rectangle),
      m_hasBorder(border),
      m_osOperator(environment->getOSOperator()),
      m_textFrame(rectangle)
{
    Text = text != nullptr ? text : L"";
    setTabStop(true);
    setTabOrder(-1);
    if (m_hasBorder)
        insetTextFrame(m_textFrame);
    breakText();
    calculateScrollPos();
}

CGUIEditBox::~CGUIEditBox() = default;

// ---- Interface operations ----

void CGUIEditBox::setOverrideFont(IGUIFont* font)
{
    m_overrideFont = font;
    breakText();
}

void CGUIEditBox::setOverrideColor(video::SColor color)
{
    m_overrideColor = color;
    m_overrideColorEnabled = true;
}

void CGUIEditBox::setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical)
{
    m_hTextAlign = horizontal;
    m_vTextAlign = vertical;
}

void CGUIEditBox::setWordWrap(bool enable)
{
    m_wordWrap = enable;
    breakText();
}

void CGUIEditBox::setPasswordBox(bool passwordBox, wchar_t mask)
{
    m_passwordBox = passwordBox;
    if (!passwordBox)
        return;
    m_passwordChar = mask;
    setMultiLine(false);
    setWordWrap(false);
    m_lines.clear();
}

void CGUIEditBox::setMax(u32 max)
{
    m_maxChars = max;
    if (max != 0 && max < Text.size())
    {
        Text.resize(max);
        // The cursor and the selection stay inside the shorter text.
        m_cursorIndex = std::min(m_cursorIndex, textLength());
        m_selectStart = std::min(m_selectStart, textLength());
        m_selectEnd = std::min(m_selectEnd, textLength());
        breakText();
    }
}

void CGUIEditBox::setText(const wchar_t* text)
{
    Text = text != nullptr ? text : L"";
    m_cursorIndex = 0;
    m_scrollX = 0;
    clearSelection();
    breakText();
}

void CGUIEditBox::updateAbsolutePosition()
{
    IGUIEditBox::updateAbsolutePosition();
    breakText();
}

// ---- Events ----

bool CGUIEditBox::onEvent(const SEvent& event)
{
    if (IsEnabled)
    {
        if (event.EventType == EET_GUI_EVENT && event.GUIEvent.Kind == EGUI_EVENT_KIND::focusLost &&
            event.GUIEvent.Caller == this)
        {
            m_isMouseSelecting = false;
            clearSelection();
        }
        else if (event.EventType == EET_MOUSE_INPUT_EVENT && processMouse(event))
            return true;
        else if (event.EventType == EET_KEY_INPUT_EVENT && processKey(event))
            return true;
    }
    return IGUIEditBox::onEvent(event);
}

s32 CGUIEditBox::selectionLow() const
{
    return std::min(m_selectStart, m_selectEnd);
}

s32 CGUIEditBox::selectionHigh() const
{
    return std::max(m_selectStart, m_selectEnd);
}

void CGUIEditBox::removeSelection()
{
    const s32 low = selectionLow();
    Text.erase(static_cast<std::size_t>(low), static_cast<std::size_t>(selectionHigh() - low));
    m_cursorIndex = low;
}

bool CGUIEditBox::processKey(const SEvent& event)
{
    if (!event.KeyInput.PressedDown)
        return false;
    if (event.KeyInput.Control)
        return processControlKey(event);

    const u32 key = event.KeyInput.Key;
    const bool shift = event.KeyInput.Shift;
    const core::stringw before = Text;
    switch (key)
    {
        case KEY_TAB:
        case KEY_SHIFT_CODE:
        case KEY_ESCAPE:
            return false;
        case KEY_RETURN:
            if (m_multiLine)
                inputChar(L'\n');
            else
                (void)postToParent(this, EGUI_EVENT_KIND::editBoxEnter);
            break;
        case KEY_BACK:
        case KEY_DELETE_CODE:
            if (!Text.empty())
            {
                if (hasSelection())
                    removeSelection();
                else if (key == KEY_BACK && m_cursorIndex > 0)
                    Text.erase(static_cast<std::size_t>(--m_cursorIndex), 1);
                else if (key == KEY_DELETE_CODE && m_cursorIndex < textLength())
                    Text.erase(static_cast<std::size_t>(m_cursorIndex), 1);
                m_cursorIndex = std::clamp(m_cursorIndex, 0, textLength());
                m_cursorBlinkStartMs = os::Timer::getTime();
                clearSelection();
                breakText();
            }
            break;
        case KEY_LEFT:
        case KEY_RIGHT:
        case KEY_HOME:
        case KEY_END:
            moveCursorHorizontally(static_cast<s32>(key), shift);
            break;
        case KEY_UP:
        case KEY_DOWN:
            if (!moveCursorVertically(key == KEY_UP, shift))
                return false;
            break;
        default:
            if (key >= KEY_F1_CODE && key <= KEY_F24_CODE)
                return false;
            inputChar(static_cast<wchar_t>(event.KeyInput.Char));
            break;
    }
    if (Text != before)
        breakText();
    calculateScrollPos();
    return true;
}

bool CGUIEditBox::processControlKey(const SEvent& event)
{
    const core::stringw before = Text;
    const s32 oldCursor = m_cursorIndex;
    switch (event.KeyInput.Key)
    {
        case KEY_A_CODE:
            m_selectStart = 0;
            m_selectEnd = textLength();
            break;
        case KEY_C_CODE:
            copySelection();
            break;
        case KEY_X_CODE:
            if (!m_passwordBox && m_osOperator && hasSelection())
            {
                copySelection();
                removeSelection();
                clearSelection();
            }
            break;
        case KEY_V_CODE:
            if (m_osOperator)
                paste();
            break;
        case KEY_HOME:
            m_cursorIndex = 0;
            if (event.KeyInput.Shift)
            {
                m_selectStart = 0;
                m_selectEnd = oldCursor;
            }
            else
                clearSelection();
            break;
        case KEY_END:
            m_cursorIndex = textLength();
            if (event.KeyInput.Shift)
            {
                m_selectStart = oldCursor;
                m_selectEnd = textLength();
            }
            else
                clearSelection();
            break;
        default:
            return false;
    }
    if (Text != before)
        breakText();
    calculateScrollPos();
    return true;
}

void CGUIEditBox::copySelection() const
{
    if (m_passwordBox || !m_osOperator || !hasSelection())
        return;
    const s32 low = selectionLow();
    const std::string utf8 =
        narrowToUTF8(Text.c_str() + low, static_cast<std::size_t>(selectionHigh() - low));
    m_osOperator->copyToClipboard(utf8.c_str());
}

void CGUIEditBox::paste()
{
    const char* clipboard = m_osOperator->getTextFromClipboard();
    if (clipboard != nullptr)
    {
        const core::stringw pasted = widenExternalText(clipboard);
        const bool marked = hasSelection();
        const s32 from = marked ? selectionLow() : m_cursorIndex;
        const s32 to = marked ? selectionHigh() : m_cursorIndex;
        core::stringw candidate = Text.substr(0, static_cast<std::size_t>(from));
        candidate += pasted;
        candidate += Text.substr(static_cast<std::size_t>(to));
        if (m_maxChars == 0 || candidate.size() <= m_maxChars)
        {
            Text = candidate;
            m_cursorIndex = from + static_cast<s32>(pasted.size());
        }
    }
    clearSelection();
    breakText();
}

void CGUIEditBox::moveCursorHorizontally(s32 key, bool shift)
{
    const s32 old = m_cursorIndex;
    s32 target = old;
    if (key == KEY_LEFT)
        target = std::max(0, old - 1);
    else if (key == KEY_RIGHT)
        target = std::min(textLength(), old + 1);
    else if (key == KEY_HOME)
        target = isLaidOut() ? m_lineStarts.empty() ? 0 : m_lineStarts[findLineOfIndex(old)] : 0;
    else if (!isLaidOut() || m_lines.empty())
        target = textLength();
    else
    {
        const s32 line = findLineOfIndex(old);
        target = m_lineStarts[line] + static_cast<s32>(m_lines[line].size());
        if (target > 0 && target <= textLength() &&
            (Text[target - 1] == L'\r' || Text[target - 1] == L'\n'))
            --target;
    }
    m_cursorIndex = target;
    if (shift)
    {
        if (old != target)
        {
            if (!hasSelection())
                m_selectStart = old;
            m_selectEnd = target;
        }
    }
    else
        clearSelection();
    m_cursorBlinkStartMs = os::Timer::getTime();
}

bool CGUIEditBox::moveCursorVertically(bool up, bool shift)
{
    if (!m_multiLine && !(m_wordWrap && m_lines.size() > 1))
        return false;
    const s32 line = findLineOfIndex(m_cursorIndex);
    const s32 anchor = !hasSelection() ? m_cursorIndex : up ? selectionHigh() : selectionLow();
    const s32 last = static_cast<s32>(m_lines.size()) - 1;
    if (line < 0 || (up && line == 0) || (!up && line >= last))
        return true;
    const s32 target = up ? line - 1 : line + 1;
    const s32 column = m_cursorIndex - m_lineStarts[line];
    const s32 targetLength = static_cast<s32>(m_lines[target].size());
    m_cursorIndex = column > targetLength ? m_lineStarts[target] + targetLength - 1
                                          : m_lineStarts[target] + column;
    if (shift)
    {
        m_selectStart = anchor;
        m_selectEnd = m_cursorIndex;
    }
    else
        clearSelection();
    return true;
}

void CGUIEditBox::inputChar(wchar_t c)
{
    if (c != 0 && (m_maxChars == 0 || Text.size() < m_maxChars))
    {
        if (hasSelection())
        {
            const s32 low = selectionLow();
            Text.replace(static_cast<std::size_t>(low),
                         static_cast<std::size_t>(selectionHigh() - low), 1, c);
            m_cursorIndex = low + 1;
        }
        else
        {
            Text.insert(static_cast<std::size_t>(m_cursorIndex), 1, c);
            ++m_cursorIndex;
        }
        m_cursorBlinkStartMs = os::Timer::getTime();
        clearSelection();
    }
    breakText();
}

bool CGUIEditBox::processMouse(const SEvent& event)
{
    const s32 x = event.MouseInput.X;
    const s32 y = event.MouseInput.Y;
    switch (event.MouseInput.Event)
    {
        case EMIE_LMOUSE_PRESSED_DOWN:
            if (!Environment->hasFocus(this))
            {
                m_cursorBlinkStartMs = os::Timer::getTime();
                m_isMouseSelecting = true;
                m_cursorIndex = getCursorPos(x, y);
                m_selectStart = m_selectEnd = m_cursorIndex;
            }
            else
            {
                if (!AbsoluteClippingRect.isPointInside(core::position2d<s32>(x, y)))
                    return false;
                m_cursorIndex = getCursorPos(x, y);
                if (!m_isMouseSelecting)
                    m_selectStart = m_cursorIndex;
                m_isMouseSelecting = true;
                m_selectEnd = m_cursorIndex;
            }
            break;
        case EMIE_MOUSE_MOVED:
            if (!m_isMouseSelecting)
                return false;
            m_cursorIndex = getCursorPos(x, y);
            m_selectEnd = m_cursorIndex;
            break;
        case EMIE_LMOUSE_LEFT_UP:
            if (!Environment->hasFocus(this))
                return false;
            m_cursorIndex = getCursorPos(x, y);
            if (m_isMouseSelecting)
            {
                m_selectEnd = m_cursorIndex;
                m_isMouseSelecting = false;
            }
            break;
        default:
            return false;
    }
    calculateScrollPos();
    return true;
}

// ---- Attributes ----

void CGUIEditBox::serializeAttributes(io::IAttributes* out,
                                      io::SAttributeReadWriteOptions* options) const
{
    out->addBool("OverrideColorEnabled", m_overrideColorEnabled);
    out->addColor("OverrideColor", m_overrideColor);
    out->addInt("MaxChars", static_cast<s32>(std::min<u32>(m_maxChars, 0x7fffffff)));
    out->addBool("WordWrap", m_wordWrap);
    out->addBool("MultiLine", m_multiLine);
    out->addBool("AutoScroll", m_autoScroll);
    out->addBool("PasswordBox", m_passwordBox);
    const wchar_t mask[2] = {m_passwordChar, 0};
    out->addString("PasswordChar", mask);
    out->addEnum("HTextAlign", static_cast<s32>(m_hTextAlign), GUIAlignmentNames);
    out->addEnum("VTextAlign", static_cast<s32>(m_vTextAlign), GUIAlignmentNames);
    IGUIEditBox::serializeAttributes(out, options);
}

void CGUIEditBox::deserializeAttributes(io::IAttributes* in,
                                        io::SAttributeReadWriteOptions* options)
{
    IGUIEditBox::deserializeAttributes(in, options);
    setOverrideColor(in->getColor("OverrideColor"));
    enableOverrideColor(in->getBool("OverrideColorEnabled"));
    // A negative count in a file means no limit rather than four billion characters.
    setMax(static_cast<u32>(std::max(0, in->getInt("MaxChars"))));
    setWordWrap(in->getBool("WordWrap"));
    setMultiLine(in->getBool("MultiLine"));
    setAutoScroll(in->getBool("AutoScroll"));
    const core::stringw mask = in->getStringW("PasswordChar");
    setPasswordBox(in->getBool("PasswordBox"), mask.empty() ? L'*' : mask[0]);
    setTextAlignment(static_cast<EGUI_ALIGNMENT>(in->getEnum("HTextAlign", GUIAlignmentNames)),
                     static_cast<EGUI_ALIGNMENT>(in->getEnum("VTextAlign", GUIAlignmentNames)));
}

}  // namespace ferrix::gui
