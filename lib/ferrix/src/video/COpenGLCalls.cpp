#include "video/COpenGLCalls.h"

namespace ferrix::video::detail
{

namespace
{

/// Clears the error flags so that earlier errors are not taken for the next query's. GL keeps
/// at most one flag per error kind, so a few reads empty them.
void drainErrors()
{
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
}

}  // namespace

void COpenGLCalls::resetCounts()
{
    for (core::u32& counter : m_counts)
    {
        counter = 0;
    }
    m_total = 0;
}

void COpenGLCalls::enable(GLenum cap, bool on)
{
    if (on)
    {
        count(EGC_ENABLE);
        glEnable(cap);
    }
    else
    {
        count(EGC_DISABLE);
        glDisable(cap);
    }
}

void COpenGLCalls::blendFunc(GLenum source, GLenum destination)
{
    count(EGC_BLEND_FUNC);
    glBlendFunc(source, destination);
}

void COpenGLCalls::blendEquation(GLenum mode)
{
    if (m_entryPoints.BlendEquation != nullptr)
    {
        count(EGC_BLEND_EQUATION);
        m_entryPoints.BlendEquation(mode);
    }
}

void COpenGLCalls::blendColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    if (m_entryPoints.BlendColor != nullptr)
    {
        count(EGC_BLEND_COLOR);
        m_entryPoints.BlendColor(red, green, blue, alpha);
    }
}

void COpenGLCalls::colorMask(bool red, bool green, bool blue, bool alpha)
{
    count(EGC_COLOR_MASK);
    glColorMask(red ? GL_TRUE : GL_FALSE, green ? GL_TRUE : GL_FALSE, blue ? GL_TRUE : GL_FALSE,
                alpha ? GL_TRUE : GL_FALSE);
}

void COpenGLCalls::clearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    count(EGC_CLEAR_COLOR);
    glClearColor(red, green, blue, alpha);
}

void COpenGLCalls::cullFace(GLenum mode)
{
    count(EGC_CULL_FACE);
    glCullFace(mode);
}

void COpenGLCalls::frontFace(GLenum mode)
{
    count(EGC_FRONT_FACE);
    glFrontFace(mode);
}

void COpenGLCalls::depthFunc(GLenum func)
{
    count(EGC_DEPTH_FUNC);
    glDepthFunc(func);
}

void COpenGLCalls::depthMask(bool on)
{
    count(EGC_DEPTH_MASK);
    glDepthMask(on ? GL_TRUE : GL_FALSE);
}

void COpenGLCalls::clearDepth(GLfloat depth)
{
    count(EGC_CLEAR_DEPTH);
    glClearDepthf(depth);
}

void COpenGLCalls::depthRange(GLfloat nearValue, GLfloat farValue)
{
    count(EGC_DEPTH_RANGE);
    glDepthRangef(nearValue, farValue);
}

void COpenGLCalls::lineWidth(GLfloat width)
{
    count(EGC_LINE_WIDTH);
    glLineWidth(width);
}

void COpenGLCalls::pointSize(GLfloat size)
{
    if (m_entryPoints.PointSize != nullptr)
    {
        count(EGC_POINT_SIZE);
        m_entryPoints.PointSize(size);
    }
}

void COpenGLCalls::polygonOffset(GLfloat factor, GLfloat units)
{
    count(EGC_POLYGON_OFFSET);
    glPolygonOffset(factor, units);
}

void COpenGLCalls::sampleCoverage(GLfloat value, bool invert)
{
    count(EGC_SAMPLE_COVERAGE);
    glSampleCoverage(value, invert ? GL_TRUE : GL_FALSE);
}

void COpenGLCalls::scissor(GLint x, GLint y, GLsizei width, GLsizei height)
{
    count(EGC_SCISSOR);
    glScissor(x, y, width, height);
}

void COpenGLCalls::stencilFunc(GLenum func, GLint reference, GLuint mask)
{
    count(EGC_STENCIL_FUNC);
    glStencilFunc(func, reference, mask);
}

void COpenGLCalls::stencilOp(GLenum fail, GLenum depthFail, GLenum depthPass)
{
    count(EGC_STENCIL_OP);
    glStencilOp(fail, depthFail, depthPass);
}

void COpenGLCalls::stencilMask(GLuint mask)
{
    count(EGC_STENCIL_MASK);
    glStencilMask(mask);
}

void COpenGLCalls::clearStencil(GLint value)
{
    count(EGC_CLEAR_STENCIL);
    glClearStencil(value);
}

void COpenGLCalls::clear(GLbitfield mask)
{
    count(EGC_CLEAR);
    glClear(mask);
}

void COpenGLCalls::viewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    count(EGC_VIEWPORT);
    glViewport(x, y, width, height);
}

void COpenGLCalls::readPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                              GLenum type, void* pixels)
{
    count(EGC_READ_PIXELS);
    glReadPixels(x, y, width, height, format, type, pixels);
}

void COpenGLCalls::pixelStore(GLenum name, GLint value)
{
    count(EGC_PIXEL_STORE);
    glPixelStorei(name, value);
}

const char* COpenGLCalls::getString(GLenum name)
{
    count(EGC_GET);
    return reinterpret_cast<const char*>(glGetString(name));
}

GLint COpenGLCalls::getInteger(GLenum name, GLint fallback)
{
    count(EGC_GET);
    drainErrors();
    GLint value = fallback;
    glGetIntegerv(name, &value);
    return glGetError() == GL_NO_ERROR ? value : fallback;
}

GLfloat COpenGLCalls::getFloat(GLenum name, GLfloat fallback)
{
    count(EGC_GET);
    drainErrors();
    GLfloat value = fallback;
    glGetFloatv(name, &value);
    return glGetError() == GL_NO_ERROR ? value : fallback;
}

void COpenGLCalls::bindBuffer(GLenum target, GLuint buffer)
{
    count(EGC_BIND_BUFFER);
    glBindBuffer(target, buffer);
}

void COpenGLCalls::bindFramebuffer(GLenum target, GLuint framebuffer)
{
    if (m_entryPoints.BindFramebuffer != nullptr)
    {
        count(EGC_BIND_FRAMEBUFFER);
        m_entryPoints.BindFramebuffer(target, framebuffer);
    }
}

void COpenGLCalls::flush()
{
    count(EGC_FLUSH);
    glFlush();
}

}  // namespace ferrix::video::detail
