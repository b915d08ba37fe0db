#include "gui/CGUIStaticText.h"

#include "ferrix/gui/IGUIEnvironment.h"
#include "ferrix/gui/IGUIFont.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/io/IAttributes.h"
#include "ferrix/video/C2DDriver.h"

#include <algorithm>

namespace ferrix::gui
{

using core::s32;

CGUIStaticText::CGUIStaticText(const wchar_t* text, bool border, IGUIEnvironment* environment,
                               IGUIElement* parent, s32 id, const core::rect<s32>& rectangle,
                               bool background)
    : IGUIStaticText(EGUIET_STATIC_TEXT, environment, parent, id, rectangle),
      m_border(border),
      m_background(background)
{
    Text = text != nullptr ? text : L"";
    if (Environment != nullptr && Environment->getSkin() != nullptr)
        m_backgroundColor = Environment->getSkin()->getColor(EGDC_3D_FACE);
}

CGUIStaticText::~CGUIStaticText() = default;

IGUIFont* CGUIStaticText::activeFont() const
{
    if (m_overrideFont)
        return m_overrideFont.get();
    const IGUISkin* skin = Environment != nullptr ? Environment->getSkin() : nullptr;
    return skin != nullptr ? skin->getFont() : nullptr;
}

void CGUIStaticText::updateAbsolutePosition()
{
    IGUIElement::updateAbsolutePosition();
    breakText();
}

void CGUIStaticText::setText(const wchar_t* text)
{
    Text = text != nullptr ? text : L"";
    breakText();
}

void CGUIStaticText::setOverrideFont(IGUIFont* font)
{
    if (font == m_overrideFont.get())
        return;
    m_overrideFont = font;
    breakText();
}

void CGUIStaticText::setOverrideColor(video::SColor color)
{
    m_overrideColor = color;
    m_overrideColorEnabled = true;
}

void CGUIStaticText::setBackgroundColor(video::SColor color)
{
    m_backgroundColor = color;
    m_background = true;
}

void CGUIStaticText::setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical)
{
    m_hAlign = horizontal;
    m_vAlign = vertical;
}

void CGUIStaticText::setWordWrap(bool enable)
{
    m_wordWrap = enable;
    breakText();
}

void CGUIStaticText::breakText()
{
    if (!m_wordWrap || Environment == nullptr || Environment->getSkin() == nullptr)
        return;
    m_wrappedLines.clear();
    IGUIFont* font = activeFont();
    if (font == nullptr)
        return;
    m_wrapFont = font;

    auto width = [font](const core::stringw& s) { return font->getDimension(s.c_str()).width; };
    core::stringw line;
    core::stringw word;
    core::stringw pending;
    const s32 available = RelativeRect.getWidth() - 6;
    s32 lineWidth = 0;
    size_t size = Text.size();
    for (size_t i = 0; i < size; ++i)
    {
        wchar_t c = Text[i];
        bool lineBreak = false;
        if (c == L'\r')
        {
            lineBreak = true;
            if (i + 1 < size && Text[i + 1] == L'\n')
            {
                Text.erase(i + 1, 1);
                --size;
            }
            c = L' ';
        }
        else if (c == L'\n')
        {
            lineBreak = true;
            c = L' ';
        }
        else if (c != L' ' && c != L'-' && c != 0 && i + 1 != size)
        {
            word += c;
            continue;
        }

        const bool last = i + 1 == size;
        if (!word.empty() || last)
        {
            const s32 wp = width(pending);
            s32 ww = width(word);
            if (last)
                ww += width(core::stringw(1, c));
            lineWidth += wp + ww;
            if (lineWidth < available)
            {
                line += pending;
                line += word;
            }
            else
            {
                if (pending == L"-")
                    line += pending;
                m_wrappedLines.push_back(line);
                line = word;
                lineWidth = ww;
            }
            word.clear();
            pending.clear();
        }
        pending += c;
        if (lineBreak)
        {
            line += pending;
            line += word;
            m_wrappedLines.push_back(line);
            line.clear();
            word.clear();
            pending.clear();
            lineWidth = 0;
        }
    }
    line += pending;
    line += word;
    m_wrappedLines.push_back(line);
}

void CGUIStaticText::draw()
{
    if (!IsVisible || Environment == nullptr)
        return;
    IGUISkin* skin = Environment->getSkin();
    if (skin == nullptr)
        return;

    core::rect<s32> frame = AbsoluteRect;
    if (m_background)
        video::C2DDriver::draw2DRectangle(Environment->getVideoDriver(), m_backgroundColor, frame,
                                          &AbsoluteClippingRect);
    if (m_border)
    {
        skin->draw3DSunkenPane(this, video::SColor(0), true, false, frame, &AbsoluteClippingRect);
        frame.upperLeftCorner.x += skin->getSize(EGDS_TEXT_DISTANCE_X);
    }
    IGUIFont* font = activeFont();
    if (!Text.empty() && font != nullptr)
        drawText(font, frame);
    IGUIElement::draw();
}

void CGUIStaticText::drawText(IGUIFont* font, core::rect<s32> frame)
{
    const IGUISkin* skin = Environment->getSkin();
    const video::SColor color = m_overrideColorEnabled ? m_overrideColor
                                : IsEnabled            ? skin->getColor(EGDC_BUTTON_TEXT)
                                                       : skin->getColor(EGDC_GRAY_TEXT);
    const s32 lineHeight = font->getDimension(L"A").height + font->getKerningHeight();
    const bool hCenter = m_hAlign == EGUI_ALIGNMENT::center;
    if (!m_wordWrap)
    {
        if (m_vAlign == EGUI_ALIGNMENT::lowerRight)
            frame.upperLeftCorner.y = frame.lowerRightCorner.y - lineHeight;
        if (m_hAlign == EGUI_ALIGNMENT::lowerRight)
            frame.upperLeftCorner.x =
                frame.lowerRightCorner.x - font->getDimension(Text.c_str()).width;
        font->draw(Text.c_str(), frame, color, hCenter, m_vAlign == EGUI_ALIGNMENT::center,
                   &AbsoluteClippingRect);
        return;
    }

    if (font != m_wrapFont)
        breakText();
    const s32 lines = static_cast<s32>(m_wrappedLines.size());
    const s32 step = lineHeight + font->getTracking();
    const s32 total = lines * lineHeight + (lines - 1) * font->getTracking();
    core::rect<s32> r = frame;
    if (m_vAlign == EGUI_ALIGNMENT::center)
        r.upperLeftCorner.y = (frame.upperLeftCorner.y + frame.lowerRightCorner.y) / 2 - total / 2;
    else if (m_vAlign == EGUI_ALIGNMENT::lowerRight)
        r.upperLeftCorner.y = frame.lowerRightCorner.y - total;
    for (const core::stringw& line : m_wrappedLines)
    {
        if (m_hAlign == EGUI_ALIGNMENT::lowerRight)
            r.upperLeftCorner.x = frame.lowerRightCorner.x - font->getDimension(line.c_str()).width;
        font->draw(line.c_str(), r, color, hCenter, false, &AbsoluteClippingRect);
        r.upperLeftCorner.y += step;
        r.lowerRightCorner.y += step;
    }
}

s32 CGUIStaticText::getTextWidth() const
{
    const IGUIFont* font = activeFont();
    if (font == nullptr)
        return 0;
    if (!m_wordWrap)
        return font->getDimension(Text.c_str()).width;
    s32 widest = 0;
    for (const core::stringw& line : m_wrappedLines)
        widest = std::max(widest, font->getDimension(line.c_str()).width);
    return widest;
}

s32 CGUIStaticText::getTextHeight() const
{
    if (Environment == nullptr || Environment->getSkin() == nullptr)
        return 0;
    const IGUIFont* font = activeFont();
    if (font == nullptr)
        return 0;
    const s32 lineHeight = font->getDimension(L"A").height + font->getKerningHeight();
    return m_wordWrap ? lineHeight * static_cast<s32>(m_wrappedLines.size()) : lineHeight;
}

void CGUIStaticText::serializeAttributes(io::IAttributes* out,
                                         io::SAttributeReadWriteOptions* options) const
{
    IGUIStaticText::serializeAttributes(out, options);
    out->addBool("Border", m_border);
    out->addBool("OverrideColorEnabled", m_overrideColorEnabled);
    out->addBool("WordWrap", m_wordWrap);
    out->addBool("Background", m_background);
    out->addColor("OverrideColor", m_overrideColor);
    out->addEnum("HTextAlign", static_cast<s32>(m_hAlign), GUIAlignmentNames);
    out->addEnum("VTextAlign", static_cast<s32>(m_vAlign), GUIAlignmentNames);
}

void CGUIStaticText::deserializeAttributes(io::IAttributes* in,
                                           io::SAttributeReadWriteOptions* options)
{
    IGUIStaticText::deserializeAttributes(in, options);
    m_border = in->getBool("Border");
    m_overrideColor = in->getColor("OverrideColor");
    enableOverrideColor(in->getBool("OverrideColorEnabled"));
    setWordWrap(in->getBool("WordWrap"));
    m_background = in->getBool("Background");
    setTextAlignment(static_cast<EGUI_ALIGNMENT>(in->getEnum("HTextAlign", GUIAlignmentNames)),
                     static_cast<EGUI_ALIGNMENT>(in->getEnum("VTextAlign", GUIAlignmentNames)));
}

}  // namespace ferrix::gui
