#include "CBatchDriver.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/CAppendMeshBuffer.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "streamLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Design note: a draw is read as 16-bit triangles when it is split; each cluster becomes a
// piece with its own compact vertex and index buffers (every source vertex copied once per
// cluster). Pieces go through the batch baker into the append buffer, which is flushed first
// when the piece would not fit. A piece larger than an empty append buffer is left out with a
// log line instead of being written past the buffer.

namespace ferrix::video
{

namespace
{

constexpr core::u32 FEATURE_BITS_COPIED = (1u << 25) - 1u;

/// The banner printed when a full append buffer is flushed.
void printFlushBanner()
{
    char line[75];
    std::memset(line, '@', 73);
    line[73] = '\n';
    line[74] = '\0';
    for (int i = 0; i < 158; ++i)
    {
        std::fputs(line, stdout);
    }
}

}  // namespace

CBatchDriver::CBatchDriver(core::u32 vertexCapacity, core::u32 indexCapacity, IVideoDriver& real)
    : CNullDriver(real, real.getCurrentRenderTarget() ? real.getCurrentRenderTarget()->getSize()
                                                      : core::dimension2d<core::s32>(0, 0)),
      m_vertexCapacity(vertexCapacity),
      m_indexCapacity(indexCapacity)
{
    setOption(EDO_DYNAMIC_BATCHING, true);
    setFeatures((getFeatures() & ~FEATURE_BITS_COPIED) |
                (real.getFeatures() & FEATURE_BITS_COPIED));
    // Batching is this driver's purpose: the debugger must not switch it off.
    destroyTweakable();
}

CBatchDriver::~CBatchDriver()
{
    m_compileInfo.Streams.reset();
    m_compileInfo.Source.reset();
}

void CBatchDriver::draw(const boost::intrusive_ptr<const CVertexStreams>& streams,
                        const CPrimitiveStream& primitives, CDriverBinding**,
                        const scene::CMeshBuffer* source)
{
    appendDraw(streams, primitives, source);
}

void CBatchDriver::flush()
{
    scene::CAppendMeshBuffer* const appendBuffer = getCurrentAppendBuffer();
    if (appendBuffer == nullptr)
    {
        return;
    }
    appendBuffer->unmapAfterAppend();
    if (m_endOfBatch != nullptr && appendBuffer->getVertexBytesUsed() != 0)
    {
        (*m_endOfBatch)(appendBuffer, getCurrentMaterial());
    }
    appendBuffer->clear();
}

bool CBatchDriver::wantsSplit(const boost::intrusive_ptr<const CVertexStreams>& streams,
                              const CPrimitiveStream& primitives, const scene::CMeshBuffer* source)
{
    if (m_splitChoice != nullptr)
    {
        m_compileInfo.Streams = streams;
        m_compileInfo.Primitives = &primitives;
        m_compileInfo.Source = source;
        return (*m_splitChoice)(nullptr, nullptr, m_compileInfo);
    }
    const bool grid =
        !m_useKdTree && (m_cellSize.x != 0.0f || m_cellSize.y != 0.0f || m_cellSize.z != 0.0f);
    return grid || (m_useKdTree && m_clusteringBudget != 0);
}

ClusterMap CBatchDriver::cluster(const CVertexStreams& streams,
                                 const CPrimitiveStream& primitives) const
{
    ClusterMap clusters;
    // Only 16-bit indexed triangle lists are split; anything else is appended as it is.
    if (primitives.PrimitiveType != EPT_TRIANGLES || primitives.IndexType != EIT_16BIT ||
        streams.getStreamCount() == 0 || !streams.begin()->Buffer)
    {
        return clusters;
    }
    const SVertexStream& position = *streams.begin();
    CPrimitiveStream::SMapBuffer<const core::u16> indices(primitives, EBRMA_READ_LOCAL);
    SVertexStream::SMapBuffer<const core::vector3df> positions(position, EBRMA_READ_LOCAL);
    if (indices.get() == nullptr || positions.get() == nullptr)
    {
        return clusters;
    }
    const core::u32 triangleCount = primitives.Count / 3;
    TriangleArray triangles;
    triangles.reserve(triangleCount);
    core::aabbox3df all;
    for (core::u32 t = 0; t < triangleCount; ++t)
    {
        const core::u16* corner = indices.get() + 3 * t;
        core::aabbox3df box(*positions.at(corner[0]));
        box.addInternalPoint(*positions.at(corner[1]));
        box.addInternalPoint(*positions.at(corner[2]));
        if (t == 0)
        {
            all = box;
        }
        else
        {
            all.addInternalBox(box);
        }
        triangles.emplace_back(t, box);
    }
    if (!m_useKdTree)
    {
        spatialGridClustering(clusters, triangles, m_cellSize);
        return clusters;
    }
    const core::u32 vertices = primitives.VertexEnd - primitives.VertexStart;
    const core::u32 n = vertices * position.Stride / m_clusteringBudget;
    if (n > 1)
    {
        kdTreeClustering(clusters, triangles, vertices / n, all);
    }
    return clusters;
}

CBatchDriver::SPiece CBatchDriver::makePiece(const CVertexStreams& streams,
                                             const CPrimitiveStream& primitives,
                                             const IndexList& triangles)
{
    // Interleaved when every stream shares the first one's stride and it spans them all.
    const core::u32 stride0 = streams.begin()->Stride;
    core::u32 lowest = 0xFFFFFFFFu;
    core::u32 highestEnd = 0;
    core::u32 packed = 0;
    bool sameStride = true;
    const IBuffer* interleavedBuffer = streams.begin()->Buffer.get();
    for (const SVertexStream& s : streams)
    {
        if (!s.Buffer)
        {
            continue;
        }
        sameStride = sameStride && s.Stride == stride0 && s.Buffer.get() == interleavedBuffer;
        lowest = std::min(lowest, s.Offset);
        highestEnd = std::max(highestEnd, s.Offset + s.getValueSize());
        packed += s.getValueSize();
    }
    const bool interleaved = sameStride && stride0 >= highestEnd - lowest;
    boost::intrusive_ptr<CVertexStreams> copy = streams.clone();
    const core::u32 stride = interleaved ? stride0 : packed;

    const core::u32 triangleCount = static_cast<core::u32>(triangles.size());
    const core::u32 vertexBytes = triangleCount * 3 * stride;
    const core::u32 indexBytes = triangleCount * 6;
    boost::intrusive_ptr<IBuffer> vertices = createBuffer(
        EBT_VERTEX, EBU_CLIENT_MEMORY, vertexBytes,
        vertexBytes != 0 ? FerrixAlloc(vertexBytes, memory::EMH_DEFAULT) : nullptr, true);
    boost::intrusive_ptr<IBuffer> indexBuffer = createBuffer(
        EBT_INDEX, EBU_CLIENT_MEMORY, indexBytes,
        indexBytes != 0 ? FerrixAlloc(indexBytes, memory::EMH_DEFAULT) : nullptr, true);
    core::u32 running = 0;
    for (SVertexStream& s : *copy)
    {
        if (!s.Buffer)
        {
            continue;
        }
        s.Buffer = vertices;
        if (interleaved)
        {
            s.Offset -= lowest;
        }
        else
        {
            s.Offset = running;
            s.Stride = static_cast<core::u16>(packed);
            running += s.getValueSize();
        }
    }
    copy->updateHomogeneityInternal(false);

    auto* write = static_cast<core::u8*>(vertices->map(EBMA_WRITE_LOCAL));
    auto* out = static_cast<core::u16*>(indexBuffer->map(EBMA_WRITE_LOCAL));
    CPrimitiveStream::SMapBuffer<const core::u16> in(primitives, EBRMA_READ_LOCAL);
    const core::u8* interleavedSource = nullptr;
    if (interleaved)
    {
        interleavedSource =
            static_cast<const core::u8*>(streams.begin()->Buffer->map(EBRMA_READ_LOCAL));
        interleavedSource = interleavedSource != nullptr ? interleavedSource + lowest : nullptr;
    }
    std::map<core::u16, core::u16> remap;
    core::u16 next = 0;
    for (core::u32 t = 0; write != nullptr && out != nullptr && in.get() != nullptr &&
                          (!interleaved || interleavedSource != nullptr) && t < triangleCount;
         ++t)
    {
        for (core::u32 c = 0; c < 3; ++c)
        {
            const core::u16 index = in.get()[3 * triangles[t] + c];
            auto [entry, added] = remap.emplace(index, next);
            if (added)
            {
                copyVertex(index, streams, *copy, interleavedSource, write, interleaved);
                ++next;
            }
            *out++ = entry->second;
        }
    }
    if (interleavedSource != nullptr)
    {
        streams.begin()->Buffer->unmap();
    }
    if (write != nullptr)
    {
        vertices->unmap();
    }
    if (out != nullptr)
    {
        indexBuffer->unmap();
    }
    copy->setVertexCount(next);
    CPrimitiveStream piece(EPT_TRIANGLES, indexBuffer, 0, EIT_16BIT);
    piece.Count = triangleCount * 3;
    piece.VertexStart = 0;
    piece.VertexEnd = next;
    return {copy, std::move(piece)};
}

void CBatchDriver::appendDraw(const boost::intrusive_ptr<const CVertexStreams>& streams,
                              const CPrimitiveStream& primitives, const scene::CMeshBuffer* source)
{
    std::vector<SPiece, core::SAllocator<SPiece>> pieces;
    if (wantsSplit(streams, primitives, source))
    {
        const ClusterMap clusters = cluster(*streams, primitives);
        if (clusters.size() >= 2)
        {
            for (const auto& [key, triangles] : clusters)
            {
                pieces.push_back(makePiece(*streams, primitives, triangles));
            }
        }
    }
    if (pieces.empty())
    {
        pieces.push_back({streams, primitives});
    }
    scene::CAppendMeshBuffer* buffer = getCurrentAppendBuffer();
    if (buffer == nullptr || !buffer->mapForAppend())
    {
        return;
    }
    for (const SPiece& piece : pieces)
    {
        appendPiece(piece, source);
    }
}

void CBatchDriver::appendPiece(const SPiece& piece, const scene::CMeshBuffer* source)
{
    const CPrimitiveStream& p = piece.Primitives;
    if (p.PrimitiveType <= EPT_LINES || p.IndexType != EIT_16BIT)
    {
        return;
    }
    scene::CAppendMeshBuffer& buffer = *getCurrentAppendBuffer();
    const core::u32 vertices = p.VertexEnd - p.VertexStart;
    const core::u32 primitiveCount = p.getPrimitiveCount();
    const core::u32 triangles = p.PrimitiveType == EPT_QUADS || p.PrimitiveType == EPT_QUAD_STRIP
                                    ? 2 * primitiveCount
                                    : primitiveCount;
    const core::u32 stride = buffer.getVertexSize();
    if (buffer.getVertexCapacity() / stride < vertices ||
        buffer.getIndexCapacity() / buffer.getIndexSize() < 3 * triangles || vertices > 65535)
    {
        os::Printer::logf(ELL_ERROR,
                          "batching: a piece of %u vertices and %u triangles exceeds the append "
                          "buffer; left out",
                          vertices, triangles);
        return;
    }
    if ((buffer.getVertexCapacity() - buffer.getVertexBytesUsed()) / stride < vertices ||
        (buffer.getIndexCapacity() - buffer.getIndexBytesUsed()) / buffer.getIndexSize() <
            3 * triangles ||
        buffer.getUsedVertexCount() + vertices > 65535)
    {
        printFlushBanner();
        flush();
        if (!buffer.mapForAppend())
        {
            return;
        }
    }
    IBatchBaker* baker = getBatchBaker();
    if (baker == nullptr)
    {
        return;
    }
    core::u8 defaultMap[EVA_COUNT];
    const core::u8* attributeMap = nullptr;
    CMaterialVertexAttributeMap* current = getCurrentVertexAttributeMap();
    const CVertexAttributeMap* entry = current != nullptr ? current->get(0) : nullptr;
    if (entry != nullptr)
    {
        attributeMap = entry->Map;
    }
    else
    {
        std::memset(defaultMap, 0xFF, sizeof(defaultMap));
        core::u8 index = 0;
        for (const SVertexStream& s : *piece.Streams)
        {
            if (s.Attribute < EVA_COUNT)
            {
                defaultMap[s.Attribute] = index;
            }
            ++index;
        }
        attributeMap = defaultMap;
    }
    const core::u32 usedVertices = buffer.getUsedVertexCount();
    const core::u32 usedIndices = buffer.getUsedIndexCount();
    CMaterial* material = getSourceClone() != nullptr ? getSourceClone() : getCurrentMaterial();
    baker->bake(piece.Streams, p, material, getCloneTechnique(), attributeMap,
                getBatchMaterial().get(), *buffer.Streams, buffer.Primitives, this, p.VertexStart,
                p.VertexEnd, 0, primitiveCount, usedVertices, usedIndices / 3, 0xFFFFFFFFu);
    buffer.setVertexBytesUsed(std::max(buffer.getVertexBytesUsed(),
                                       stride * ((vertices & 0xFFFFu) + (usedVertices & 0xFFFFu))));
    buffer.setIndexBytesUsed(std::max(buffer.getIndexBytesUsed(),
                                      buffer.getIndexSize() * 3 * (triangles + usedIndices / 3)));
    if (m_segmentCompile != nullptr)
    {
        m_compileInfo.Streams = piece.Streams;
        m_compileInfo.Primitives = &p;
        m_compileInfo.Source = source;
        (void)(*m_segmentCompile)(nullptr, nullptr, m_compileInfo);
    }
}

}  // namespace ferrix::video
