#include "Shell/PortalCanvas.h"

#include "Shell/PortalFonts.h"

#include "Tavlink/SectionedNames.h"

#include <algorithm>
#include <climits>

namespace
{

/// The canvas's largest side in points: the portal's screen is 480 points tall.
constexpr int MAX_SIDE_PT = 2048;

}  // namespace

PortalCanvas::PortalCanvas(PortalFonts& fonts, int pixelsPerPoint)
    : m_fonts(fonts), m_scale(std::clamp(pixelsPerPoint, 1, 4))
{
}

void PortalCanvas::Begin(int widthPt, int heightPt, CanvasColour colour)
{
    const int width = std::clamp(widthPt, 0, MAX_SIDE_PT) * m_scale;
    const int height = std::clamp(heightPt, 0, MAX_SIDE_PT) * m_scale;
    m_picture.width = width;
    m_picture.height = height;
    m_picture.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
    for (std::size_t at = 0; at < m_picture.rgba.size(); at += 4)
    {
        m_picture.rgba[at] = colour.r;
        m_picture.rgba[at + 1] = colour.g;
        m_picture.rgba[at + 2] = colour.b;
        m_picture.rgba[at + 3] = 255;
    }
    ClearClip();
}

void PortalCanvas::ClearClip()
{
    m_clip = {0, 0, m_picture.width, m_picture.height};
}

void PortalCanvas::SetClip(const PortalRect& rect)
{
    ClearClip();
    m_clip = Clipped(rect);
}

PortalCanvas::PixelRect PortalCanvas::Clipped(const PortalRect& rect) const
{
    const auto toPx = [this](int pt)
    { return std::clamp(pt, -MAX_SIDE_PT, MAX_SIDE_PT) * m_scale; };
    PixelRect pixels;
    pixels.left = std::max(toPx(rect.x), m_clip.left);
    pixels.top = std::max(toPx(rect.y), m_clip.top);
    pixels.right =
        std::min(toPx(rect.x) + std::clamp(rect.w, 0, MAX_SIDE_PT) * m_scale, m_clip.right);
    pixels.bottom =
        std::min(toPx(rect.y) + std::clamp(rect.h, 0, MAX_SIDE_PT) * m_scale, m_clip.bottom);
    return pixels;
}

void PortalCanvas::Blend(int x, int y, CanvasColour colour, int coverage)
{
    if (x < m_clip.left || y < m_clip.top || x >= m_clip.right || y >= m_clip.bottom)
    {
        return;
    }
    const int alpha = colour.a * coverage / 255;
    std::uint8_t* pixel = m_picture.rgba.data() +
                          (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_picture.width) +
                           static_cast<std::size_t>(x)) *
                              4u;
    if (alpha == 255)
    {
        pixel[0] = colour.r;
        pixel[1] = colour.g;
        pixel[2] = colour.b;
        return;
    }
    const auto mix = [alpha](std::uint8_t under, std::uint8_t over)
    { return static_cast<std::uint8_t>((over * alpha + under * (255 - alpha)) / 255); };
    pixel[0] = mix(pixel[0], colour.r);
    pixel[1] = mix(pixel[1], colour.g);
    pixel[2] = mix(pixel[2], colour.b);
}

void PortalCanvas::Fill(const PortalRect& rect, CanvasColour colour)
{
    const PixelRect pixels = Clipped(rect);
    for (int y = pixels.top; y < pixels.bottom; ++y)
    {
        for (int x = pixels.left; x < pixels.right; ++x)
        {
            Blend(x, y, colour, 255);
        }
    }
}

void PortalCanvas::FillRounded(const PortalRect& rect, int radiusPt, CanvasColour colour)
{
    const int radius = std::clamp(radiusPt, 0, std::min(rect.w, rect.h) / 2) * m_scale;
    const PixelRect whole = Clipped(rect);
    const int left = rect.x * m_scale;
    const int top = rect.y * m_scale;
    const int right = left + rect.w * m_scale;
    const int bottom = top + rect.h * m_scale;
    for (int y = whole.top; y < whole.bottom; ++y)
    {
        for (int x = whole.left; x < whole.right; ++x)
        {
            // The distance into a corner's square, from the corner circle's centre.
            const int dx = x < left + radius     ? left + radius - x
                           : x >= right - radius ? x - (right - radius) + 1
                                                 : 0;
            const int dy = y < top + radius       ? top + radius - y
                           : y >= bottom - radius ? y - (bottom - radius) + 1
                                                  : 0;
            if (dx * dx + dy * dy <= radius * radius)
            {
                Blend(x, y, colour, 255);
            }
        }
    }
}

void PortalCanvas::Draw(const RgbaPicture& picture, const PortalRect& rect)
{
    if (picture.Empty() || rect.w <= 0 || rect.h <= 0)
    {
        return;
    }
    const PixelRect pixels = Clipped(rect);
    const long long widthPx = static_cast<long long>(rect.w) * m_scale;
    const long long heightPx = static_cast<long long>(rect.h) * m_scale;
    for (int y = pixels.top; y < pixels.bottom; ++y)
    {
        const long long row =
            (y - rect.y * m_scale) * static_cast<long long>(picture.height) / heightPx;
        for (int x = pixels.left; x < pixels.right; ++x)
        {
            const long long column =
                (x - rect.x * m_scale) * static_cast<long long>(picture.width) / widthPx;
            const std::uint8_t* source =
                picture.rgba.data() + static_cast<std::size_t>(row * picture.width + column) * 4u;
            Blend(x, y, {source[0], source[1], source[2], 255}, source[3]);
        }
    }
}

// ---- Text ----

int PortalCanvas::WidthPx(std::string_view utf8, int sizePx, bool bold)
{
    int width = 0;
    for (std::size_t at = 0; at < utf8.size();)
    {
        const auto [code, length] = DecodeUtf8(utf8, at);
        at += length;
        if (const PortalFonts::Glyph* glyph = m_fonts.Find(code, sizePx, bold))
        {
            width += glyph->advance;
        }
    }
    return width;
}

int PortalCanvas::TextWidthPt(std::string_view utf8, int sizePt, bool bold)
{
    return (WidthPx(utf8, sizePt * m_scale, bold) + m_scale - 1) / m_scale;
}

void PortalCanvas::WriteAt(std::string_view utf8, int xPx, int baselinePx, int rightPx, int sizePx,
                           const TextStyle& style)
{
    int pen = xPx;
    for (std::size_t at = 0; at < utf8.size();)
    {
        const auto [code, length] = DecodeUtf8(utf8, at);
        at += length;
        const PortalFonts::Glyph* glyph = m_fonts.Find(code, sizePx, style.bold);
        if (glyph == nullptr)
        {
            continue;
        }
        if (pen + glyph->advance > rightPx)
        {
            break;
        }
        for (int row = 0; row < glyph->height; ++row)
        {
            for (int column = 0; column < glyph->width; ++column)
            {
                const std::uint8_t coverage =
                    glyph->coverage[static_cast<std::size_t>(row * glyph->width + column)];
                if (coverage != 0)
                {
                    Blend(pen + glyph->left + column, baselinePx - glyph->top + row, style.colour,
                          coverage);
                }
            }
        }
        pen += glyph->advance;
    }
}

void PortalCanvas::Write(std::string_view utf8, const PortalRect& rect, const TextStyle& style)
{
    const int widthPx = rect.w * m_scale;
    int sizePx = std::clamp(style.sizePt * m_scale, 1, PortalFonts::MAX_SIZE_PX);
    int textPx = WidthPx(utf8, sizePx, style.bold);
    if (style.shrinkToFit && textPx > widthPx && textPx > 0)
    {
        sizePx = std::max(sizePx / 2, sizePx * widthPx / textPx);
        textPx = WidthPx(utf8, sizePx, style.bold);
    }
    const int left = rect.x * m_scale + (style.centred ? std::max(0, (widthPx - textPx) / 2) : 0);
    const int ascent = m_fonts.Ascent(sizePx);
    const int descent = m_fonts.Descent(sizePx);
    const int baseline = rect.y * m_scale + (rect.h * m_scale + ascent - descent) / 2;
    const PixelRect saved = m_clip;
    m_clip = Clipped(rect);
    WriteAt(utf8, left, baseline, rect.x * m_scale + widthPx, sizePx, style);
    m_clip = saved;
}

std::vector<std::string> PortalCanvas::BreakLines(std::string_view utf8, int widthPx, int sizePx,
                                                  bool bold)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= utf8.size())
    {
        const std::size_t end = std::min(utf8.find('\n', start), utf8.size());
        std::string_view paragraph = utf8.substr(start, end - start);
        std::string line;
        for (std::size_t at = 0; at < paragraph.size();)
        {
            std::size_t wordEnd = paragraph.find(' ', at);
            wordEnd = wordEnd == std::string_view::npos ? paragraph.size() : wordEnd + 1;
            const std::string_view word = paragraph.substr(at, wordEnd - at);
            if (!line.empty() && WidthPx(line + std::string(word), sizePx, bold) > widthPx)
            {
                lines.push_back(line);
                line.clear();
            }
            line += word;
            at = wordEnd;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

int PortalCanvas::CountLines(std::string_view utf8, int widthPt, const TextStyle& style)
{
    const int sizePx = std::clamp(style.sizePt * m_scale, 1, PortalFonts::MAX_SIZE_PX);
    return static_cast<int>(BreakLines(utf8, widthPt * m_scale, sizePx, style.bold).size());
}

int PortalCanvas::WriteLines(std::string_view utf8, const PortalRect& rect, const TextStyle& style)
{
    const int sizePx = std::clamp(style.sizePt * m_scale, 1, PortalFonts::MAX_SIZE_PX);
    const std::vector<std::string> lines = BreakLines(utf8, rect.w * m_scale, sizePx, style.bold);
    const int lineHeight = LineHeightPt(style.sizePt);
    for (std::size_t index = 0; index < lines.size(); ++index)
    {
        const int top = rect.y + static_cast<int>(index) * lineHeight;
        if (top + lineHeight > rect.y + rect.h)
        {
            break;
        }
        Write(lines[index], {rect.x, top, rect.w, lineHeight}, style);
    }
    return static_cast<int>(lines.size());
}

CanvasColour PortalCanvas::At(int xPt, int yPt) const
{
    const long long x = static_cast<long long>(xPt) * m_scale;
    const long long y = static_cast<long long>(yPt) * m_scale;
    if (x < 0 || y < 0 || x >= m_picture.width || y >= m_picture.height)
    {
        return {0, 0, 0, 255};
    }
    const std::uint8_t* pixel =
        m_picture.rgba.data() + static_cast<std::size_t>(y * m_picture.width + x) * 4u;
    return {pixel[0], pixel[1], pixel[2], 255};
}
