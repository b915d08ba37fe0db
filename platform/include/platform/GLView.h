#pragma once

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
    /// The view's size in points and its pixels per point; the window is the product in pixels.
    int widthPt = 480;
    int heightPt = 320;
    float scale = 2.0f;
    std::string title = "Thornreach 2";
};

/// The on-screen view the engine draws into: a window with an OpenGL ES 2.0 context (ES 1.1
/// when 2.0 cannot be had), or a headless context. It presents frames and delivers the window
/// system's input and life-cycle events. One per process; main thread only.
class GLView
{
public:
    /// Opens the window or the headless context and makes its context current. Returns nullptr
    /// after a log line on stderr naming what failed.
    [[nodiscard]] static std::unique_ptr<GLView> create(const GLViewConfig& config);
    ~GLView();
    GLView(const GLView&) = delete;
    GLView& operator=(const GLView&) = delete;

    [[nodiscard]] bool isHeadless() const;
    /// 2 for an OpenGL ES 2.0 context, 1 for ES 1.1.
    [[nodiscard]] int glesVersion() const;
    /// The view's bounds in points and its pixels per point.
    [[nodiscard]] int boundsWidthPt() const;
    [[nodiscard]] int boundsHeightPt() const;
    [[nodiscard]] float contentScale() const;
    /// The drawable's size in pixels.
    [[nodiscard]] int backingWidthPx() const;
    [[nodiscard]] int backingHeightPx() const;

    /// Makes the view's context current on the calling thread.
    void setCurrentContext();
    /// Clears the whole drawable to opaque black, the start of every frame the engine draws on.
    void clearFrame();
    /// Presents the finished frame (a buffer swap; nothing headless).
    void flush();
    /// Delivers every pending window-system event to listener; nothing headless.
    void pollEvents(IShellListener& listener);
    /// Turns the window system's text input on (typed text arrives as onTextInput) or off;
    /// nothing headless.
    void setTextInput(bool on);
    /// The drawable's pixels, RGBA, rows bottom-up; false after a log line on a GL error.
    [[nodiscard]] bool readPixels(std::vector<std::uint8_t>& rgba) const;

    struct Impl;

private:
    explicit GLView(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
