#include "ferrix/scene/CBatchMesh.h"

#include "ferrix/core/meshQuantization.h"
#include "ferrix/core/processBuffer.h"
#include "ferrix/core/uniqueName.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/memory/mathPools.h"
#include "ferrix/os/Timer.h"
#include "ferrix/video/CDriverBinding.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/IVideoDriver.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

// Design note: segment slots live in one vector of 8-byte words, so that every record is
// aligned and a subclass's extra data sits right after it without an allocation of its own.
// Sorting moves only records between slots of a batch; extra data stays in the slot of its id.
// The archive is in CBatchMesh_archive.cpp.

namespace ferrix::scene
{

namespace
{

constexpr core::u32 NO_SEGMENT = 0xFFFFFFFFu;
constexpr core::u32 RECORD_ALIGNMENT = 8;

const core::aabbox3df DEFAULT_BOX(-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f);

}  // namespace

CBatchMesh::CBatchMesh(core::u32 segmentStride)
    : m_segmentStride((std::max(segmentStride, SEGMENT_RECORD_SIZE) + RECORD_ALIGNMENT - 1) /
                      RECORD_ALIGNMENT * RECORD_ALIGNMENT)
{
}

CBatchMesh::~CBatchMesh()
{
    clearAll();
}

// ---- Building ----

core::u32 CBatchMesh::addBatch()
{
    SBatch batch;
    batch.FirstSegment = static_cast<core::u16>(getSegmentCount());
    batch.EndSegment = batch.FirstSegment;
    m_batches.push_back(batch);
    return static_cast<core::u32>(m_batches.size() - 1);
}

bool CBatchMesh::setDynamicSource(core::u32 id, const boost::intrusive_ptr<CMeshBuffer>& source,
                                  const boost::intrusive_ptr<ISceneNode>& node)
{
    SSegment* segment = getSegment(id);
    if (segment == nullptr || !source || !node)
    {
        return false;
    }
    releaseBox(*segment);
    segment->Box = const_cast<core::aabbox3df*>(&node->getBoundingBox());
    segment->Source = source.get();
    m_dynamicSources.push_back({source, node});
    return true;
}

core::u32 CBatchMesh::addSegment(core::u16 vertexCount, core::u32 indexCount,
                                 core::s16 renderingLayer)
{
    if (m_batches.empty())
    {
        return NO_SEGMENT;
    }
    SBatch& batch = m_batches.back();
    // Each batch has a buffer of its own, so its first segment starts at vertex and index 0.
    core::u16 vertexStart = 0;
    core::u32 indexStart = 0;
    if (batch.EndSegment > batch.FirstSegment)
    {
        const SSegment& last = *getSlot(batch.EndSegment - 1u);
        vertexStart = last.VertexEnd;
        indexStart = last.IndexEnd;
    }
    const core::u32 position = static_cast<core::u32>(batch.EndSegment - batch.FirstSegment);
    ++batch.EndSegment;
    const core::u32 id = getSegmentCount();
    m_segmentTable.push_back({static_cast<core::u32>(m_batches.size() - 1), position});
    m_segmentData.resize(m_segmentData.size() + m_segmentStride / sizeof(core::u64), 0u);

    SSegment segment;
    segment.Table = &m_segmentTable;
    segment.Id = id;
    segment.IndexStart = indexStart;
    segment.IndexEnd = indexStart + indexCount;
    segment.IndexLimit = segment.IndexEnd;
    segment.RenderingLayer = renderingLayer;
    segment.VertexStart = vertexStart;
    segment.VertexEnd = static_cast<core::u16>(vertexStart + vertexCount);
    segment.VertexLimit = segment.VertexEnd;
    *getSlot(id) = segment;
    return id;
}

void CBatchMesh::setBuffer(core::u32 batch, const boost::intrusive_ptr<CMeshBuffer>& buffer,
                           const boost::intrusive_ptr<video::CMaterial>& material)
{
    if (batch >= m_batches.size())
    {
        return;
    }
    SBatch& entry = m_batches[batch];
    entry.MeshBuffer = buffer;
    entry.Material.reset();
    entry.AttributeMap.reset();
    if (!material)
    {
        return;
    }
    entry.Material = material->clone(core::uniqueName("BatchMaterial").c_str());
    const video::CMaterialRenderer* renderer = material->getRenderer().get();
    if (renderer == nullptr)
    {
        return;
    }
    core::u32 slots = 0;
    for (core::u8 technique = 0; technique < renderer->getTechniqueCount(); ++technique)
    {
        slots += renderer->getPassCount(technique);
    }
    entry.AttributeMap = new (memory::EMH_DEFAULT) video::CMaterialVertexAttributeMap(slots);
    const video::CVertexStreams* streams = buffer ? buffer->Streams.get() : nullptr;
    for (core::u32 slot = 0; slot < slots; ++slot)
    {
        entry.AttributeMap->set(slot,
                                new (memory::EMH_DEFAULT) video::CVertexAttributeMap(streams));
    }
}

// ---- Sorting ----

core::u32 CBatchMesh::sortBatches(video::IVideoDriver*, core::u32* permutation)
{
    const core::u32 count = getBatchCount();
    for (core::u32 i = 0; i < count; ++i)
    {
        permutation[i] = i;
    }
    core::u32 limit = count;
    core::u32 i = 0;
    while (i < limit)
    {
        if (video::isTransparent(m_batches[i].Material))
        {
            --limit;
            std::swap(m_batches[i], m_batches[limit]);
            std::swap(permutation[i], permutation[limit]);
        }
        else
        {
            ++i;
        }
    }
    return limit;
}

core::u32 CBatchMesh::sort(video::IVideoDriver* driver)
{
    m_staticBoxDirty = true;
    m_dynamicBatchCount = 0;
    const core::u32 batchCount = getBatchCount();
    auto* permutation = static_cast<core::u32*>(
        core::allocProcessBuffer(static_cast<core::s32>(sizeof(core::u32) * (batchCount + 1))));
    if (permutation == nullptr)
    {
        return 0;
    }
    const core::u32 solidCount = sortBatches(driver, permutation);
    core::u32 staticTotal = 0;
    for (core::u32 b = 0; b < batchCount; ++b)
    {
        SBatch& batch = m_batches[b];
        core::u16 staticCount = 0;
        for (core::u32 slot = batch.FirstSegment; slot < batch.EndSegment; ++slot)
        {
            staticCount = static_cast<core::u16>(staticCount + (getSlot(slot)->Source == nullptr));
        }
        batch.StaticSegmentCount = staticCount;
        const core::u32 segmentCount = batch.EndSegment - batch.FirstSegment;
        if (staticCount != segmentCount || staticCount == 0)
        {
            ++m_dynamicBatchCount;
            if (batch.MeshBuffer)
            {
                batch.MeshBuffer->Dynamic = 1;
            }
            if (staticCount != 0)
            {
                partitionBatch(batch);
            }
        }
        staticTotal += staticCount;
        for (core::u32 slot = batch.FirstSegment; slot < batch.EndSegment; ++slot)
        {
            SSegment& segment = *getSlot(slot);
            m_segmentTable[segment.Id] = {b, slot - batch.FirstSegment};
            // A source drawn only through the compile has no binding yet; it needs one so
            // that its process buffers land in the segment.
            if (segment.Source != nullptr && segment.Source->Binding == nullptr &&
                driver != nullptr)
            {
                // The mesh buffer deletes its binding with itself.
                segment.Source->Binding = driver->createBinding().release();
            }
            if (segment.Source != nullptr && segment.Source->Binding != nullptr)
            {
                segment.Source->Binding->BatchMesh = this;
                segment.Source->Binding->SegmentId = segment.Id;
            }
        }
    }
    m_staticBoxes.assign(staticTotal, DEFAULT_BOX);
    core::u32 next = 0;
    const core::u32 slots = getSegmentCount();
    for (core::u32 slot = 0; slot < slots; ++slot)
    {
        SSegment& segment = *getSlot(slot);
        if (segment.Source == nullptr)
        {
            releaseBox(segment);
            segment.Box = &m_staticBoxes[next++];
        }
    }
    core::releaseProcessBuffer(permutation);
    return solidCount;
}

void CBatchMesh::partitionBatch(SBatch& batch)
{
    // Stable: static records keep their order at the front, dynamic ones theirs at the back.
    const core::u32 first = batch.FirstSegment;
    const core::u32 count = batch.EndSegment - first;
    Array<SSegment> records;
    records.reserve(count);
    for (core::u32 i = 0; i < count; ++i)
    {
        if (getSlot(first + i)->Source == nullptr)
        {
            records.push_back(*getSlot(first + i));
        }
    }
    for (core::u32 i = 0; i < count; ++i)
    {
        if (getSlot(first + i)->Source != nullptr)
        {
            records.push_back(*getSlot(first + i));
        }
    }
    for (core::u32 i = 0; i < count; ++i)
    {
        *getSlot(first + i) = records[i];
    }
    repackGeometry(batch, batch.StaticSegmentCount);
}

void CBatchMesh::repackGeometry(const SBatch& batch, core::u32)
{
    if (!batch.MeshBuffer || !batch.MeshBuffer->Streams ||
        batch.MeshBuffer->Streams->getStreamCount() == 0 ||
        !batch.MeshBuffer->Streams->begin()->Buffer || !batch.MeshBuffer->Primitives.IndexBuffer)
    {
        return;
    }
    const video::SVertexStream& first = *batch.MeshBuffer->Streams->begin();
    const core::u32 stride = first.Stride;
    core::u32 vertexTotal = 0;
    core::u32 indexTotal = 0;
    for (core::u32 slot = batch.FirstSegment; slot < batch.EndSegment; ++slot)
    {
        const SSegment& segment = *getSlot(slot);
        vertexTotal = std::max<core::u32>(vertexTotal, segment.VertexEnd);
        indexTotal = std::max(indexTotal, segment.IndexEnd);
    }
    const core::u32 vertexBytes = vertexTotal * stride;
    if (vertexBytes > first.Buffer->getSize() ||
        indexTotal * sizeof(core::u16) + batch.MeshBuffer->Primitives.IndexOffset >
            batch.MeshBuffer->Primitives.IndexBuffer->getSize())
    {
        return;
    }
    auto* scratch = static_cast<core::u8*>(core::allocProcessBuffer(
        static_cast<core::s32>(vertexBytes + indexTotal * sizeof(core::u16))));
    if (scratch == nullptr)
    {
        return;
    }
    video::SBufferMapGuard<core::u8> vertices(first.Buffer.get(), 0, video::EBMA_READ_WRITE_LOCAL);
    video::CPrimitiveStream::SMapBuffer<core::u16> indices(batch.MeshBuffer->Primitives,
                                                           video::EBMA_READ_WRITE_LOCAL);
    if (vertices.get() != nullptr && indices.get() != nullptr)
    {
        auto* oldIndices = reinterpret_cast<core::u16*>(scratch + vertexBytes);
        std::memcpy(scratch, vertices.get(), vertexBytes);
        std::memcpy(oldIndices, indices.get(), indexTotal * sizeof(core::u16));
        core::u32 vertexAt = 0;
        core::u32 indexAt = 0;
        for (core::u32 slot = batch.FirstSegment; slot < batch.EndSegment; ++slot)
        {
            SSegment& segment = *getSlot(slot);
            const core::u32 vertexCount = segment.VertexEnd - segment.VertexStart;
            const core::u32 indexCount = segment.IndexEnd - segment.IndexStart;
            std::memcpy(vertices.get() + vertexAt * stride,
                        scratch + static_cast<std::size_t>(segment.VertexStart) * stride,
                        vertexCount * stride);
            const core::s32 shift = static_cast<core::s32>(vertexAt) - segment.VertexStart;
            for (core::u32 i = 0; i < indexCount; ++i)
            {
                indices.get()[indexAt + i] = static_cast<core::u16>(
                    static_cast<core::s32>(oldIndices[segment.IndexStart + i]) + shift);
            }
            segment.VertexStart = static_cast<core::u16>(vertexAt);
            segment.VertexEnd = static_cast<core::u16>(vertexAt + vertexCount);
            segment.VertexLimit = segment.VertexEnd;
            segment.IndexStart = indexAt;
            segment.IndexEnd = indexAt + indexCount;
            segment.IndexLimit = segment.IndexEnd;
            vertexAt += vertexCount;
            indexAt += indexCount;
        }
    }
    vertices.reset(nullptr, 0, 0);
    indices.reset(nullptr, 0);
    core::releaseProcessBuffer(scratch);
}

// ---- Boxes ----

void CBatchMesh::releaseBox(SSegment& segment)
{
    if (segment.OwnsBox != 0 && segment.Box != nullptr)
    {
        memory::Aabbox3dfPool.destroy(segment.Box);
    }
    segment.Box = nullptr;
    segment.OwnsBox = 0;
}

core::aabbox3df CBatchMesh::computeSegmentBox(const SBatch& batch, const SSegment& segment)
{
    core::aabbox3df box = DEFAULT_BOX;
    if (batch.MeshBuffer && batch.MeshBuffer->Streams && segment.VertexEnd > segment.VertexStart)
    {
        batch.MeshBuffer->Streams->computeBoundingBox(segment.VertexStart, segment.VertexEnd, box);
    }
    return box;
}

void CBatchMesh::initStaticSegmentBoundingBoxes()
{
    for (const SBatch& batch : m_batches)
    {
        for (core::u32 i = 0; i < batch.StaticSegmentCount; ++i)
        {
            SSegment& segment = *getSlot(batch.FirstSegment + i);
            const core::aabbox3df box = computeSegmentBox(batch, segment);
            if (segment.Box == nullptr)
            {
                segment.Box = memory::Aabbox3dfPool.construct(box);
                segment.OwnsBox = 1;
            }
            else
            {
                *segment.Box = box;
            }
        }
    }
}

void CBatchMesh::updateBoundingBox() const
{
    if (m_staticBoxDirty)
    {
        bool any = false;
        for (const SBatch& batch : m_batches)
        {
            for (core::u32 i = 0; i < batch.StaticSegmentCount; ++i)
            {
                const core::aabbox3df box =
                    computeSegmentBox(batch, *getSlot(batch.FirstSegment + i));
                if (any)
                {
                    m_staticBox.addInternalBox(box);
                }
                else
                {
                    m_staticBox = box;
                    any = true;
                }
            }
        }
        if (!any)
        {
            m_staticBox = DEFAULT_BOX;
        }
        m_boundingBox = m_staticBox;
        m_boxStamp = os::Timer::TickCount;
        m_staticBoxDirty = false;
    }
    if (m_dynamicBatchCount != 0)
    {
        bool any = false;
        for (const SBatch& batch : m_batches)
        {
            any = any || batch.StaticSegmentCount != 0;
        }
        if (any)
        {
            m_boundingBox = m_staticBox;
        }
        for (const SBatch& batch : m_batches)
        {
            for (core::u32 slot = batch.FirstSegment + batch.StaticSegmentCount;
                 slot < batch.EndSegment; ++slot)
            {
                const SSegment& segment = *getSlot(slot);
                if (segment.Box == nullptr)
                {
                    continue;
                }
                if (any)
                {
                    m_boundingBox.addInternalBox(*segment.Box);
                }
                else
                {
                    m_boundingBox = *segment.Box;
                    any = true;
                }
            }
        }
        m_boxStamp = os::Timer::TickCount;
    }
}

const core::aabbox3df& CBatchMesh::getBoundingBox() const
{
    if (m_staticBoxDirty || (m_dynamicBatchCount != 0 && m_boxStamp != os::Timer::TickCount))
    {
        updateBoundingBox();
    }
    return m_boundingBox;
}

void CBatchMesh::setBoundingBox(const core::aabbox3df& box)
{
    m_boundingBox = box;
    m_boxStamp = os::Timer::TickCount;
}

void CBatchMesh::quantizeComponents(bool normals16, bool quantizePositions,
                                    video::IVideoDriver* driver)
{
    for (SBatch& batch : m_batches)
    {
        if (batch.StaticSegmentCount == batch.EndSegment - batch.FirstSegment && batch.MeshBuffer)
        {
            boost::intrusive_ptr<CMeshBuffer> quantized =
                core::createQuantizedBuffer(batch.MeshBuffer, normals16, quantizePositions, driver);
            if (quantized)
            {
                batch.MeshBuffer = quantized;
            }
        }
    }
}

// ---- Access ----

const CBatchMesh::SSegment* CBatchMesh::getSlot(core::u32 slot) const
{
    if (slot >= getSegmentCount())
    {
        return nullptr;
    }
    const auto* bytes = reinterpret_cast<const core::u8*>(m_segmentData.data());
    return reinterpret_cast<const SSegment*>(bytes +
                                             static_cast<std::size_t>(slot) * m_segmentStride);
}

const CBatchMesh::SSegment* CBatchMesh::getSegment(core::u32 id) const
{
    const SBatch* batch = getSegmentBatch(id);
    if (batch == nullptr)
    {
        return nullptr;
    }
    return getSlot(batch->FirstSegment + m_segmentTable[id].Position);
}

const CBatchMesh::SBatch* CBatchMesh::getSegmentBatch(core::u32 id) const
{
    return id < m_segmentTable.size() ? getBatch(m_segmentTable[id].Batch) : nullptr;
}

core::u8* CBatchMesh::getSegmentExtraData(core::u32 id)
{
    if (id >= getSegmentCount())
    {
        return nullptr;
    }
    return reinterpret_cast<core::u8*>(m_segmentData.data()) +
           static_cast<std::size_t>(id) * m_segmentStride + SEGMENT_RECORD_SIZE;
}

void CBatchMesh::getIndexRange(core::u32& start, core::u32& end, core::u32 id) const
{
    const SSegment* segment = getSegment(id);
    start = segment != nullptr ? segment->IndexStart : 0u;
    end = segment != nullptr ? segment->IndexEnd : 0u;
}

boost::intrusive_ptr<CMeshBuffer> CBatchMesh::getMeshBuffer(core::u32 index) const
{
    const SBatch* batch = getBatch(index);
    return batch != nullptr ? batch->MeshBuffer : nullptr;
}

boost::intrusive_ptr<video::CMaterial> CBatchMesh::getMaterial(core::u32 index) const
{
    const SBatch* batch = getBatch(index);
    return batch != nullptr ? batch->Material : nullptr;
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap> CBatchMesh::getMaterialVertexAttributeMap(
    core::u32 index) const
{
    const SBatch* batch = getBatch(index);
    return batch != nullptr ? batch->AttributeMap : nullptr;
}

void CBatchMesh::setMaterial(core::u32 index,
                             const boost::intrusive_ptr<video::CMaterial>& material,
                             const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map)
{
    if (index >= m_batches.size())
    {
        return;
    }
    m_batches[index].Material = material;
    m_batches[index].AttributeMap = map;
}

}  // namespace ferrix::scene
