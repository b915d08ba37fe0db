// The GL draw calls of a primitive stream. OpenGL ES has neither quads nor polygon modes: quads
// become triangles (indexed: one strip per quad; unindexed: a scratch index array), and the
// line and point modes draw every polygon as a line loop or every vertex as a point.
#include "video/glPrimitiveDraw.h"

#include "ferrix/core/processBuffer.h"
#include "ferrix/os/Printer.h"
#include "video/CCommonGLDriverBase.h"

#include <iterator>

namespace ferrix::video::detail
{

namespace
{

/// Polygon emulation for the polygon types (triangle strip to quads): indices or vertices from
/// one polygon to the next, and vertices per polygon.
struct SPolygonStep
{
    core::u32 Stride;
    GLsizei Vertices;
};
constexpr SPolygonStep PolygonSteps[] = {{1, 3}, {1, 3}, {3, 3}, {2, 4}, {4, 4}};

bool isPolygonType(core::u32 type)
{
    return type >= EPT_TRIANGLE_STRIP && type <= EPT_QUADS;
}

const SPolygonStep& polygonStep(core::u32 type)
{
    return PolygonSteps[type - EPT_TRIANGLE_STRIP];
}

GLenum indexGLType(core::u32 type)
{
    return type < std::size(IndexTypeMap) ? IndexTypeMap[type] : 0;
}

/// The first index of primitives: indexBase + the stream's index offset.
const core::u8* firstIndex(const CPrimitiveStream& primitives, const void* indexBase)
{
    return static_cast<const core::u8*>(indexBase) + primitives.IndexOffset;
}

GLint vertexStart(const CPrimitiveStream& primitives)
{
    return static_cast<GLint>(primitives.VertexStart);
}

}  // namespace

bool drawPrimitiveStream(CCommonGLDriverBase& driver, const CPrimitiveStream& primitives,
                         const void* indexBase)
{
    COpenGLCalls& gl = driver.getGLCalls();
    const E_POLYGON_MODE mode = driver.getStateMirror().PolygonModeFront;
    const core::u32 type = primitives.PrimitiveType;
    const GLsizei count = static_cast<GLsizei>(primitives.Count);
    if (primitives.IndexBuffer)
    {
        if (mode != EPM_FILL)
        {
            return drawIndexedSoftPolygonMode(driver, primitives, mode, indexBase);
        }
        const GLenum indexType = indexGLType(primitives.IndexType);
        const core::u8* indices = firstIndex(primitives, indexBase);
        if (type == EPT_QUADS)
        {
            // A quad (a, b, c, d) is the strip of the triangles (a, b, c) and (c, b, d).
            const core::u32 quadBytes = 4 * getIndexTypeSize(primitives.IndexType);
            const core::u32 quads = primitives.getPrimitiveCount();
            for (core::u32 q = 0; q < quads; ++q)
            {
                gl.drawElements(GL_TRIANGLE_STRIP, 4, indexType, indices + q * quadBytes);
            }
        }
        else if (type < EPT_QUADS)
        {
            gl.drawElements(PrimitiveTypeMap[type], count, indexType, indices);
        }
        return true;
    }
    if (mode == EPM_LINE)
    {
        return drawUnindexedSoftPolygonMode(driver, primitives, mode);
    }
    if (mode == EPM_POINT)
    {
        gl.drawArrays(GL_POINTS, vertexStart(primitives), count);
        return true;
    }
    if (type == EPT_QUADS || type == EPT_QUAD_STRIP)
    {
        return drawUnindexedSoftQuads(driver, primitives);
    }
    if (type < EPT_QUADS)
    {
        gl.drawArrays(PrimitiveTypeMap[type], vertexStart(primitives), count);
    }
    return true;
}

bool drawIndexedSoftPolygonMode(CCommonGLDriverBase& driver, const CPrimitiveStream& primitives,
                                E_POLYGON_MODE mode, const void* indexBase)
{
    COpenGLCalls& gl = driver.getGLCalls();
    const core::u32 type = primitives.PrimitiveType;
    const GLenum indexType = indexGLType(primitives.IndexType);
    const GLsizei count = static_cast<GLsizei>(primitives.Count);
    const core::u8* indices = firstIndex(primitives, indexBase);
    if (mode == EPM_POINT || type == EPT_POINTS)
    {
        gl.drawElements(GL_POINTS, count, indexType, indices);
    }
    else if (type <= EPT_LINES)
    {
        gl.drawElements(PrimitiveTypeMap[type], count, indexType, indices);
    }
    else if (isPolygonType(type))
    {
        const SPolygonStep& step = polygonStep(type);
        const core::u32 strideBytes = step.Stride * getIndexTypeSize(primitives.IndexType);
        const core::u32 polygons = primitives.getPrimitiveCount();
        for (core::u32 k = 0; k < polygons; ++k)
        {
            gl.drawElements(GL_LINE_LOOP, step.Vertices, indexType, indices + k * strideBytes);
        }
    }
    return true;
}

bool drawUnindexedSoftQuads(CCommonGLDriverBase& driver, const CPrimitiveStream& primitives)
{
    const core::u32 quads = primitives.getPrimitiveCount();
    if (quads == 0)
    {
        return true;
    }
    constexpr core::u32 INDICES_PER_QUAD = 6;
    core::SScopedProcessArray<core::u16> indices(quads * INDICES_PER_QUAD);
    if (indices.get() == nullptr)
    {
        os::Printer::log("drawUnindexedSoftQuads", "no scratch memory for the quad indices",
                         ELL_ERROR);
        return true;
    }
    const core::u32 vertexStep = primitives.PrimitiveType == EPT_QUADS ? 4 : 2;
    core::u16* out = indices.get();
    for (core::u32 q = 0; q < quads; ++q)
    {
        const core::u32 b = primitives.VertexStart + q * vertexStep;
        const core::u32 quad[INDICES_PER_QUAD] = {b, b + 1, b + 3, b + 3, b + 1, b + 2};
        for (core::u32 index : quad)
        {
            *out++ = static_cast<core::u16>(index);
        }
    }
    driver.bindBuffer(EBT_INDEX, 0);
    driver.getGLCalls().drawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * INDICES_PER_QUAD),
                                     GL_UNSIGNED_SHORT, indices.get());
    return true;
}

bool drawUnindexedSoftPolygonMode(CCommonGLDriverBase& driver, const CPrimitiveStream& primitives,
                                  E_POLYGON_MODE mode)
{
    COpenGLCalls& gl = driver.getGLCalls();
    const core::u32 type = primitives.PrimitiveType;
    const GLsizei count = static_cast<GLsizei>(primitives.Count);
    if (mode == EPM_POINT || type == EPT_POINTS)
    {
        gl.drawArrays(GL_POINTS, vertexStart(primitives), count);
    }
    else if (type <= EPT_LINES)
    {
        gl.drawArrays(PrimitiveTypeMap[type], vertexStart(primitives), count);
    }
    else if (isPolygonType(type))
    {
        const SPolygonStep& step = polygonStep(type);
        const core::u32 polygons = primitives.getPrimitiveCount();
        for (core::u32 k = 0; k < polygons; ++k)
        {
            gl.drawArrays(GL_LINE_LOOP,
                          vertexStart(primitives) + static_cast<GLint>(k * step.Stride),
                          step.Vertices);
        }
    }
    return true;
}

}  // namespace ferrix::video::detail
