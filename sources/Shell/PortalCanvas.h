#pragma once

#include "Shell/PagePicture.h"

#include "Tavlink/TrophyUnlockPopup.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class PortalFonts;

/// A colour with its opacity (255 opaque).
struct CanvasColour
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    bool operator==(const CanvasColour&) const = default;
};

/// How a line of text is written in its rectangle: always centred vertically.
struct TextStyle
{
    int sizePt = 17;
    bool bold = false;
    CanvasColour colour{0, 0, 0, 255};
    bool centred = false;
    /// A text too wide is written smaller (down to half its size) before its tail is cut.
    bool shrinkToFit = false;
};

/// The picture of the portal's native views, drawn in points at a whole number of pixels a
/// point: filled and rounded rectangles, pages' pictures scaled into place, and text. Drawing
/// is clipped to the canvas and to the current clip rectangle. Main thread only.
class PortalCanvas
{
public:
    /// fonts is not owned and must outlive the canvas.
    PortalCanvas(PortalFonts& fonts, int pixelsPerPoint);

    /// Starts a new picture of widthPt x heightPt points filled with colour; the clip is the
    /// whole picture.
    void Begin(int widthPt, int heightPt, CanvasColour colour);
    /// Limits drawing to rect (points, inside the picture) until ClearClip.
    void SetClip(const PortalRect& rect);
    void ClearClip();

    /// Blends colour over rect.
    void Fill(const PortalRect& rect, CanvasColour colour);
    /// Blends colour over rect with corners of radiusPt.
    void FillRounded(const PortalRect& rect, int radiusPt, CanvasColour colour);
    /// Scales picture (nearest pixel) into rect; nothing for an empty picture.
    void Draw(const RgbaPicture& picture, const PortalRect& rect);
    /// Writes one line of utf8 in rect.
    void Write(std::string_view utf8, const PortalRect& rect, const TextStyle& style);
    /// Writes utf8 from the top of rect, broken into lines at spaces and line feeds to fit its
    /// width; lines that do not fit its height are not written. The number of lines it takes.
    int WriteLines(std::string_view utf8, const PortalRect& rect, const TextStyle& style);
    /// The lines WriteLines would take for utf8 in widthPt.
    [[nodiscard]] int CountLines(std::string_view utf8, int widthPt, const TextStyle& style);
    /// The width of one line of utf8, in points (rounded up).
    [[nodiscard]] int TextWidthPt(std::string_view utf8, int sizePt, bool bold);
    /// The distance between lines of text of sizePt, in points.
    [[nodiscard]] static int LineHeightPt(int sizePt) { return sizePt + sizePt / 4 + 1; }

    [[nodiscard]] const RgbaPicture& Picture() const { return m_picture; }
    [[nodiscard]] int PixelsPerPoint() const { return m_scale; }
    /// The colour of the pixel at the top left of point (xPt, yPt); black outside.
    [[nodiscard]] CanvasColour At(int xPt, int yPt) const;

private:
    struct PixelRect
    {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    /// rect in pixels, cut to the clip.
    [[nodiscard]] PixelRect Clipped(const PortalRect& rect) const;
    void Blend(int x, int y, CanvasColour colour, int coverage);
    /// The pixel width of utf8 at sizePx.
    int WidthPx(std::string_view utf8, int sizePx, bool bold);
    /// Writes utf8 with its baseline at (xPx, baselinePx), glyphs past rightPx left out.
    void WriteAt(std::string_view utf8, int xPx, int baselinePx, int rightPx, int sizePx,
                 const TextStyle& style);
    /// The lines of utf8 broken to widthPx.
    std::vector<std::string> BreakLines(std::string_view utf8, int widthPx, int sizePx, bool bold);

    PortalFonts& m_fonts;
    int m_scale;
    RgbaPicture m_picture;
    PixelRect m_clip;
};
