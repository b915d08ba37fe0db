#pragma once

#include "Shell/PagePicture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform
{
class GLView;
class WebView;
}  // namespace platform

/// Where a page of pageWidth x pageHeight pixels sits in a window of windowWidth x
/// windowHeight pixels: as large as fits, its proportions kept, centred.
struct PagePlacement
{
    int leftPx = 0;
    int topPx = 0;
    int widthPx = 0;
    int heightPx = 0;

    /// Fits a page; an empty placement when a size is not positive.
    [[nodiscard]] static PagePlacement Fit(int pageWidth, int pageHeight, int windowWidth,
                                           int windowHeight);
    /// The page pixel under window pixel (xPx, yPx) of a page of pageWidth x pageHeight; false
    /// when the pixel is outside the page.
    [[nodiscard]] bool ToPage(int xPx, int yPx, int pageWidth, int pageHeight, int& pageX,
                              int& pageY) const;
};

/// Native views shown with web pages on the window (a portal's chrome, its sheets, alerts and
/// composers): they draw the whole screen, the pages' pictures included, and take the player's
/// taps, keys and text before any page does. Main thread only.
class PageFrame
{
public:
    virtual ~PageFrame() = default;
    /// The screen's size in points.
    [[nodiscard]] virtual int WidthPt() const = 0;
    [[nodiscard]] virtual int HeightPt() const = 0;
    /// Draws the screen; the picture is the frame's, valid until the next call (empty: nothing
    /// to show yet).
    [[nodiscard]] virtual const RgbaPicture& Compose() = 0;
    /// A touch of the player at (xPt, yPt) of the screen: began, moved to, or ended (a tap).
    virtual void TouchBegan(int xPt, int yPt) = 0;
    virtual void TouchMoved(int xPt, int yPt) = 0;
    virtual void TouchEnded(int xPt, int yPt) = 0;
    /// A key (engine key code) and typed text.
    virtual void Key(std::uint32_t keyCode) = 0;
    virtual void Text(const char* utf8) = 0;
    /// A text field of the screen, native or of a page, has the keyboard.
    [[nodiscard]] virtual bool IsTextEntry() = 0;
};

/// A web page that owns the game's window: its pictures are drawn over the game's last frame
/// every tick and the player's taps, keys and text go to it. The page is not owned; the owner
/// names it again each tick (pages come and go with their controllers). Main thread only.
class WebPageScreen
{
public:
    /// view: the window the page is drawn on (not owned, may be null: nothing is drawn);
    /// windowWidthPx, windowHeightPx and scale: the window's size and pixels per point.
    WebPageScreen(platform::GLView* view, int windowWidthPx, int windowHeightPx, float scale);

    /// Puts page (pageWidth x pageHeight pixels) on screen, or takes it off (null), and draws
    /// it over the window. The window takes typed text while a text field of the page has the
    /// focus.
    void Show(platform::WebView* page, int pageWidth, int pageHeight);
    /// Puts frame's screen (not owned, named again each tick) on the window instead of a page:
    /// it is fitted like a page, and it takes the taps, keys and text.
    void ShowFrame(PageFrame& frame);
    /// Forgets the page or frame and its picture; the window's text input it turned on goes off.
    void Hide();
    /// A text field of the page shown had the focus at the last Show.
    [[nodiscard]] bool IsTextEntry() const { return m_textEntry; }
    [[nodiscard]] bool IsShowing() const { return m_page != nullptr || m_frame != nullptr; }
    [[nodiscard]] const PagePlacement& Placement() const { return m_placement; }
    /// The last picture drawn (a frame's screen, or the page's last readable picture): RGBA,
    /// rows top first; empty before one came.
    [[nodiscard]] const std::vector<std::uint8_t>& Picture() const { return Shown().rgba; }
    [[nodiscard]] int PictureWidth() const { return Shown().width; }

    /// A tap at (xPt, yPt) of the window; false when it is outside the page or no page shows.
    bool Tap(float xPt, float yPt);
    /// A touch going down on or moving over (xPt, yPt) of the window: a frame's (it tells a
    /// drag from a tap); false when no frame shows or the point is outside it.
    bool TouchBegan(float xPt, float yPt);
    bool TouchMoved(float xPt, float yPt);
    /// A key (engine key code, which are Windows virtual key codes) pressed on the page.
    void Key(std::uint32_t keyCode);
    /// Text typed on the page.
    void Text(const char* utf8);

private:
    /// The page pixel or frame point under window point (xPt, yPt); false outside them or
    /// without either.
    bool ToScreen(float xPt, float yPt, int& x, int& y) const;
    /// The picture on the window: the frame's last screen, else the page's last picture.
    [[nodiscard]] const RgbaPicture& Shown() const
    {
        return m_framePicture != nullptr ? *m_framePicture : m_picture.Picture();
    }
    /// Lays picture over the window at the placement.
    void Present(const RgbaPicture& picture);
    /// Turns the window's text input on or off with the page's text entry.
    void SetTextEntry(bool on);

    platform::GLView* m_view;
    int m_windowWidthPx;
    int m_windowHeightPx;
    float m_scale;
    platform::WebView* m_page = nullptr;
    PageFrame* m_frame = nullptr;
    /// The frame's last screen (the frame's own; null without a frame).
    const RgbaPicture* m_framePicture = nullptr;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    PagePlacement m_placement;
    PagePicture m_picture;
    bool m_textEntry = false;
};
