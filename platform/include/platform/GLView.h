#pragma once

#include "platform/SdlClipboard.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform
{

class IShellListener;

/// How the game's view is opened.
struct GLViewConfig
{
    /// No window: an offscreen framebuffer on the surfaceless EGL platform, no input.
    bool headless = false;
    /// The OpenGL ES version to open: 2 (ES 1.1 when 2.0 cannot be had) or 1 (ES 1.1 only).
    int glesVersion = 2;
    /// The window's size in points and the screen's pixels per point; the window is the
    /// product in pixels.
    int widthPt = 480;
    int heightPt = 320;
    float scale = 2.0f;
    std::string title = "Thornreach 2";
};

/// The surface beneath the engine's view (the engine adapts it to its layer): a window with an
/// OpenGL ES 2.0 context (ES 1.1 when 2.0 cannot be had), or a headless context. It delivers the
/// window system's input and life-cycle events. One per process; main thread only.
///
/// As a layer it stands for the handset's screen, whose frame is portrait: the drawable is the
/// window's short side by its long side, in points times the content scale. The engine draws
/// the game into that portrait buffer turned by its orientation; presenting turns the buffer
/// back by the presentation turn, so that the window shows the game upright. The window is
/// presented through a second context that shares the view context's objects, so that no GL
/// state of the view's context (which the engine's drivers mirror) is touched.
class GLView
{
public:
    /// Opens the window or the headless context and makes the view's context current. Returns
    /// nullptr after a log line on stderr naming what failed.
    [[nodiscard]] static std::unique_ptr<GLView> create(const GLViewConfig& config);
    ~GLView();
    GLView(const GLView&) = delete;
    GLView& operator=(const GLView&) = delete;

    [[nodiscard]] bool isHeadless() const;
    /// 2 for an OpenGL ES 2.0 context, 1 for ES 1.1.
    [[nodiscard]] int glesVersion() const;
    /// The window's bounds in points and the screen's pixels per point.
    [[nodiscard]] int boundsWidthPt() const;
    [[nodiscard]] int boundsHeightPt() const;
    [[nodiscard]] float contentScale() const;
    /// The window's size in pixels.
    [[nodiscard]] int backingWidthPx() const;
    [[nodiscard]] int backingHeightPx() const;

    /// How presenting turns the drawable, in the engine driver's orientation values: 0 none,
    /// 1 a quarter turn (the game drew with its screen at 90 degrees), 2 a half turn, 3 three
    /// quarters. Values outside 0 to 3 are taken modulo 4.
    void setPresentationTurn(int orientation);
    [[nodiscard]] int getPresentationTurn() const;

    /// Clears the bound framebuffer over the drawable's size to opaque black: the frame of a
    /// device whose driver draws nothing.
    void clearFrame();
    /// Shows the game's last presented frame with a picture laid over it and presents the
    /// window: rgba is width x height pixels, rows top first; it covers the window's rectangle
    /// from (leftPx, topPx) (top-left origin) of widthPx x heightPx pixels, scaled. Used while
    /// a page owns the screen and the game draws nothing. False (logged once) when the picture
    /// is inconsistent or cannot be shown.
    [[nodiscard]] bool presentOverlay(const std::vector<std::uint8_t>& rgba, int width, int height,
                                      int leftPx, int topPx, int widthPx, int heightPx);
    /// Delivers every pending window-system event to listener; nothing headless.
    void pollEvents(IShellListener& listener);
    /// Turns the window system's text input on (typed text arrives as onTextInput) or off;
    /// nothing headless.
    void setTextInput(bool on);
    /// While on, each presentation keeps a copy of the picture it showed (see
    /// readPresentedPixels); off at creation.
    void setKeepPresentedPixels(bool keep);
    /// The picture of the last presentation made while keeping was on, as the window shows it:
    /// RGBA, rows bottom-up, the window's size. False (after a log line) when there is none.
    [[nodiscard]] bool readPresentedPixels(std::vector<std::uint8_t>& rgba) const;

    // ---- What the engine view asks of its surface ----

    /// 2 for an OpenGL ES 2.0 context, 1 for ES 1.1, 0 without one.
    [[nodiscard]] int getContextAPI() const;
    /// Makes the view's context current on the calling thread; false when it cannot.
    [[nodiscard]] bool setCurrentContext();
    /// The address of a GL entry point of the view's context, or null.
    [[nodiscard]] void* getProcAddress(const char* name) const;
    /// Pixels per point of the screen, and setting them (the drawable's size follows).
    [[nodiscard]] float getScreenScale() const;
    void setContentScaleFactor(float scale);
    /// The drawable's size in pixels at its content scale.
    void getDrawableSize(int& widthPx, int& heightPx) const;
    /// Windowed: draws the renderbuffer turned into the window and swaps. Headless: finishes
    /// the frame (and keeps its picture when asked). Called with the view's context current,
    /// which is current again on return; false when nothing could be shown.
    [[nodiscard]] bool presentRenderbuffer(unsigned int renderbuffer);
    /// SDL's clipboard (owned by the view) while windowed; null headless.
    [[nodiscard]] SdlClipboard* getClipboard();

    struct Impl;

private:
    explicit GLView(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> m_impl;
};

/// Where window pixel (x, y) (rows bottom-up, window of windowWidth × windowHeight pixels)
/// takes its colour from in a drawable of drawableWidth × drawableHeight pixels presented with
/// the given turn: the pixel (outX, outY), rows bottom-up.
void presentedSource(int orientation, int x, int y, int windowWidth, int windowHeight,
                     int drawableWidth, int drawableHeight, int& outX, int& outY);

}  // namespace platform
