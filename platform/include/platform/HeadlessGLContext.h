#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform
{

/// An OpenGL ES 1.1 or 2.0 context with no window, rendering into an offscreen framebuffer
/// (RGBA8 colour, depth of at least 16 bits, stencil where packed depth-stencil exists).
/// Stands in for the device's GL view in headless runs and GL tests; Mesa's software renderer
/// is used unless LIBGL_ALWAYS_SOFTWARE is already set in the environment.
class HeadlessGLContext
{
public:
    /// Opens the surfaceless EGL display, creates an ES `glesVersion` (1 or 2) context, makes it
    /// current on the calling thread with its framebuffer bound and the viewport covering it.
    /// Returns nullptr after one stderr line naming the failing call. Only one may live per
    /// process, since all share one EGL display; call before other threads start (sets env).
    [[nodiscard]] static std::unique_ptr<HeadlessGLContext> create(int glesVersion, int widthPx,
                                                                   int heightPx);

    /// Releases the framebuffer and context and terminates the EGL display; run it on the
    /// thread the context is current on.
    ~HeadlessGLContext();

    HeadlessGLContext(const HeadlessGLContext&) = delete;
    HeadlessGLContext& operator=(const HeadlessGLContext&) = delete;

    /// The ES major version asked for at creation: 1 (ES 1.1) or 2 (ES 2.0).
    [[nodiscard]] int glesVersion() const;

    /// Framebuffer size in pixels.
    [[nodiscard]] int widthPx() const;
    [[nodiscard]] int heightPx() const;

    /// GL name of the offscreen framebuffer, for rebinding it after drawing elsewhere.
    [[nodiscard]] std::uint32_t framebuffer() const;

    /// The address of a GL or EGL entry point (eglGetProcAddress), or null.
    [[nodiscard]] static void* getProcAddress(const char* name);

    /// Fills `rgba` with the whole framebuffer, 4 bytes per pixel, rows bottom-up as GL gives
    /// them (row 0 is the bottom). The context must be current; the caller's framebuffer binding
    /// is kept. Returns false after one stderr line on a GL error.
    [[nodiscard]] bool readPixels(std::vector<std::uint8_t>& rgba) const;

private:
    struct Impl;

    explicit HeadlessGLContext(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
