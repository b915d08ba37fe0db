// Immediate drawing: lines, triangle and box outlines and the full-screen quad. Every draw
// points the shared drawing buffers at the vertices of this one call and ends in draw; the
// buffers are emptied again afterwards so that they never keep a pointer to the caller's (or
// this function's) memory.
#include "ferrix/core/processBuffer.h"
#include "ferrix/video/IVideoDriver.h"

namespace ferrix::video
{
namespace
{

enum EDrawingBuffer
{
    BUFFER_A = 0,
    BUFFER_B = 1,
    BUFFER_C = 2
};

/// One vertex of the quad streams: colour at byte 0, position at byte 4.
struct SQuadVertex
{
    SColor Color;
    core::f32 X, Y, Z;
};
static_assert(sizeof(SQuadVertex) == 16);

constexpr core::u32 bit(core::u32 attribute)
{
    return 1u << attribute;
}

void setStream(CVertexStreams& streams, core::u32 attribute,
               const boost::intrusive_ptr<IBuffer>& buffer, core::u32 offset, core::u16 valueType,
               core::u16 components, core::u16 stride)
{
    SVertexStreamData data;
    data.Buffer = buffer;
    data.Offset = offset;
    data.ValueType = valueType;
    data.ComponentCount = components;
    data.Stride = stride;
    streams.setStream(streams.getStream(attribute), data, false);
}

/// The corners of the box outline: corner i takes the maximum x for bit 2, y for bit 0 and z
/// for bit 1; each pair of indices is one edge.
constexpr core::u16 BOX_INDICES[24] = {5, 1, 1, 3, 3, 7, 7, 5, 0, 2, 2, 6,
                                       6, 4, 4, 0, 1, 0, 3, 2, 7, 6, 5, 4};
constexpr core::u16 TRIANGLE_INDICES[6] = {0, 1, 1, 2, 2, 0};

}  // namespace

bool IVideoDriver::initDrawingData()
{
    for (core::u32 i = 0; i < 3; ++i)
    {
        m_drawingBuffers[i] = createBuffer(i == BUFFER_C ? EBT_INDEX : EBT_VERTEX,
                                           EBU_CLIENT_MEMORY, 0, nullptr, false);
        if (!m_drawingBuffers[i])
        {
            clearDrawingData();
            return false;
        }
    }
    const boost::intrusive_ptr<IBuffer>& a = m_drawingBuffers[BUFFER_A];
    const boost::intrusive_ptr<IBuffer>& b = m_drawingBuffers[BUFFER_B];

    m_quadStreams = CVertexStreams::allocate(bit(EVA_POSITION) | bit(EVA_COLOR0));
    setStream(*m_quadStreams, EVA_POSITION, a, 4, EVAVT_FLOAT, 3, 16);
    setStream(*m_quadStreams, EVA_COLOR0, a, 0, EVAVT_UBYTE, 4, 16);

    m_lineStreams = CVertexStreams::allocate(bit(EVA_POSITION) | bit(EVA_COLOR0));
    setStream(*m_lineStreams, EVA_POSITION, a, 0, EVAVT_FLOAT, 3, 12);
    setStream(*m_lineStreams, EVA_COLOR0, b, 0, EVAVT_UBYTE, 4, 4);

    m_2DStreams =
        CVertexStreams::allocate(bit(EVA_POSITION) | bit(EVA_TEXCOORD0) | bit(EVA_COLOR0));
    setStream(*m_2DStreams, EVA_POSITION, a, 12, EVAVT_FLOAT, 3, 24);
    setStream(*m_2DStreams, EVA_TEXCOORD0, a, 0, EVAVT_FLOAT, 2, 24);
    setStream(*m_2DStreams, EVA_COLOR0, a, 8, EVAVT_UBYTE, 4, 24);
    return true;
}

void IVideoDriver::clearDrawingData()
{
    m_quadStreams.reset();
    m_lineStreams.reset();
    m_2DStreams.reset();
    for (boost::intrusive_ptr<IBuffer>& buffer : m_drawingBuffers)
    {
        buffer.reset();
    }
}

void IVideoDriver::drawFullScreenQuad(const SColor* colors)
{
    if (colors == nullptr || (!m_quadStreams && !initDrawingData()))
    {
        return;
    }
    const core::matrix4 world = getTransform(ETS_WORLD);
    const core::matrix4 view = getTransform(ETS_VIEW);
    const core::matrix4 projection = getTransform(ETS_PROJECTION);
    setTransform(ETS_WORLD, core::IdentityMatrix);
    setTransform(ETS_VIEW, core::IdentityMatrix);
    setTransform(ETS_PROJECTION, core::IdentityMatrix);

    SQuadVertex vertices[4] = {{colors[0], -1.0f, -1.0f, 0.0f},
                               {colors[1], -1.0f, 1.0f, 0.0f},
                               {colors[2], 1.0f, -1.0f, 0.0f},
                               {colors[3], 1.0f, 1.0f, 0.0f}};
    m_drawingBuffers[BUFFER_A]->reset(sizeof(vertices), vertices, false);
    m_quadStreams->setVertexCount(4);
    draw(m_quadStreams, CPrimitiveStream(EPT_TRIANGLE_STRIP, 0, 4), nullptr, nullptr);
    m_drawingBuffers[BUFFER_A]->reset(0, nullptr, false);

    setTransform(ETS_WORLD, world);
    setTransform(ETS_VIEW, view);
    setTransform(ETS_PROJECTION, projection);
}

void IVideoDriver::draw3DLine(const core::vector3df& start, const core::vector3df& end,
                              SColor color)
{
    if (!m_quadStreams && !initDrawingData())
    {
        return;
    }
    SQuadVertex vertices[2] = {{color, start.x, start.y, start.z}, {color, end.x, end.y, end.z}};
    m_drawingBuffers[BUFFER_A]->reset(sizeof(vertices), vertices, false);
    m_quadStreams->setVertexCount(2);
    draw(m_quadStreams, CPrimitiveStream(EPT_LINES, 0, 2), nullptr, nullptr);
    m_drawingBuffers[BUFFER_A]->reset(0, nullptr, false);
}

void IVideoDriver::draw2DLine(const core::position2d<core::s32>& start,
                              const core::position2d<core::s32>& end, SColor color)
{
    draw3DLine(
        core::vector3df(static_cast<core::f32>(start.x), static_cast<core::f32>(start.y), 0.0f),
        core::vector3df(static_cast<core::f32>(end.x), static_cast<core::f32>(end.y), 0.0f), color);
}

void IVideoDriver::draw3DLines(const core::vector3df* positions, const core::u16* indices,
                               const SColor* colors, core::u32 vertexCount, core::u32 lineCount)
{
    if (positions == nullptr || indices == nullptr || colors == nullptr || lineCount == 0 ||
        (!m_lineStreams && !initDrawingData()))
    {
        return;
    }
    // The buffers only borrow the caller's arrays for the length of the draw.
    m_drawingBuffers[BUFFER_A]->reset(vertexCount * 12u, const_cast<core::vector3df*>(positions),
                                      false);
    m_drawingBuffers[BUFFER_B]->reset(vertexCount * 4u, const_cast<SColor*>(colors), false);
    m_drawingBuffers[BUFFER_C]->reset(lineCount * 4u, const_cast<core::u16*>(indices), false);
    drawLines(vertexCount, lineCount);
    for (boost::intrusive_ptr<IBuffer>& buffer : m_drawingBuffers)
    {
        buffer->reset(0, nullptr, false);
    }
}

void IVideoDriver::drawLines(core::u32 vertexCount, core::u32 lineCount)
{
    m_lineStreams->setVertexCount(vertexCount);
    CPrimitiveStream primitives(EPT_LINES, m_drawingBuffers[BUFFER_C], 0, EIT_16BIT);
    primitives.Count = 2u * lineCount;
    primitives.VertexStart = 0;
    primitives.VertexEnd = vertexCount;
    draw(m_lineStreams, primitives, nullptr, nullptr);
}

void IVideoDriver::draw2DLines(const core::position2d<core::s32>* points, const core::u16* indices,
                               const SColor* colors, core::u32 pointCount, core::u32 lineCount)
{
    if (points == nullptr || pointCount == 0)
    {
        return;
    }
    auto* positions = static_cast<core::vector3df*>(
        core::allocProcessBuffer(static_cast<core::s32>(pointCount * sizeof(core::vector3df))));
    if (positions == nullptr)
    {
        return;
    }
    for (core::u32 i = 0; i < pointCount; ++i)
    {
        positions[i] = core::vector3df(static_cast<core::f32>(points[i].x),
                                       static_cast<core::f32>(points[i].y), 0.0f);
    }
    draw3DLines(positions, indices, colors, pointCount, lineCount);
    core::releaseProcessBuffer(positions);
}

void IVideoDriver::draw3DTriangle(const core::triangle3df& triangle, SColor color)
{
    const core::vector3df corners[3] = {triangle.pointA, triangle.pointB, triangle.pointC};
    const SColor colors[3] = {color, color, color};
    draw3DLines(corners, TRIANGLE_INDICES, colors, 3, 3);
}

void IVideoDriver::draw3DBox(const core::aabbox3df& box, SColor color)
{
    core::vector3df corners[8];
    SColor colors[8];
    for (core::u32 i = 0; i < 8; ++i)
    {
        corners[i] = core::vector3df((i & 4u) != 0 ? box.maxEdge.x : box.minEdge.x,
                                     (i & 1u) != 0 ? box.maxEdge.y : box.minEdge.y,
                                     (i & 2u) != 0 ? box.maxEdge.z : box.minEdge.z);
        colors[i] = color;
    }
    draw3DLines(corners, BOX_INDICES, colors, 8, 12);
}

}  // namespace ferrix::video
