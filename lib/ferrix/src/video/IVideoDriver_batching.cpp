#include "ferrix/core/processBuffer.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/CAppendMeshBuffer.h"
#include "ferrix/scene/CBatchMesh.h"
#include "ferrix/video/IVideoDriver.h"
#include "streamLayout.h"
#include "video/SDebuggerEvent.h"

#include <algorithm>
#include <cstring>

// Design note: with dynamic batching on, small draws are copied by the current material's
// batch baker into the current append buffer and drawn together when the buffer is full, the
// material changes or something cannot be batched; two append buffers alternate so that a drawn
// batch is never overwritten by the next one. Process buffers lend CPU memory to meshes that
// compute vertices every frame, from a pool and the scratch heap or kept per binding.

namespace ferrix::video
{

core::u8 IVideoDriver::DefaultAttribMap[EVA_COUNT];

const core::u8* IVideoDriver::findAttributeMap(const CVertexStreams& streams,
                                               const CMaterialRenderer* renderer,
                                               core::u8 technique, core::u8 pass) const
{
    if (m_currentAttributeMap != nullptr)
    {
        // The maps hold one slot per pass of every technique, in order.
        core::u32 slot = pass;
        for (core::u8 t = 0; renderer != nullptr && t < technique; ++t)
        {
            slot += renderer->getPassCount(t);
        }
        if (const CVertexAttributeMap* entry = m_currentAttributeMap->get(slot))
        {
            return entry->Map;
        }
    }
    std::memset(DefaultAttribMap, 0xFF, sizeof(DefaultAttribMap));
    core::u8 index = 0;
    for (const SVertexStream& stream : streams)
    {
        if (stream.Attribute < EVA_COUNT)
        {
            DefaultAttribMap[stream.Attribute] = index;
        }
        ++index;
    }
    return DefaultAttribMap;
}

namespace
{

constexpr core::u32 MAX_BATCH_VERTICES = 65536;

/// Triangles the baker writes for primitives: quads and quad strips take two per primitive.
core::u32 triangleCount(const CPrimitiveStream& primitives)
{
    const core::u32 count = primitives.getPrimitiveCount();
    return primitives.PrimitiveType == EPT_QUADS || primitives.PrimitiveType == EPT_QUAD_STRIP
               ? 2 * count
               : count;
}

/// Whether two append buffers lay their vertices out differently.
bool layoutDiffers(const scene::CAppendMeshBuffer& a, const scene::CAppendMeshBuffer& b)
{
    if (a.getVertexSize() != b.getVertexSize() ||
        a.Streams->getStreamCount() != b.Streams->getStreamCount())
    {
        return true;
    }
    for (core::u32 i = 0; i < a.Streams->getStreamCount(); ++i)
    {
        const SVertexStream& x = a.Streams->begin()[i];
        const SVertexStream& y = b.Streams->begin()[i];
        if (static_cast<bool>(x.Buffer) != static_cast<bool>(y.Buffer) || x.Offset != y.Offset ||
            x.ValueType != y.ValueType || x.ComponentCount != y.ComponentCount ||
            x.Stride != y.Stride)
        {
            return true;
        }
    }
    return false;
}

}  // namespace

CDriverBinding::~CDriverBinding()
{
    if (ProcessBuffer && Driver != nullptr)
    {
        Driver->releaseProcessBuffer(EPBT_PER_BINDING, nullptr, 0, 0, this);
    }
    ProcessBuffer.reset();
}

// ---- Set-up ----

void IVideoDriver::initBatchingData(core::u32 appendVertexBytes, core::u32 appendIndexBytes)
{
    clearBatchingData();
    m_processBufferPool.push_back(createBuffer(EBT_VERTEX, EBU_CLIENT_MEMORY, 0, nullptr, true));
    for (int i = 0; i < 2; ++i)
    {
        m_appendBuffers.push_back(new (memory::EMH_DEFAULT) scene::CAppendMeshBuffer(
            appendVertexBytes, appendIndexBytes, this, EBU_CLIENT_MEMORY, 0xFFFFFFFFu));
    }
    m_ringIndex = 0;
    m_currentAppendBuffer = m_appendBuffers[0].get();
}

void IVideoDriver::clearBatchingData()
{
    m_currentAppendBuffer = nullptr;
    m_appendBuffers.clear();
    m_ringIndex = 0;
    m_processBufferPool.clear();
}

// ---- Drawing ----

void IVideoDriver::draw(const boost::intrusive_ptr<const CVertexStreams>& streams,
                        const CPrimitiveStream& primitives, CDriverBinding** binding,
                        const scene::CMeshBuffer*)
{
    const debugger::SDrawEventData drawData{streams.get(), &primitives};
    const detail::SDebuggerEvent event(debugger::EEK_DRAW, &drawData);
    if (primitives.Count == 0)
    {
        return;
    }
    if ((m_options & EDO_DYNAMIC_BATCHING) != 0)
    {
        (void)appendBatch(streams, primitives, binding);
    }
    else
    {
        (void)drawImpl(streams, primitives, binding);
    }
}

bool IVideoDriver::appendBatch(const boost::intrusive_ptr<const CVertexStreams>& streams,
                               const CPrimitiveStream& primitives, CDriverBinding** binding)
{
    scene::CAppendMeshBuffer* buffer = m_currentAppendBuffer;
    const core::u32 vertices = primitives.VertexEnd - primitives.VertexStart;
    const core::u32 triangles = triangleCount(primitives);
    const bool batchable = buffer != nullptr && m_batchBaker && m_sourceClone != nullptr &&
                           buffer->getVertexCapacity() / buffer->getVertexSize() >= vertices &&
                           buffer->getIndexCapacity() / buffer->getIndexSize() >= 3 * triangles &&
                           vertices <= m_batchVertexLimit && primitives.PrimitiveType > EPT_LINES &&
                           (primitives.IndexType == EIT_NONE || primitives.IndexType == EIT_16BIT);
    if (!batchable)
    {
        if (!m_batchBaker)
        {
            // The current material draws with its own state: nothing to switch.
            if ((m_options & EDO_KEEP_BATCH_ON_UNBATCHABLE) == 0)
            {
                (void)drawPendingBatch();
            }
            (void)drawImpl(streams, primitives, binding);
            return true;
        }
        if ((m_options & EDO_KEEP_BATCH_ON_UNBATCHABLE) == 0)
        {
            (void)drawPendingBatch();
            if ((m_stateFlags & ESF_APPEND_BUFFER_CHANGED) != 0)
            {
                m_stateFlags &= ~ESF_APPEND_BUFFER_CHANGED;
                m_batchBaker->configureAppendBuffer(m_currentAppendBuffer);
            }
        }
        CMaterialVertexAttributeMap* map = m_currentAttributeMap;
        commitMaterial(m_sourceClone, m_cloneTechnique, map);
        (void)drawImpl(streams, primitives, binding);
        if ((m_options & EDO_KEEP_BATCH_ON_UNBATCHABLE) != 0)
        {
            commitMaterial(m_batchMaterial.get(), 0, map);
        }
        return true;
    }

    const core::u32 stride = buffer->getVertexSize();
    const core::u32 freeVertexBytes = buffer->getVertexCapacity() - buffer->getVertexBytesUsed();
    const core::u32 freeIndexBytes = buffer->getIndexCapacity() - buffer->getIndexBytesUsed();
    if (freeVertexBytes / stride < vertices ||
        freeIndexBytes / buffer->getIndexSize() < 3 * triangles ||
        buffer->getUsedVertexCount() + vertices >= MAX_BATCH_VERTICES)
    {
        (void)drawPendingBatch();
        if ((m_stateFlags & ESF_APPEND_BUFFER_CHANGED) != 0)
        {
            m_stateFlags &= ~ESF_APPEND_BUFFER_CHANGED;
            m_batchBaker->configureAppendBuffer(m_currentAppendBuffer);
        }
        buffer = m_currentAppendBuffer;
    }
    if (!buffer->mapForAppend())
    {
        (void)drawImpl(streams, primitives, binding);
        return true;
    }

    const core::u8* attributeMap =
        findAttributeMap(*streams, m_sourceClone->getRenderer().get(), m_cloneTechnique, 0);

    const core::u32 usedVertices = buffer->getUsedVertexCount();
    const core::u32 usedIndices = buffer->getUsedIndexCount();
    m_batchBaker->bake(streams, primitives, m_sourceClone, m_cloneTechnique, attributeMap,
                       m_batchMaterial.get(), *buffer->Streams, buffer->Primitives, this,
                       primitives.VertexStart, primitives.VertexEnd, 0,
                       primitives.getPrimitiveCount(), usedVertices, usedIndices / 3, 0xFFFFFFFFu);
    const core::u32 vertexBytes = stride * ((usedVertices & 0xFFFFu) + (vertices & 0xFFFFu));
    buffer->setVertexBytesUsed(std::max(buffer->getVertexBytesUsed(), vertexBytes));
    buffer->Streams->setVertexCount(buffer->getUsedVertexCount());
    const core::u32 indexBytes = buffer->getIndexSize() * (3 * triangles + 3 * (usedIndices / 3));
    buffer->setIndexBytesUsed(std::max(buffer->getIndexBytesUsed(), indexBytes));
    return true;
}

bool IVideoDriver::drawPendingBatch()
{
    scene::CAppendMeshBuffer* buffer = m_currentAppendBuffer;
    if (buffer == nullptr)
    {
        return true;
    }
    buffer->unmapAfterAppend();
    const core::u32 vertices = buffer->getUsedVertexCount();
    const core::u32 indices = buffer->getUsedIndexCount();
    if (vertices == 0 || indices == 0)
    {
        return true;
    }
    buffer->Primitives.IndexType = EIT_16BIT;
    buffer->Primitives.Count = indices;
    buffer->Primitives.VertexStart = 0;
    buffer->Primitives.VertexEnd = vertices;
    buffer->Streams->setVertexCount(vertices);

    const bool moveWorld = !getTransform(ETS_WORLD).isIdentity();
    core::matrix4 savedWorld;
    if (moveWorld)
    {
        savedWorld = getTransform(ETS_WORLD);
        setTransform(ETS_WORLD, core::IdentityMatrix);
    }
    CMaterialVertexAttributeMap* savedMap = m_currentAttributeMap;
    boost::intrusive_ptr<CMaterialVertexAttributeMap> batchMap;
    if (m_batchBaker)
    {
        batchMap =
            m_batchBaker->getVertexAttributeMap(buffer->Streams, buffer->Primitives, nullptr);
        m_currentAttributeMap = batchMap.get();
    }
    (void)drawImpl(buffer->Streams, buffer->Primitives, nullptr);
    m_currentAttributeMap = savedMap;
    if (moveWorld)
    {
        setTransform(ETS_WORLD, savedWorld);
    }

    buffer->clear();
    if (m_appendBuffers.empty())
    {
        return true;
    }
    m_ringIndex = (m_ringIndex + 1) % static_cast<core::u32>(m_appendBuffers.size());
    m_currentAppendBuffer = m_appendBuffers[m_ringIndex].get();
    if (layoutDiffers(*buffer, *m_currentAppendBuffer))
    {
        m_stateFlags |= ESF_APPEND_BUFFER_CHANGED;
    }
    return true;
}

// ---- Process buffers ----

std::unique_ptr<CDriverBinding> IVideoDriver::createBinding()
{
    return std::unique_ptr<CDriverBinding>(new (memory::EMH_DEFAULT) CDriverBinding(this));
}

namespace
{

// Points the streams of mask into the vertex range of the binding's batch segment; false when
// the segment is unknown or cannot take the request.
bool pointIntoSegment(const CDriverBinding& binding, core::u32 vertexStart, core::u32 vertexEnd,
                      core::u32 mask, const boost::intrusive_ptr<CVertexStreams>& streams)
{
    const scene::CBatchMesh::SSegment* segment = binding.BatchMesh->getSegment(binding.SegmentId);
    const scene::CBatchMesh::SBatch* batch = binding.BatchMesh->getSegmentBatch(binding.SegmentId);
    if (segment == nullptr || !batch->MeshBuffer || !batch->MeshBuffer->Streams || !streams)
    {
        os::Printer::log("process buffer: no batch segment", ELL_WARNING);
        return false;
    }
    if (!detail::assignSegment(*batch->MeshBuffer->Streams, segment->VertexStart,
                               segment->VertexEnd, vertexStart, vertexEnd, mask, *streams))
    {
        os::Printer::log("process buffer: vertices do not fit the batch segment", ELL_WARNING);
        return false;
    }
    return true;
}

}  // namespace

core::u32 IVideoDriver::getProcessBuffer(E_PROCESS_BUFFER_TYPE type, core::u32 vertexStart,
                                         core::u32 vertexEnd, core::u32 mask,
                                         const boost::intrusive_ptr<CVertexStreams>& streams,
                                         CDriverBinding** binding, bool allocate)
{
    if (type == EPBT_TEMPORARY)
    {
        const CDriverBinding* kept = binding != nullptr ? *binding : nullptr;
        if (kept != nullptr && ((kept->ProcessBuffer && kept->ProcessBuffer->getLocalCopy()) ||
                                kept->BatchMesh != nullptr))
        {
            return EPBR_UP_TO_DATE;
        }
        if (m_processBufferPool.empty())
        {
            m_processBufferPool.push_back(
                createBuffer(EBT_VERTEX, EBU_CLIENT_MEMORY, 0, nullptr, true));
        }
        if (vertexStart == vertexEnd || mask == 0 || !streams || !m_processBufferPool.back())
        {
            return EPBR_NO_BUFFER;
        }
        const core::u32 stride = detail::getStrides(mask, *streams);
        const core::u32 bytes = (vertexEnd - vertexStart) * stride;
        void* memory = core::allocProcessBuffer(static_cast<core::s32>(bytes));
        if (memory == nullptr)
        {
            return EPBR_NO_BUFFER;
        }
        boost::intrusive_ptr<IBuffer> buffer = m_processBufferPool.back();
        buffer->reset(bytes, memory, false);
        detail::assignBuffer(buffer, stride, -static_cast<core::s32>(vertexStart * stride), mask,
                             *streams);
        m_processBufferPool.pop_back();
        return EPBR_FILL;
    }
    if (type != EPBT_PER_BINDING)
    {
        return EPBR_FILL;
    }
    if (binding == nullptr)
    {
        return EPBR_NO_BUFFER;
    }
    if (*binding == nullptr)
    {
        // The slot belongs to the mesh buffer, which deletes the binding with itself.
        *binding = createBinding().release();
    }
    CDriverBinding& b = **binding;
    if (b.BatchMesh != nullptr)
    {
        // The rewritten vertices go straight into the segment's range of the batch.
        return pointIntoSegment(b, vertexStart, vertexEnd, mask, streams)
                   ? (EPBR_FILL | EPBR_BATCH_SEGMENT)
                   : EPBR_NO_BUFFER;
    }
    const bool hasData = b.ProcessBuffer && b.ProcessBuffer->getLocalCopy() != nullptr;
    if (hasData && b.VertexStart == vertexStart && b.VertexEnd == vertexEnd && streams)
    {
        const core::u32 stride = detail::getStrides(b.AttributeMask, *streams);
        detail::assignBuffer(b.ProcessBuffer, stride, -static_cast<core::s32>(vertexStart * stride),
                             b.AttributeMask, *streams);
        return EPBR_FILL;
    }
    if (!allocate)
    {
        return hasData ? (EPBR_NO_BUFFER | EPBR_BATCH_SEGMENT) : EPBR_UP_TO_DATE;
    }
    if (vertexStart == vertexEnd || mask == 0 || !streams)
    {
        if (b.ProcessBuffer)
        {
            b.ProcessBuffer->reset(0, nullptr, true);
        }
        return EPBR_UP_TO_DATE;
    }
    if (!b.ProcessBuffer)
    {
        b.ProcessBuffer = createBuffer(EBT_VERTEX, EBU_CLIENT_MEMORY, 0, nullptr, true);
        if (!b.ProcessBuffer)
        {
            return EPBR_NO_BUFFER;
        }
    }
    const core::u32 stride = detail::getStrides(mask, *streams);
    const core::u32 bytes = (vertexEnd - vertexStart) * stride;
    b.ProcessBuffer->reset(bytes, bytes != 0 ? FerrixAlloc(bytes, memory::EMH_DEFAULT) : nullptr,
                           true);
    detail::assignBuffer(b.ProcessBuffer, stride, -static_cast<core::s32>(vertexStart * stride),
                         mask, *streams);
    b.VertexStart = vertexStart;
    b.VertexEnd = vertexEnd;
    b.AttributeMask = mask;
    return EPBR_FILL;
}

void IVideoDriver::releaseProcessBuffer(E_PROCESS_BUFFER_TYPE type,
                                        const boost::intrusive_ptr<CVertexStreams>& streams,
                                        core::u32 vertexCount, core::u32 mask,
                                        CDriverBinding* binding)
{
    if (type == EPBT_TEMPORARY)
    {
        if (mask == 0 || !streams)
        {
            return;
        }
        boost::intrusive_ptr<IBuffer> buffer = detail::clearBuffer(vertexCount, mask, *streams);
        if (!buffer)
        {
            return;
        }
        core::releaseProcessBuffer(buffer->getLocalCopy());
        buffer->reset(0, nullptr, false);
        m_processBufferPool.push_back(std::move(buffer));
        return;
    }
    if (type != EPBT_PER_BINDING)
    {
        return;
    }
    if (streams && mask != 0)
    {
        boost::intrusive_ptr<IBuffer> buffer = detail::clearBuffer(vertexCount, mask, *streams);
        // A segment's streams point into the batch's own buffer, which stays as it is.
        const bool intoSegment = binding != nullptr && binding->BatchMesh != nullptr;
        if (buffer && !intoSegment)
        {
            buffer->reset(0, nullptr, true);
        }
    }
    else if (binding != nullptr && binding->ProcessBuffer)
    {
        binding->ProcessBuffer->reset(0, nullptr, true);
    }
}

}  // namespace ferrix::video
