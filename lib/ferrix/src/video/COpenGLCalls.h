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
    EGC_GEN_TEXTURES,
    EGC_DELETE_TEXTURES,
    EGC_BIND_TEXTURE,
    EGC_ACTIVE_TEXTURE,
    EGC_TEX_PARAMETER,
    EGC_TEX_IMAGE_2D,
    EGC_TEX_SUB_IMAGE_2D,
    EGC_COMPRESSED_TEX_IMAGE_2D,
    EGC_COMPRESSED_TEX_SUB_IMAGE_2D,
    EGC_GENERATE_MIPMAP,
    EGC_GET_ERROR,
    EGC_USE_PROGRAM,
    EGC_UNIFORM,
    EGC_VERTEX_ATTRIB,
    EGC_VERTEX_ATTRIB_POINTER,
    EGC_ENABLE_VERTEX_ATTRIB_ARRAY,
    EGC_DISABLE_VERTEX_ATTRIB_ARRAY,
    EGC_DRAW_ARRAYS,
    EGC_DRAW_ELEMENTS,
    EGC_POP_MATRIX,
    EGC_MATRIX_MODE,
    EGC_GEN_BUFFERS,
    EGC_DELETE_BUFFERS,
    EGC_BUFFER_DATA,
    EGC_MAP_BUFFER,
    EGC_UNMAP_BUFFER,
    EGC_GEN_FRAMEBUFFERS,
    EGC_DELETE_FRAMEBUFFERS,
    EGC_CHECK_FRAMEBUFFER_STATUS,
    EGC_FRAMEBUFFER_TEXTURE_2D,
    EGC_FRAMEBUFFER_RENDERBUFFER,
    EGC_GEN_RENDERBUFFERS,
    EGC_DELETE_RENDERBUFFERS,
    EGC_BIND_RENDERBUFFER,
    EGC_RENDERBUFFER_STORAGE,
    EGC_COPY_TEX_IMAGE_2D,
    EGC_COPY_TEX_SUB_IMAGE_2D,
    EGC_SHADER_OBJECT,
    EGC_PROGRAM_OBJECT,
    EGC_SHADER_QUERY,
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
    /// glGenerateMipmap (OpenGL ES 2.0) or glGenerateMipmapOES (OpenGL ES 1.1).
    void (*GenerateMipmap)(GLenum target) = nullptr;
    /// Framebuffer objects and render buffers: core names in OpenGL ES 2.0, the
    /// OES_framebuffer_object names in OpenGL ES 1.1.
    void (*GenFramebuffers)(GLsizei count, GLuint* names) = nullptr;
    void (*DeleteFramebuffers)(GLsizei count, const GLuint* names) = nullptr;
    GLenum (*CheckFramebufferStatus)(GLenum target) = nullptr;
    void (*FramebufferTexture2D)(GLenum target, GLenum attachment, GLenum textureTarget,
                                 GLuint texture, GLint level) = nullptr;
    void (*FramebufferRenderbuffer)(GLenum target, GLenum attachment, GLenum renderbufferTarget,
                                    GLuint renderbuffer) = nullptr;
    void (*GenRenderbuffers)(GLsizei count, GLuint* names) = nullptr;
    void (*DeleteRenderbuffers)(GLsizei count, const GLuint* names) = nullptr;
    void (*BindRenderbuffer)(GLenum target, GLuint renderbuffer) = nullptr;
    void (*RenderbufferStorage)(GLenum target, GLenum internalFormat, GLsizei width,
                                GLsizei height) = nullptr;
    /// glMapBufferOES and glUnmapBufferOES (OES_mapbuffer) in both APIs.
    void* (*MapBuffer)(GLenum target, GLenum access) = nullptr;
    GLboolean (*UnmapBuffer)(GLenum target) = nullptr;
    /// OpenGL ES 1.1 matrix stacks; none on OpenGL ES 2.0.
    void (*PopMatrix)() = nullptr;
    void (*MatrixMode)(GLenum mode) = nullptr;
};

/// The address of the GL or GL extension function name from the platform's GL loader; null
/// when it has none. Usable before a context is current.
void* getGLProcAddress(const char* name);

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
    // Textures.
    /// One new texture name; 0 when GL made none.
    GLuint genTexture();
    void deleteTexture(GLuint texture);
    void bindTexture(GLenum target, GLuint texture);
    /// Makes unit (0 based) the active texture unit.
    void activeTexture(core::u32 unit);
    void texParameteri(GLenum target, GLenum name, GLint value);
    void texParameterf(GLenum target, GLenum name, GLfloat value);
    void texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                    GLenum format, GLenum type, const void* pixels);
    void texSubImage2D(GLenum target, GLint level, GLsizei width, GLsizei height, GLenum format,
                       GLenum type, const void* pixels);
    void compressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width,
                              GLsizei height, GLsizei bytes, const void* data);
    void compressedTexSubImage2D(GLenum target, GLint level, GLsizei width, GLsizei height,
                                 GLenum format, GLsizei bytes, const void* data);
    bool hasGenerateMipmap() const { return m_entryPoints.GenerateMipmap != nullptr; }
    void generateMipmap(GLenum target);
    /// GL's oldest pending error (GL_NO_ERROR when none), which it clears.
    GLenum getError();
    // OpenGL ES 2.0 programs, uniforms and generic vertex attributes; EGC_UNIFORM counts every
    // uniform upload.
    void useProgram(GLuint program);
    void uniform1f(GLint location, GLfloat value);
    void uniform1i(GLint location, GLint value);
    /// glUniform1fv to glUniform4fv after components (1 to 4); other counts send nothing.
    void uniformfv(GLint location, core::u32 components, GLsizei elements, const GLfloat* values);
    /// glUniform1iv to glUniform4iv after components (1 to 4); other counts send nothing.
    void uniformiv(GLint location, core::u32 components, GLsizei elements, const GLint* values);
    void uniformMatrix4fv(GLint location, GLsizei elements, const GLfloat* values);
    void vertexAttrib4f(GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w);
    void vertexAttribPointer(GLuint index, GLint size, GLenum type, bool normalized, GLsizei stride,
                             const void* pointer);
    void enableVertexAttribArray(GLuint index, bool on);
    // Draw calls. Each one is shown to the draw observer, when there is one, before GL gets it.
    void drawArrays(GLenum mode, GLint first, GLsizei count);
    /// indices is a client address, or a byte offset into the bound element buffer.
    void drawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
    /// OpenGL ES 1.1 matrix stacks; nothing (and nothing counted) where the API has none.
    void popMatrix();
    void matrixMode(GLenum mode);

    /// One draw call as the driver made it: Indexed tells glDrawElements (Count, IndexType,
    /// Indices) from glDrawArrays (First, Count).
    struct SDrawCall
    {
        bool Indexed = false;
        GLenum Mode = 0;
        GLint First = 0;
        GLsizei Count = 0;
        GLenum IndexType = 0;
        const void* Indices = nullptr;
    };
    /// Called with every draw call before GL gets it, with the context given here; client
    /// index memory is only valid during the call. Null stops the observation.
    using DrawObserver = void (*)(const SDrawCall& call, void* context);
    void setDrawObserver(DrawObserver observer, void* context)
    {
        m_drawObserver = observer;
        m_drawObserverContext = context;
    }

    // Buffer objects.
    /// One new buffer name; 0 when GL made none.
    GLuint genBuffer();
    void deleteBuffer(GLuint buffer);
    /// glBufferData with GL's error state cleared first; false when GL reports an error (the
    /// error is consumed).
    [[nodiscard]] bool bufferData(GLenum target, GLsizeiptr bytes, const void* data, GLenum usage);
    bool hasMapBuffer() const
    {
        return m_entryPoints.MapBuffer != nullptr && m_entryPoints.UnmapBuffer != nullptr;
    }
    /// The mapping of the buffer bound to target; null without the entry point or on failure.
    void* mapBuffer(GLenum target, GLenum access);
    /// False when the contents were lost while mapped, or without the entry point.
    bool unmapBuffer(GLenum target);
    // Framebuffer objects and render buffers; without the entry points nothing is called, the
    // generators give 0 and the status check GL_FRAMEBUFFER_UNSUPPORTED.
    bool hasFramebufferObjects() const { return m_entryPoints.GenFramebuffers != nullptr; }
    GLuint genFramebuffer();
    void deleteFramebuffer(GLuint framebuffer);
    GLenum checkFramebufferStatus(GLenum target);
    void framebufferTexture2D(GLenum target, GLenum attachment, GLenum textureTarget,
                              GLuint texture, GLint level);
    void framebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbufferTarget,
                                 GLuint renderbuffer);
    GLuint genRenderbuffer();
    void deleteRenderbuffer(GLuint renderbuffer);
    void bindRenderbuffer(GLenum target, GLuint renderbuffer);
    void renderbufferStorage(GLenum target, GLenum internalFormat, GLsizei width, GLsizei height);
    // Copies of the frame into the bound texture.
    void copyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y,
                        GLsizei width, GLsizei height);
    void copyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x,
                           GLint y, GLsizei width, GLsizei height);

    // OpenGL ES 2.0 shader and program objects: EGC_SHADER_OBJECT counts shader object calls,
    // EGC_PROGRAM_OBJECT program object calls, EGC_SHADER_QUERY their queries.
    /// A new shader object of type; 0 when GL made none.
    GLuint createShader(GLenum type);
    void shaderSource(GLuint shader, GLsizei textCount, const GLchar* const* texts,
                      const GLint* lengths);
    void compileShader(GLuint shader);
    void deleteShader(GLuint shader);
    /// The shader's parameter name (status, info-log length, type); 0 when GL reports none.
    GLint getShaderInteger(GLuint shader, GLenum name);
    /// Up to capacity bytes (terminated) of the shader's info log.
    void getShaderInfoLog(GLuint shader, GLsizei capacity, GLchar* log);
    /// A new program object; 0 when GL made none.
    GLuint createProgram();
    void attachShader(GLuint program, GLuint shader);
    void linkProgram(GLuint program);
    void deleteProgram(GLuint program);
    /// The program's parameter name (status, counts, longest names); 0 when GL reports none.
    GLint getProgramInteger(GLuint program, GLenum name);
    void getProgramInfoLog(GLuint program, GLsizei capacity, GLchar* log);
    /// Active attribute or uniform index of program: its name (capacity bytes, terminated),
    /// array size and GL type.
    void getActiveAttrib(GLuint program, GLuint index, GLsizei capacity, GLint* size, GLenum* type,
                         GLchar* name);
    void getActiveUniform(GLuint program, GLuint index, GLsizei capacity, GLint* size, GLenum* type,
                          GLchar* name);
    /// The location of the named attribute or uniform; -1 when the program has none.
    GLint getAttribLocation(GLuint program, const GLchar* name);
    GLint getUniformLocation(GLuint program, const GLchar* name);
    /// Fills values (as many as GL gives for name, the caller sizes it) with the integers of name.
    void getIntegers(GLenum name, GLint* values);

private:
    void count(E_GL_CALL call)
    {
        ++m_counts[call];
        ++m_total;
    }

    SGLEntryPoints m_entryPoints;
    core::u32 m_counts[EGC_COUNT] = {};
    core::u32 m_total = 0;
    DrawObserver m_drawObserver = nullptr;
    void* m_drawObserverContext = nullptr;
};

}  // namespace ferrix::video::detail
