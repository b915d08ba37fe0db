#pragma once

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
    /// Forgets the page and its picture; the window's text input it turned on goes off.
    void Hide();
    /// A text field of the page shown had the focus at the last Show.
    [[nodiscard]] bool IsTextEntry() const { return m_textEntry; }
    [[nodiscard]] bool IsShowing() const { return m_page != nullptr; }
    [[nodiscard]] const PagePlacement& Placement() const { return m_placement; }
    /// The page's last readable picture: RGBA, rows top first; empty before one came.
    [[nodiscard]] const std::vector<std::uint8_t>& Picture() const { return m_rgba; }
    [[nodiscard]] int PictureWidth() const { return m_pictureWidth; }

    /// A tap at (xPt, yPt) of the window; false when it is outside the page or no page shows.
    bool Tap(float xPt, float yPt);
    /// A key (engine key code, which are Windows virtual key codes) pressed on the page.
    void Key(std::uint32_t keyCode);
    /// Text typed on the page.
    void Text(const char* utf8);

private:
    /// Takes the page's newest picture into m_rgba; false when none came or it is damaged
    /// (logged).
    bool TakePicture();
    /// Turns the window's text input on or off with the page's text entry.
    void SetTextEntry(bool on);

    platform::GLView* m_view;
    int m_windowWidthPx;
    int m_windowHeightPx;
    float m_scale;
    platform::WebView* m_page = nullptr;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    PagePlacement m_placement;
    std::vector<std::uint8_t> m_png;
    std::vector<std::uint8_t> m_rgba;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
    /// The page sent a damaged picture; none of its pictures is read any more.
    bool m_badPicture = false;
    bool m_textEntry = false;
};
