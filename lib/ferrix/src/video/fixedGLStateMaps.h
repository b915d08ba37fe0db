#pragma once

#include "ferrix/video/SColor.h"
#include "ferrix/video/fixedGLStateTypes.h"
#include "ferrix/video/renderStateTypes.h"

#include <GLES/gl.h>

namespace ferrix::video::detail
{

/// GL values of the fixed-function enumerations, indexed by the engine's value.
constexpr GLenum TextureEnvModeMap[] = {GL_MODULATE, GL_REPLACE, GL_DECAL,
                                        GL_BLEND,    GL_ADD,     GL_COMBINE};
constexpr GLenum TextureCombineModeMap[] = {GL_MODULATE,    GL_REPLACE,  GL_ADD,     GL_ADD_SIGNED,
                                            GL_INTERPOLATE, GL_SUBTRACT, GL_DOT3_RGB};
constexpr GLenum TextureCombineSourceMap[] = {GL_TEXTURE, GL_CONSTANT, GL_PREVIOUS,
                                              GL_PRIMARY_COLOR};
constexpr GLenum TextureCombineOperandMap[] = {GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
                                               GL_ONE_MINUS_SRC_ALPHA};
/// "None" switches fog off and has no GL mode.
constexpr GLenum FogModeMap[] = {0, GL_LINEAR, GL_EXP, GL_EXP2};
constexpr GLenum HintMap[] = {GL_FASTEST, GL_NICEST, GL_DONT_CARE};
constexpr GLenum CompareFuncMap[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                     GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};

/// The GL value of table[value]; fallback for a value past the table (a corrupt state word).
template <class T, unsigned N>
constexpr GLenum mapValue(const T (&table)[N], unsigned value, GLenum fallback)
{
    return value < N ? table[value] : fallback;
}

/// color's bytes divided by 255, red first, as GL takes colours.
inline void toFloats(SColor color, GLfloat (&out)[4])
{
    constexpr GLfloat INVERSE_255 = 1.0f / 255.0f;
    out[0] = static_cast<GLfloat>(color.getRed()) * INVERSE_255;
    out[1] = static_cast<GLfloat>(color.getGreen()) * INVERSE_255;
    out[2] = static_cast<GLfloat>(color.getBlue()) * INVERSE_255;
    out[3] = static_cast<GLfloat>(color.getAlpha()) * INVERSE_255;
}

/// glEnable or glDisable of cap.
inline void enableCap(GLenum cap, bool on)
{
    if (on)
    {
        glEnable(cap);
    }
    else
    {
        glDisable(cap);
    }
}

}  // namespace ferrix::video::detail
