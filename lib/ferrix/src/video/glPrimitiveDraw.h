#pragma once

#include "ferrix/core/types.h"
#include "ferrix/video/CPrimitiveStream.h"
#include "ferrix/video/renderStateTypes.h"

#include <GLES2/gl2.h>

namespace ferrix::video
{

class CCommonGLDriverBase;

namespace detail
{

/// GL mode of each E_PRIMITIVE_TYPE; quads (0) are always emulated.
inline constexpr GLenum PrimitiveTypeMap[] = {GL_POINTS,    GL_LINE_STRIP,     GL_LINE_LOOP,
                                              GL_LINES,     GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN,
                                              GL_TRIANGLES, GL_TRIANGLE_STRIP, 0};
/// GL type of each E_INDEX_TYPE; 32-bit indices (0) have no GL type on OpenGL ES.
inline constexpr GLenum IndexTypeMap[] = {GL_UNSIGNED_BYTE, GL_UNSIGNED_SHORT, 0};

/// Issues the GL draw of primitives with driver's front polygon mode: indexed from indexBase
/// (a client address, or 0 for the bound element buffer) plus the stream's index offset, or
/// unindexed; quads, quad strips and the line and point modes are emulated. True.
bool drawPrimitiveStream(CCommonGLDriverBase& driver, const CPrimitiveStream& primitives,
                         const void* indexBase);

/// Draws indexed primitives in point mode (points at every index) or line mode (lines and
/// points as they are, every polygon as a line loop). Types above quads draw nothing. True.
bool drawIndexedSoftPolygonMode(CCommonGLDriverBase& driver, const CPrimitiveStream& primitives,
                                E_POLYGON_MODE mode, const void* indexBase);

/// Draws unindexed quads or quad strips as indexed triangles from a scratch index array in
/// client memory (the element buffer is unbound through the driver's mirror). True.
bool drawUnindexedSoftQuads(CCommonGLDriverBase& driver, const CPrimitiveStream& primitives);

/// Draws unindexed primitives in line mode (every polygon a line loop; points and lines as
/// they are) or point mode. True.
bool drawUnindexedSoftPolygonMode(CCommonGLDriverBase& driver, const CPrimitiveStream& primitives,
                                  E_POLYGON_MODE mode);

}  // namespace detail

}  // namespace ferrix::video
