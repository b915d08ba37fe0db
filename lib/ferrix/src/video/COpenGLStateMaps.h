#pragma once

#include "ferrix/core/types.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstddef>

// The GL values of the engine's render-state enumerations, indexed by the engine value.

namespace ferrix::video::detail
{

inline constexpr GLenum BlendEquationMap[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT,
                                              GL_FUNC_REVERSE_SUBTRACT, GL_MIN_EXT, GL_MAX_EXT};
inline constexpr GLenum BlendFactorMap[] = {GL_ZERO,
                                            GL_ONE,
                                            GL_SRC_COLOR,
                                            GL_ONE_MINUS_SRC_COLOR,
                                            GL_SRC_ALPHA,
                                            GL_ONE_MINUS_SRC_ALPHA,
                                            GL_DST_COLOR,
                                            GL_ONE_MINUS_DST_COLOR,
                                            GL_DST_ALPHA,
                                            GL_ONE_MINUS_DST_ALPHA,
                                            GL_CONSTANT_COLOR,
                                            GL_ONE_MINUS_CONSTANT_COLOR,
                                            GL_CONSTANT_ALPHA,
                                            GL_ONE_MINUS_CONSTANT_ALPHA,
                                            GL_SRC_ALPHA_SATURATE};
inline constexpr GLenum FaceCullingMap[] = {GL_BACK, GL_FRONT, GL_FRONT_AND_BACK};
inline constexpr GLenum CompareFuncMap[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                            GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
inline constexpr GLenum StencilOpMap[] = {GL_KEEP,      GL_ZERO, GL_REPLACE,   GL_INCR,
                                          GL_INCR_WRAP, GL_DECR, GL_DECR_WRAP, GL_INVERT};
// OpenGL ES 1.1 has no wrapping stencil operations.
inline constexpr GLenum FixedStencilOpMap[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR,
                                               GL_INCR, GL_DECR, GL_DECR,    GL_INVERT};
inline constexpr GLenum FaceWindingMap[] = {GL_CCW, GL_CW};

/// Table lookup that never reads past the table: values beyond it (the "Separate" entries)
/// give the table's first value.
template <std::size_t N>
inline GLenum mapped(const GLenum (&table)[N], core::u32 value)
{
    return value < N ? table[value] : table[0];
}

inline GLfloat channel(core::u32 value)
{
    return static_cast<GLfloat>(value) / 255.0f;
}

}  // namespace ferrix::video::detail
