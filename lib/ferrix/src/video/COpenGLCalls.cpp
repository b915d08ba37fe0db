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

bool COpenGLCalls::bufferData(GLenum target, GLsizeiptr bytes, const void* data, GLenum usage)
{
    count(EGC_BUFFER_DATA);
    drainErrors();
    glBufferData(target, bytes, data, usage);
    return glGetError() == GL_NO_ERROR;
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

GLuint COpenGLCalls::genTexture()
{
    count(EGC_GEN_TEXTURES);
    GLuint name = 0;
    glGenTextures(1, &name);
    return name;
}

void COpenGLCalls::deleteTexture(GLuint texture)
{
    count(EGC_DELETE_TEXTURES);
    glDeleteTextures(1, &texture);
}

void COpenGLCalls::bindTexture(GLenum target, GLuint texture)
{
    count(EGC_BIND_TEXTURE);
    glBindTexture(target, texture);
}

void COpenGLCalls::activeTexture(core::u32 unit)
{
    count(EGC_ACTIVE_TEXTURE);
    glActiveTexture(GL_TEXTURE0 + unit);
}

void COpenGLCalls::texParameteri(GLenum target, GLenum name, GLint value)
{
    count(EGC_TEX_PARAMETER);
    glTexParameteri(target, name, value);
}

void COpenGLCalls::texParameterf(GLenum target, GLenum name, GLfloat value)
{
    count(EGC_TEX_PARAMETER);
    glTexParameterf(target, name, value);
}

void COpenGLCalls::texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                              GLsizei height, GLenum format, GLenum type, const void* pixels)
{
    count(EGC_TEX_IMAGE_2D);
    glTexImage2D(target, level, internalFormat, width, height, 0, format, type, pixels);
}

void COpenGLCalls::texSubImage2D(GLenum target, GLint level, GLsizei width, GLsizei height,
                                 GLenum format, GLenum type, const void* pixels)
{
    count(EGC_TEX_SUB_IMAGE_2D);
    glTexSubImage2D(target, level, 0, 0, width, height, format, type, pixels);
}

void COpenGLCalls::compressedTexImage2D(GLenum target, GLint level, GLenum internalFormat,
                                        GLsizei width, GLsizei height, GLsizei bytes,
                                        const void* data)
{
    count(EGC_COMPRESSED_TEX_IMAGE_2D);
    glCompressedTexImage2D(target, level, internalFormat, width, height, 0, bytes, data);
}

void COpenGLCalls::compressedTexSubImage2D(GLenum target, GLint level, GLsizei width,
                                           GLsizei height, GLenum format, GLsizei bytes,
                                           const void* data)
{
    count(EGC_COMPRESSED_TEX_SUB_IMAGE_2D);
    glCompressedTexSubImage2D(target, level, 0, 0, width, height, format, bytes, data);
}

void COpenGLCalls::generateMipmap(GLenum target)
{
    if (m_entryPoints.GenerateMipmap != nullptr)
    {
        count(EGC_GENERATE_MIPMAP);
        m_entryPoints.GenerateMipmap(target);
    }
}

GLenum COpenGLCalls::getError()
{
    count(EGC_GET_ERROR);
    return glGetError();
}

void COpenGLCalls::useProgram(GLuint program)
{
    count(EGC_USE_PROGRAM);
    glUseProgram(program);
}

void COpenGLCalls::uniform1f(GLint location, GLfloat value)
{
    count(EGC_UNIFORM);
    glUniform1f(location, value);
}

void COpenGLCalls::uniform1i(GLint location, GLint value)
{
    count(EGC_UNIFORM);
    glUniform1i(location, value);
}

void COpenGLCalls::uniformfv(GLint location, core::u32 components, GLsizei elements,
                             const GLfloat* values)
{
    using Upload = void (*)(GLint, GLsizei, const GLfloat*);
    static constexpr Upload UPLOADS[4] = {&glUniform1fv, &glUniform2fv, &glUniform3fv,
                                          &glUniform4fv};
    if (components >= 1 && components <= 4)
    {
        count(EGC_UNIFORM);
        UPLOADS[components - 1](location, elements, values);
    }
}

void COpenGLCalls::uniformiv(GLint location, core::u32 components, GLsizei elements,
                             const GLint* values)
{
    using Upload = void (*)(GLint, GLsizei, const GLint*);
    static constexpr Upload UPLOADS[4] = {&glUniform1iv, &glUniform2iv, &glUniform3iv,
                                          &glUniform4iv};
    if (components >= 1 && components <= 4)
    {
        count(EGC_UNIFORM);
        UPLOADS[components - 1](location, elements, values);
    }
}

void COpenGLCalls::uniformMatrix4fv(GLint location, GLsizei elements, const GLfloat* values)
{
    count(EGC_UNIFORM);
    glUniformMatrix4fv(location, elements, GL_FALSE, values);
}

void COpenGLCalls::vertexAttrib4f(GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w)
{
    count(EGC_VERTEX_ATTRIB);
    glVertexAttrib4f(index, x, y, z, w);
}

void COpenGLCalls::vertexAttribPointer(GLuint index, GLint size, GLenum type, bool normalized,
                                       GLsizei stride, const void* pointer)
{
    count(EGC_VERTEX_ATTRIB_POINTER);
    glVertexAttribPointer(index, size, type, normalized ? GL_TRUE : GL_FALSE, stride, pointer);
}

void COpenGLCalls::enableVertexAttribArray(GLuint index, bool on)
{
    if (on)
    {
        count(EGC_ENABLE_VERTEX_ATTRIB_ARRAY);
        glEnableVertexAttribArray(index);
    }
    else
    {
        count(EGC_DISABLE_VERTEX_ATTRIB_ARRAY);
        glDisableVertexAttribArray(index);
    }
}

void COpenGLCalls::drawArrays(GLenum mode, GLint first, GLsizei count)
{
    this->count(EGC_DRAW_ARRAYS);
    if (m_drawObserver != nullptr)
    {
        SDrawCall call;
        call.Mode = mode;
        call.First = first;
        call.Count = count;
        m_drawObserver(call, m_drawObserverContext);
    }
    glDrawArrays(mode, first, count);
}

void COpenGLCalls::drawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    this->count(EGC_DRAW_ELEMENTS);
    if (m_drawObserver != nullptr)
    {
        SDrawCall call;
        call.Indexed = true;
        call.Mode = mode;
        call.Count = count;
        call.IndexType = type;
        call.Indices = indices;
        m_drawObserver(call, m_drawObserverContext);
    }
    glDrawElements(mode, count, type, indices);
}

void COpenGLCalls::popMatrix()
{
    if (m_entryPoints.PopMatrix != nullptr)
    {
        count(EGC_POP_MATRIX);
        m_entryPoints.PopMatrix();
    }
}

void COpenGLCalls::matrixMode(GLenum mode)
{
    if (m_entryPoints.MatrixMode != nullptr)
    {
        count(EGC_MATRIX_MODE);
        m_entryPoints.MatrixMode(mode);
    }
}

// ---- Shader and program objects ----

GLuint COpenGLCalls::createShader(GLenum type)
{
    count(EGC_SHADER_OBJECT);
    return glCreateShader(type);
}

void COpenGLCalls::shaderSource(GLuint shader, GLsizei textCount, const GLchar* const* texts,
                                const GLint* lengths)
{
    count(EGC_SHADER_OBJECT);
    glShaderSource(shader, textCount, texts, lengths);
}

void COpenGLCalls::compileShader(GLuint shader)
{
    count(EGC_SHADER_OBJECT);
    glCompileShader(shader);
}

void COpenGLCalls::deleteShader(GLuint shader)
{
    count(EGC_SHADER_OBJECT);
    glDeleteShader(shader);
}

GLint COpenGLCalls::getShaderInteger(GLuint shader, GLenum name)
{
    count(EGC_SHADER_QUERY);
    GLint value = 0;
    glGetShaderiv(shader, name, &value);
    return value;
}

void COpenGLCalls::getShaderInfoLog(GLuint shader, GLsizei capacity, GLchar* log)
{
    count(EGC_SHADER_QUERY);
    if (capacity > 0)
    {
        log[0] = '\0';
    }
    glGetShaderInfoLog(shader, capacity, nullptr, log);
}

GLuint COpenGLCalls::createProgram()
{
    count(EGC_PROGRAM_OBJECT);
    return glCreateProgram();
}

void COpenGLCalls::attachShader(GLuint program, GLuint shader)
{
    count(EGC_PROGRAM_OBJECT);
    glAttachShader(program, shader);
}

void COpenGLCalls::linkProgram(GLuint program)
{
    count(EGC_PROGRAM_OBJECT);
    glLinkProgram(program);
}

void COpenGLCalls::deleteProgram(GLuint program)
{
    count(EGC_PROGRAM_OBJECT);
    glDeleteProgram(program);
}

GLint COpenGLCalls::getProgramInteger(GLuint program, GLenum name)
{
    count(EGC_SHADER_QUERY);
    GLint value = 0;
    glGetProgramiv(program, name, &value);
    return value;
}

void COpenGLCalls::getProgramInfoLog(GLuint program, GLsizei capacity, GLchar* log)
{
    count(EGC_SHADER_QUERY);
    if (capacity > 0)
    {
        log[0] = '\0';
    }
    glGetProgramInfoLog(program, capacity, nullptr, log);
}

void COpenGLCalls::getActiveAttrib(GLuint program, GLuint index, GLsizei capacity, GLint* size,
                                   GLenum* type, GLchar* name)
{
    count(EGC_SHADER_QUERY);
    *size = 0;
    *type = 0;
    if (capacity > 0)
    {
        name[0] = '\0';
    }
    glGetActiveAttrib(program, index, capacity, nullptr, size, type, name);
}

void COpenGLCalls::getActiveUniform(GLuint program, GLuint index, GLsizei capacity, GLint* size,
                                    GLenum* type, GLchar* name)
{
    count(EGC_SHADER_QUERY);
    *size = 0;
    *type = 0;
    if (capacity > 0)
    {
        name[0] = '\0';
    }
    glGetActiveUniform(program, index, capacity, nullptr, size, type, name);
}

GLint COpenGLCalls::getAttribLocation(GLuint program, const GLchar* name)
{
    count(EGC_SHADER_QUERY);
    return glGetAttribLocation(program, name);
}

GLint COpenGLCalls::getUniformLocation(GLuint program, const GLchar* name)
{
    count(EGC_SHADER_QUERY);
    return glGetUniformLocation(program, name);
}

void COpenGLCalls::getIntegers(GLenum name, GLint* values)
{
    count(EGC_GET);
    glGetIntegerv(name, values);
}

}  // namespace ferrix::video::detail
