// The wrapper's calls for GL objects other than textures and programs: buffer objects,
// framebuffer objects, render buffers and copies of the frame into a texture.
#include "video/COpenGLCalls.h"

#include <EGL/egl.h>

namespace ferrix::video::detail
{

void* getGLProcAddress(const char* name)
{
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

// ---- Buffer objects ----

GLuint COpenGLCalls::genBuffer()
{
    count(EGC_GEN_BUFFERS);
    GLuint name = 0;
    glGenBuffers(1, &name);
    return name;
}

void COpenGLCalls::deleteBuffer(GLuint buffer)
{
    count(EGC_DELETE_BUFFERS);
    glDeleteBuffers(1, &buffer);
}

void* COpenGLCalls::mapBuffer(GLenum target, GLenum access)
{
    if (m_entryPoints.MapBuffer == nullptr)
    {
        return nullptr;
    }
    count(EGC_MAP_BUFFER);
    return m_entryPoints.MapBuffer(target, access);
}

bool COpenGLCalls::unmapBuffer(GLenum target)
{
    if (m_entryPoints.UnmapBuffer == nullptr)
    {
        return false;
    }
    count(EGC_UNMAP_BUFFER);
    return m_entryPoints.UnmapBuffer(target) == GL_TRUE;
}

// ---- Framebuffer objects and render buffers ----

GLuint COpenGLCalls::genFramebuffer()
{
    GLuint name = 0;
    if (m_entryPoints.GenFramebuffers != nullptr)
    {
        count(EGC_GEN_FRAMEBUFFERS);
        m_entryPoints.GenFramebuffers(1, &name);
    }
    return name;
}

void COpenGLCalls::deleteFramebuffer(GLuint framebuffer)
{
    if (m_entryPoints.DeleteFramebuffers != nullptr)
    {
        count(EGC_DELETE_FRAMEBUFFERS);
        m_entryPoints.DeleteFramebuffers(1, &framebuffer);
    }
}

GLenum COpenGLCalls::checkFramebufferStatus(GLenum target)
{
    if (m_entryPoints.CheckFramebufferStatus == nullptr)
    {
        return GL_FRAMEBUFFER_UNSUPPORTED;
    }
    count(EGC_CHECK_FRAMEBUFFER_STATUS);
    return m_entryPoints.CheckFramebufferStatus(target);
}

void COpenGLCalls::framebufferTexture2D(GLenum target, GLenum attachment, GLenum textureTarget,
                                        GLuint texture, GLint level)
{
    if (m_entryPoints.FramebufferTexture2D != nullptr)
    {
        count(EGC_FRAMEBUFFER_TEXTURE_2D);
        m_entryPoints.FramebufferTexture2D(target, attachment, textureTarget, texture, level);
    }
}

void COpenGLCalls::framebufferRenderbuffer(GLenum target, GLenum attachment,
                                           GLenum renderbufferTarget, GLuint renderbuffer)
{
    if (m_entryPoints.FramebufferRenderbuffer != nullptr)
    {
        count(EGC_FRAMEBUFFER_RENDERBUFFER);
        m_entryPoints.FramebufferRenderbuffer(target, attachment, renderbufferTarget, renderbuffer);
    }
}

GLuint COpenGLCalls::genRenderbuffer()
{
    GLuint name = 0;
    if (m_entryPoints.GenRenderbuffers != nullptr)
    {
        count(EGC_GEN_RENDERBUFFERS);
        m_entryPoints.GenRenderbuffers(1, &name);
    }
    return name;
}

void COpenGLCalls::deleteRenderbuffer(GLuint renderbuffer)
{
    if (m_entryPoints.DeleteRenderbuffers != nullptr)
    {
        count(EGC_DELETE_RENDERBUFFERS);
        m_entryPoints.DeleteRenderbuffers(1, &renderbuffer);
    }
}

void COpenGLCalls::bindRenderbuffer(GLenum target, GLuint renderbuffer)
{
    if (m_entryPoints.BindRenderbuffer != nullptr)
    {
        count(EGC_BIND_RENDERBUFFER);
        m_entryPoints.BindRenderbuffer(target, renderbuffer);
    }
}

void COpenGLCalls::renderbufferStorage(GLenum target, GLenum internalFormat, GLsizei width,
                                       GLsizei height)
{
    if (m_entryPoints.RenderbufferStorage != nullptr)
    {
        count(EGC_RENDERBUFFER_STORAGE);
        m_entryPoints.RenderbufferStorage(target, internalFormat, width, height);
    }
}

// ---- Frame copies ----

void COpenGLCalls::copyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x,
                                  GLint y, GLsizei width, GLsizei height)
{
    count(EGC_COPY_TEX_IMAGE_2D);
    glCopyTexImage2D(target, level, internalFormat, x, y, width, height, 0);
}

void COpenGLCalls::copyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset,
                                     GLint x, GLint y, GLsizei width, GLsizei height)
{
    count(EGC_COPY_TEX_SUB_IMAGE_2D);
    glCopyTexSubImage2D(target, level, xOffset, yOffset, x, y, width, height);
}

}  // namespace ferrix::video::detail
