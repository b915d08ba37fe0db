#pragma once

#include "ferrix/core/types.h"

#include <GLES2/gl2.h>

namespace ferrix::video::detail
{

/// The GL entry points the drivers call, one counter each.
enum E_GL_CALL
{
    EGC_ENABLE = 0,
    EGC_DISABLE,
    EGC_BLEND_FUNC,
    EGC_BLEND_EQUATION,
    EGC_BLEND_COLOR,
    EGC_COLOR_MASK,
    EGC_CLEAR_COLOR,
    EGC_CULL_FACE,
    EGC_FRONT_FACE,
    EGC_DEPTH_FUNC,
    EGC_DEPTH_MASK,
    EGC_CLEAR_DEPTH,
    EGC_DEPTH_RANGE,
    EGC_LINE_WIDTH,
    EGC_POINT_SIZE,
    EGC_POLYGON_OFFSET,
    EGC_SAMPLE_COVERAGE,
    EGC_SCISSOR,
    EGC_STENCIL_FUNC,
    EGC_STENCIL_OP,
    EGC_STENCIL_MASK,
    EGC_CLEAR_STENCIL,
    EGC_CLEAR,
    EGC_VIEWPORT,
    EGC_READ_PIXELS,
    EGC_PIXEL_STORE,
    EGC_GET,
    EGC_BIND_BUFFER,
    EGC_BIND_FRAMEBUFFER,
    EGC_FLUSH,
    EGC_COUNT
};

/// The entry points whose names differ between OpenGL ES 1.1 (OES extension names, or none)
/// and OpenGL ES 2.0. A null entry is not available: calling it does nothing and counts
/// nothing.
struct SGLEntryPoints
{
    void (*BlendEquation)(GLenum mode) = nullptr;
    void (*BlendColor)(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) = nullptr;
    void (*PointSize)(GLfloat size) = nullptr;
    void (*BindFramebuffer)(GLenum target, GLuint framebuffer) = nullptr;
};

/// The one door through which a GL driver reaches GL: every call is counted (in total and per
/// entry point) before it is made, so that tests can tell how many calls an operation cost.
/// Holds no GL state of its own. The context must be current on the calling thread.
class COpenGLCalls
{
public:
    /// Calls through entryPoints for the API-specific functions.
    explicit COpenGLCalls(const SGLEntryPoints& entryPoints) : m_entryPoints(entryPoints) {}

    /// Calls made since construction or the last resetCounts.
    core::u32 getCallCount() const { return m_total; }
    core::u32 getCallCount(E_GL_CALL call) const { return m_counts[call]; }
    void resetCounts();
    /// Whether the API-specific entry point exists in this API.
    bool hasBlendEquation() const { return m_entryPoints.BlendEquation != nullptr; }
    bool hasBlendColor() const { return m_entryPoints.BlendColor != nullptr; }
    bool hasPointSize() const { return m_entryPoints.PointSize != nullptr; }

    void enable(GLenum cap, bool on);
    void blendFunc(GLenum source, GLenum destination);
    void blendEquation(GLenum mode);
    void blendColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
    void colorMask(bool red, bool green, bool blue, bool alpha);
    void clearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
    void cullFace(GLenum mode);
    void frontFace(GLenum mode);
    void depthFunc(GLenum func);
    void depthMask(bool on);
    void clearDepth(GLfloat depth);
    void depthRange(GLfloat nearValue, GLfloat farValue);
    void lineWidth(GLfloat width);
    void pointSize(GLfloat size);
    void polygonOffset(GLfloat factor, GLfloat units);
    void sampleCoverage(GLfloat value, bool invert);
    void scissor(GLint x, GLint y, GLsizei width, GLsizei height);
    void stencilFunc(GLenum func, GLint reference, GLuint mask);
    void stencilOp(GLenum fail, GLenum depthFail, GLenum depthPass);
    void stencilMask(GLuint mask);
    void clearStencil(GLint value);
    void clear(GLbitfield mask);
    void viewport(GLint x, GLint y, GLsizei width, GLsizei height);
    void readPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                    void* pixels);
    void pixelStore(GLenum name, GLint value);
    /// The GL string of name; null when GL has none.
    const char* getString(GLenum name);
    /// The integer of name; fallback when GL reports an error for it.
    GLint getInteger(GLenum name, GLint fallback);
    GLfloat getFloat(GLenum name, GLfloat fallback);
    void bindBuffer(GLenum target, GLuint buffer);
    void bindFramebuffer(GLenum target, GLuint framebuffer);
    void flush();

private:
    void count(E_GL_CALL call)
    {
        ++m_counts[call];
        ++m_total;
    }

    SGLEntryPoints m_entryPoints;
    core::u32 m_counts[EGC_COUNT] = {};
    core::u32 m_total = 0;
};

}  // namespace ferrix::video::detail
