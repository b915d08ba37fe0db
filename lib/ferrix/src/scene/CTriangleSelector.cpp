#include "scene/CTriangleSelector.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/IMesh.h"
#include "ferrix/scene/ISceneNode.h"
#include "ferrix/video/EVertexAttribute.h"
#include "scene/triangleQueries.h"

#include <cstring>

// Meshes come from files, so the build trusts no count: it reads only whole index triples that
// lie inside the mapped index buffer and only vertices whose bytes lie inside the mapped
// position buffer; a triple that points past either is dropped.

namespace ferrix::scene
{

namespace
{

constexpr core::u32 INDEX_BYTES = 2;

/// Reads one position of components values of type T (2 to 4; a fourth is ignored, a missing
/// third is 0), converted to float without scaling.
template <class T>
core::vector3df readPosition(const core::u8* vertex, core::u32 components)
{
    T v[3] = {};
    std::memcpy(v, vertex, sizeof(T) * (components < 3 ? components : 3));
    return {static_cast<core::f32>(v[0]), static_cast<core::f32>(v[1]),
            static_cast<core::f32>(v[2])};
}

using PositionReader = core::vector3df (*)(const core::u8*, core::u32);

/// The reader for a stream's value type; null for layouts that give no triangles.
PositionReader getReader(core::u32 valueType, core::u32 components)
{
    if (components < 2 || components > 4)
    {
        return nullptr;
    }
    switch (valueType)
    {
        case video::EVAVT_BYTE:
            return &readPosition<core::s8>;
        case video::EVAVT_UBYTE:
            return &readPosition<core::u8>;
        case video::EVAVT_SHORT:
            return &readPosition<core::s16>;
        case video::EVAVT_USHORT:
            return &readPosition<core::u16>;
        case video::EVAVT_INT:
            return &readPosition<core::s32>;
        case video::EVAVT_UINT:
            return &readPosition<core::u32>;
        case video::EVAVT_FLOAT:
            return &readPosition<core::f32>;
        default:
            return nullptr;
    }
}

/// The positions of one mapped stream, bounded by the bytes the buffer holds.
struct SPositionSource
{
    const core::u8* Data;
    core::u64 AvailableBytes;
    core::u32 Stride;
    core::u32 VertexBytes;
    core::u32 Components;
    PositionReader Read;

    bool get(core::u32 index, core::vector3df& out) const
    {
        if (static_cast<core::u64>(index) * Stride + VertexBytes > AvailableBytes)
        {
            return false;
        }
        out = Read(Data + static_cast<std::size_t>(index) * Stride, Components);
        return true;
    }
};

/// Appends the triangle of vertices (i0, i1, i2), corners stored in reverse order.
void appendTriangle(const SPositionSource& positions, core::u32 i0, core::u32 i1, core::u32 i2,
                    CTriangleSelector::TriangleArray& out)
{
    core::triangle3df t;
    if (positions.get(i2, t.pointA) && positions.get(i1, t.pointB) && positions.get(i0, t.pointC))
    {
        out.push_back(t);
    }
}

/// Appends the triangles of one triangle-list buffer.
void appendBuffer(const CMeshBuffer& buffer, CTriangleSelector::TriangleArray& out)
{
    const video::CPrimitiveStream& primitives = buffer.Primitives;
    if (primitives.PrimitiveType != video::EPT_TRIANGLES || !buffer.Streams ||
        buffer.Streams->begin() == buffer.Streams->end())
    {
        return;
    }
    const video::SVertexStream& stream = *buffer.Streams->begin();
    const PositionReader read = getReader(stream.ValueType, stream.ComponentCount);
    if (read == nullptr || !stream.Buffer || stream.Offset > stream.Buffer->getSize())
    {
        return;
    }
    const video::CPrimitiveStream::SMapBuffer<const core::u8> indexMap(primitives,
                                                                       video::EBRMA_READ);
    const bool indexed = primitives.IndexBuffer != nullptr;
    if (indexed &&
        (indexMap.get() == nullptr || primitives.IndexOffset > primitives.IndexBuffer->getSize()))
    {
        return;
    }
    const video::SVertexStream::SMapBuffer<const core::u8> positionMap(stream, video::EBRMA_READ);
    if (positionMap.get() == nullptr)
    {
        return;
    }
    const core::u32 valueBytes = video::getValueTypeSize(stream.ValueType);
    const SPositionSource positions{
        positionMap.get(),     stream.Buffer->getSize() - stream.Offset,
        stream.Stride,         valueBytes * (stream.ComponentCount < 3 ? 2u : 3u),
        stream.ComponentCount, read};
    core::u32 count = primitives.Count;
    if (indexed)
    {
        const core::u32 available =
            (primitives.IndexBuffer->getSize() - primitives.IndexOffset) / INDEX_BYTES;
        count = count < available ? count : available;
    }
    for (core::u32 first = 0; first + 3 <= count; first += 3)
    {
        if (!indexed)
        {
            appendTriangle(positions, first, first + 1, first + 2, out);
            continue;
        }
        core::u16 idx[3];
        std::memcpy(idx, indexMap.get() + static_cast<std::size_t>(first) * INDEX_BYTES,
                    sizeof(idx));
        appendTriangle(positions, idx[0], idx[1], idx[2], out);
    }
}

}  // namespace

// ---- Construction ----

CTriangleSelector::CTriangleSelector(const boost::intrusive_ptr<const IMesh>& mesh,
                                     const ISceneNode* node, bool bakeTransform)
    : SceneNode(node), BakeTransform(bakeTransform)
{
    if (!mesh)
    {
        os::Printer::log("Triangle selector built without a mesh", ELL_WARNING);
        return;
    }
    const core::u32 bufferCount = mesh->getMeshBufferCount();
    core::u64 indexTotal = 0;
    for (core::u32 i = 0; i < bufferCount; ++i)
    {
        const boost::intrusive_ptr<CMeshBuffer> buffer = mesh->getMeshBuffer(i);
        indexTotal += buffer ? buffer->Primitives.Count : 0;
    }
    Triangles.reserve(static_cast<std::size_t>(indexTotal / 3));
    for (core::u32 i = 0; i < bufferCount; ++i)
    {
        if (const boost::intrusive_ptr<CMeshBuffer> buffer = mesh->getMeshBuffer(i))
        {
            appendBuffer(*buffer, Triangles);
        }
    }
    if (SceneNode != nullptr && BakeTransform)
    {
        const core::matrix4& m = SceneNode->getAbsoluteTransformation();
        for (core::triangle3df& t : Triangles)
        {
            m.transformVect(t.pointA);
            m.transformVect(t.pointB);
            m.transformVect(t.pointC);
        }
    }
}

// ---- Queries ----

core::s32 CTriangleSelector::getTriangleCount() const
{
    return static_cast<core::s32>(Triangles.size());
}

void CTriangleSelector::getTriangles(core::triangle3df* triangles, core::s32 arraySize,
                                     core::s32& outTriangleCount,
                                     const core::matrix4* transform) const
{
    beginQuery(triangles, arraySize, transform);
    for (const core::triangle3df& t : Triangles)
    {
        if (isOutputFull() || !write(t))
        {
            break;
        }
    }
    outTriangleCount = QueryOutputCount;
}

void CTriangleSelector::getTriangles(core::triangle3df* triangles, core::s32 arraySize,
                                     core::s32& outTriangleCount, const core::aabbox3df& box,
                                     const core::matrix4* transform) const
{
    beginQuery(triangles, arraySize, transform);
    setQueryBox(box);
    writeCandidates(false);
    outTriangleCount = QueryOutputCount;
}

void CTriangleSelector::getTriangles(core::triangle3df* triangles, core::s32 arraySize,
                                     core::s32& outTriangleCount, const core::line3df& line,
                                     const core::matrix4* transform) const
{
    beginQuery(triangles, arraySize, transform);
    setQueryLine(line);
    writeCandidates(true);
    outTriangleCount = QueryOutputCount;
}

// ---- Query scratch ----

const core::matrix4* CTriangleSelector::getLiveTransform() const
{
    if (SceneNode == nullptr || BakeTransform)
    {
        return nullptr;
    }
    const core::matrix4& n = SceneNode->getAbsoluteTransformation();
    return n.getDefinitelyIdentityMatrix() ? nullptr : &n;
}

void CTriangleSelector::beginQuery(core::triangle3df* triangles, core::s32 arraySize,
                                   const core::matrix4* transform) const
{
    QueryOutput = triangles;
    QueryOutputSize = triangles != nullptr && arraySize > 0 ? arraySize : 0;
    QueryOutputCount = 0;
    QueryTransform = transform != nullptr ? *transform : core::matrix4();
    if (const core::matrix4* n = getLiveTransform())
    {
        QueryTransform = QueryTransform * *n;
    }
}

void CTriangleSelector::setQueryBox(const core::aabbox3df& box) const
{
    QueryBox = box;
    if (const core::matrix4* n = getLiveTransform())
    {
        core::matrix4 m = *n;
        if (!m.makeInverse())
        {
            m = *n;
        }
        // All eight corners: two corners alone shrink the box under a rotation.
        m.transformBoxEx(QueryBox);
    }
}

void CTriangleSelector::setQueryLine(const core::line3df& line) const
{
    QueryLine = line;
    if (const core::matrix4* n = getLiveTransform())
    {
        core::matrix4 m = *n;
        if (!m.makeInverse())
        {
            m = *n;
        }
        m.transformVect(QueryLine.start);
        m.transformVect(QueryLine.end);
    }
    QueryLineLengthSQ = QueryLine.getLengthSQ();
    QueryLineDirection = QueryLine.getVector();
    QueryLineDirection.normalize();
    QueryBox = boxAround(QueryLine.start, QueryLine.end);
}

bool CTriangleSelector::write(const core::triangle3df& t) const
{
    core::triangle3df& out = QueryOutput[QueryOutputCount];
    out = t;
    if (!QueryTransform.getDefinitelyIdentityMatrix())
    {
        QueryTransform.transformVect(out.pointA);
        QueryTransform.transformVect(out.pointB);
        QueryTransform.transformVect(out.pointC);
    }
    ++QueryOutputCount;
    return !isOutputFull();
}

void CTriangleSelector::writeCandidates(bool line) const
{
    (void)writeMatching(Triangles, line);
}

bool CTriangleSelector::writeMatching(const TriangleArray& span, bool line) const
{
    if (isOutputFull())
    {
        return false;
    }
    for (const core::triangle3df& t : span)
    {
        if (isTriangleOutsideBox(t, QueryBox) ||
            (line && !segmentHitsTriangle(t, QueryLine.start, QueryLine.end, QueryLineDirection,
                                          QueryLineLengthSQ)))
        {
            continue;
        }
        if (!write(t))
        {
            return false;
        }
    }
    return true;
}

// ---- Creation ----

boost::intrusive_ptr<ITriangleSelector> createTriangleSelector(
    const boost::intrusive_ptr<const IMesh>& mesh, const ISceneNode* node, bool bakeTransform)
{
    return adopt(new (memory::EMH_DEFAULT) CTriangleSelector(mesh, node, bakeTransform));
}

}  // namespace ferrix::scene
