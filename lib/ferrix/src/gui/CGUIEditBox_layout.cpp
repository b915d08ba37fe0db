// The edit box's layout: lines for word wrap and multi-line mode, where a line is placed,
// scrolling that keeps the cursor in view, the pointer-to-index lookup and drawing.
#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUIFont.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/os/Timer.h"
#include "gui/CGUIEditBox.h"
#include "gui/GUISkinCheck.h"

#include <algorithm>

namespace ferrix::gui
{

using core::s32;
using core::u32;

namespace
{

/// The cursor shows for the first half of every blink period.
constexpr u32 BLINK_PERIOD_MS = 700;
constexpr u32 BLINK_SHOWN_MS = 350;

}  // namespace

IGUIFont* CGUIEditBox::activeFont() const
{
    if (m_overrideFont)
        return m_overrideFont.get();
    IGUISkin* skin = Environment->getSkin();
    return skin != nullptr ? skin->getFont() : nullptr;
}

void CGUIEditBox::insetTextFrame(core::rect<s32>& frame) const
{
    IGUISkin* skin = Environment->getSkin();
    if (skin == nullptr)
        return;
    const s32 dx = skin->getSize(EGDS_TEXT_DISTANCE_X) + 1;
    const s32 dy = skin->getSize(EGDS_TEXT_DISTANCE_Y) + 1;
    frame.upperLeftCorner.x += dx;
    frame.lowerRightCorner.x -= dx;
    frame.upperLeftCorner.y += dy;
    frame.lowerRightCorner.y -= dy;
}

s32 CGUIEditBox::findLineOfIndex(s32 index) const
{
    if (!isLaidOut())
        return 0;
    for (std::size_t i = 0; i < m_lineStarts.size(); ++i)
    {
        if (m_lineStarts[i] > index)
            return static_cast<s32>(i) - 1;
    }
    return static_cast<s32>(m_lineStarts.size()) - 1;
}

core::stringw CGUIEditBox::lineText(s32 line, s32& start) const
{
    if (isLaidOut() && line >= 0 && static_cast<std::size_t>(line) < m_lines.size())
    {
        start = m_lineStarts[line];
        return m_lines[line];
    }
    start = 0;
    if (m_passwordBox && !m_lines.empty())
        return m_lines[0];
    return Text;
}

void CGUIEditBox::breakText()
{
    IGUIFont* font = activeFont();
    if (!isLaidOut() || Environment->getSkin() == nullptr || font == nullptr)
        return;
    m_lines.clear();
    m_lineStarts.clear();
    m_layoutFont = font;
    const s32 maxWidth = RelativeRect.getWidth() - 6;
    core::stringw line;
    core::stringw word;
    core::stringw gap;
    s32 lineStart = 0;
    s32 lineWidth = 0;
    s32 n = static_cast<s32>(Text.size());
    for (s32 i = 0; i < n; ++i)
    {
        wchar_t c = Text[i];
        bool isBreak = false;
        if (c == L'\r')
        {
            isBreak = true;
            c = L' ';
            if (i + 1 < n && Text[i + 1] == L'\n')
            {
                Text.erase(static_cast<std::size_t>(i) + 1, 1);
                --n;
            }
        }
        else if (c == L'\n')
        {
            isBreak = true;
            c = L' ';
        }
        if (!m_multiLine)
            isBreak = false;
        if (c == L' ' || c == 0 || i == n - 1)
        {
            if (!word.empty())
            {
                const s32 gapWidth = font->getDimension(gap.c_str()).width;
                const s32 wordWidth = font->getDimension(word.c_str()).width;
                if (m_wordWrap && lineWidth + wordWidth + gapWidth > maxWidth)
                {
                    m_lines.push_back(line);
                    m_lineStarts.push_back(lineStart);
                    lineStart = i - static_cast<s32>(word.size());
                    line = word;
                    lineWidth = wordWidth;
                }
                else
                {
                    line += gap;
                    line += word;
                    lineWidth += gapWidth + wordWidth;
                }
                word.clear();
                gap.clear();
            }
            gap.push_back(c);
            if (isBreak)
            {
                line += gap;
                line += word;
                m_lines.push_back(line);
                m_lineStarts.push_back(lineStart);
                lineStart = i + 1;
                line.clear();
                word.clear();
                gap.clear();
                lineWidth = 0;
            }
        }
        else
            word.push_back(c);
    }
    line += gap;
    line += word;
    m_lines.push_back(line);
    m_lineStarts.push_back(lineStart);
    if (static_cast<u32>(m_cursorIndex) > Text.size())
        m_cursorIndex = static_cast<s32>(Text.size());
}

void CGUIEditBox::setTextRect(s32 line)
{
    IGUIFont* font = activeFont();
    if (font == nullptr)
        return;
    core::dimension2d<s32> size;
    s32 count = 1;
    if (isLaidOut())
    {
        if (line >= 0 && static_cast<std::size_t>(line) < m_lines.size())
            size = font->getDimension(m_lines[line].c_str());
        count = static_cast<s32>(m_lines.size());
    }
    else
    {
        size = font->getDimension(Text.c_str());
        size.height = AbsoluteRect.getHeight();
    }
    const s32 height = size.height + font->getKerningHeight();
    const s32 frameWidth = m_textFrame.getWidth();
    const s32 frameHeight = m_textFrame.getHeight();
    s32 left = 0;
    s32 right = size.width;
    if (m_hTextAlign == EGUI_ALIGNMENT::lowerRight)
    {
        left = frameWidth - size.width;
        right = frameWidth;
    }
    else if (m_hTextAlign == EGUI_ALIGNMENT::center)
    {
        const s32 middle = frameWidth / 2;
        left = middle - size.width / 2;
        right = middle + size.width / 2;
    }
    s32 top = line * height;
    if (m_vTextAlign == EGUI_ALIGNMENT::lowerRight)
        top = frameHeight + height * (line - count);
    else if (m_vTextAlign == EGUI_ALIGNMENT::center)
        top = frameHeight / 2 + line * height - (count * height) / 2;
    const s32 x = m_textFrame.upperLeftCorner.x - m_scrollX;
    const s32 y = top + m_textFrame.upperLeftCorner.y - m_scrollY;
    m_textRect = core::rect<s32>(left + x, y, right + x, y + height);
}

void CGUIEditBox::calculateScrollPos()
{
    IGUIFont* font = activeFont();
    if (!m_autoScroll || font == nullptr)
        return;
    const s32 line = findLineOfIndex(m_cursorIndex);
    setTextRect(line);
    if (!m_wordWrap)
    {
        s32 start = 0;
        const core::stringw text = m_multiLine ? lineText(line, start) : core::stringw(Text);
        const std::size_t shown =
            std::min(static_cast<std::size_t>(std::max(0, m_cursorIndex - start)), text.size());
        const s32 cursorX = m_textRect.upperLeftCorner.x + m_scrollX +
                            font->getDimension(text.substr(0, shown).c_str()).width;
        const s32 cursorEnd = cursorX + font->getDimension(L"_ ").width;
        if (cursorEnd > m_textFrame.lowerRightCorner.x)
            m_scrollX = cursorEnd - m_textFrame.lowerRightCorner.x;
        else if (cursorX < m_textFrame.upperLeftCorner.x)
            m_scrollX = cursorX - m_textFrame.upperLeftCorner.x;
        else
            m_scrollX = 0;
    }
    const s32 top = m_textRect.upperLeftCorner.y + m_scrollY;
    const s32 bottom = m_textRect.lowerRightCorner.y + m_scrollY;
    if (bottom > m_textFrame.lowerRightCorner.y)
        m_scrollY = bottom - m_textFrame.lowerRightCorner.y;
    else if (top < m_textFrame.upperLeftCorner.y)
        m_scrollY = top - m_textFrame.upperLeftCorner.y;
    else
        m_scrollY = 0;
}

s32 CGUIEditBox::getCursorPos(s32 x, s32 y)
{
    IGUIFont* font = activeFont();
    if (font == nullptr)
        return 0;
    const s32 count = isLaidOut() ? static_cast<s32>(m_lines.size()) : 1;
    for (s32 i = 0; i < count; ++i)
    {
        setTextRect(i);
        if (i == 0 && y < m_textRect.upperLeftCorner.y)
            y = m_textRect.upperLeftCorner.y;
        if (i == count - 1 && y > m_textRect.lowerRightCorner.y)
            y = m_textRect.lowerRightCorner.y;
        if (y < m_textRect.upperLeftCorner.y || y > m_textRect.lowerRightCorner.y)
            continue;
        s32 start = 0;
        const core::stringw text = isLaidOut() ? lineText(i, start) : core::stringw(Text);
        s32 index = font->getCharacterFromPos(text.c_str(),
                                              std::max(0, x + 3 - m_textRect.upperLeftCorner.x));
        if (index == -1)
            index = static_cast<s32>(text.size());
        return start + index;
    }
    return 0;
}

core::dimension2d<s32> CGUIEditBox::getTextDimension()
{
    setTextRect(0);
    core::rect<s32> total = m_textRect;
    for (s32 i = 1; i < static_cast<s32>(m_lines.size()); ++i)
    {
        setTextRect(i);
        total.addInternalPoint(m_textRect.upperLeftCorner);
        total.addInternalPoint(m_textRect.lowerRightCorner);
    }
    return {total.getWidth(), total.getHeight()};
}

bool CGUIEditBox::isCursorShownAt(u32 nowMs) const
{
    return (nowMs - m_cursorBlinkStartMs) % BLINK_PERIOD_MS < BLINK_SHOWN_MS;
}

// ---- Drawing ----

void CGUIEditBox::draw()
{
    if (!IsVisible)
        return;
    IGUISkin* skin = skinForDrawing(*this, Environment, m_reportedNoSkin);
    if (skin == nullptr)
        return;
    const bool focus = Environment->hasFocus(this);
    m_textFrame = AbsoluteRect;
    if (m_hasBorder)
    {
        skin->draw3DSunkenPane(this, skin->getColor(EGDC_WINDOW), false, true, m_textFrame,
                               &AbsoluteClippingRect);
        insetTextFrame(m_textFrame);
    }
    core::rect<s32> clip = m_textFrame;
    clip.clipAgainst(AbsoluteClippingRect);
    IGUIFont* font = activeFont();
    if (font != nullptr)
    {
        if (m_layoutFont != font)
            breakText();
        if (!Text.empty())
            drawLines(*skin, *font, focus, clip);
        if (focus && isCursorShownAt(os::Timer::getTime()))
            drawCursor(*skin, *font, clip);
    }
    IGUIEditBox::draw();
}

void CGUIEditBox::drawLines(IGUISkin& skin, IGUIFont& font, bool focus, const core::rect<s32>& clip)
{
    const bool savedEnabled = m_overrideColorEnabled;
    const video::SColor savedColor = m_overrideColor;
    if (!IsEnabled && !m_overrideColorEnabled)
    {
        m_overrideColorEnabled = true;
        m_overrideColor = skin.getColor(EGDC_GRAY_TEXT);
    }
    const bool laidOut = !m_passwordBox && isLaidOut();
    const s32 low = selectionLow();
    const s32 high = selectionHigh();
    const s32 firstMarked = laidOut ? findLineOfIndex(low) : 0;
    const s32 lastMarked = laidOut ? findLineOfIndex(high) : 0;
    const s32 count = laidOut ? static_cast<s32>(m_lines.size()) : 1;
    const video::SColor textColor =
        m_overrideColorEnabled ? m_overrideColor : skin.getColor(EGDC_BUTTON_TEXT);
    for (s32 i = 0; i < count; ++i)
    {
        setTextRect(i);
        if (m_passwordBox)
        {
            m_lines.resize(1);
            if (m_lines[0].size() != Text.size())
                m_lines[0].assign(Text.size(), m_passwordChar);
        }
        s32 start = 0;
        const core::stringw text = m_passwordBox ? m_lines[0]
                                   : laidOut     ? lineText(i, start)
                                                 : core::stringw(Text);
        font.draw(text.c_str(), m_textRect, textColor, false, true, &clip);
        if (!focus || !hasSelection() || i < firstMarked || i > lastMarked)
            continue;
        const s32 length = static_cast<s32>(text.size());
        const s32 from = i == firstMarked ? std::clamp(low - start, 0, length) : 0;
        const s32 to = i == lastMarked ? std::clamp(high - start, 0, length) : length;
        const s32 x0 = i == firstMarked ? font.getDimension(text.substr(0, from).c_str()).width : 0;
        const s32 x1 = i == lastMarked ? font.getDimension(text.substr(0, to).c_str()).width
                                       : font.getDimension(text.c_str()).width;
        m_textRect.lowerRightCorner.x = m_textRect.upperLeftCorner.x + x1;
        m_textRect.upperLeftCorner.x += x0;
        skin.draw2DRectangle(this, skin.getColor(EGDC_HIGH_LIGHT), m_textRect, &clip);
        if (to > from)
        {
            const core::stringw marked =
                text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
            font.draw(
                marked.c_str(), m_textRect,
                m_overrideColorEnabled ? m_overrideColor : skin.getColor(EGDC_HIGH_LIGHT_TEXT),
                false, true, &clip);
        }
    }
    m_overrideColorEnabled = savedEnabled;
    m_overrideColor = savedColor;
}

void CGUIEditBox::drawCursor(IGUISkin& skin, IGUIFont& font, const core::rect<s32>& clip)
{
    const s32 line = findLineOfIndex(m_cursorIndex);
    s32 start = 0;
    const core::stringw text = lineText(line, start);
    const std::size_t shown =
        std::min(static_cast<std::size_t>(std::max(0, m_cursorIndex - start)), text.size());
    const s32 x = font.getDimension(text.substr(0, shown).c_str()).width;
    setTextRect(line);
    m_textRect.upperLeftCorner.x += x;
    font.draw(L"_", m_textRect,
              m_overrideColorEnabled ? m_overrideColor : skin.getColor(EGDC_BUTTON_TEXT), false,
              true, &clip);
}

}  // namespace ferrix::gui
