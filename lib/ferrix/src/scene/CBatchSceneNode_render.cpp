#include "ferrix/core/processBuffer.h"
#include "ferrix/scene/CBatchSceneNode.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/IVideoDriver.h"

#include <algorithm>

// Solid batches draw from index lists of their listed segments (cached or in scratch memory);
// transparent segments collect per batch until the scene manager moves to another node.

namespace ferrix::scene
{

// ---- Drawing ----

void CBatchSceneNode::render(void* renderData)
{
    CSceneManager* sceneManager = getSceneManager();
    video::IVideoDriver* driver =
        sceneManager != nullptr ? sceneManager->getVideoDriver() : nullptr;
    if (driver == nullptr || m_visibility.empty())
    {
        return;
    }
    driver->setTransform(video::ETS_WORLD, getAbsoluteTransformation());
    const bool batching = (driver->getOptions() & video::EDO_DYNAMIC_BATCHING) != 0;
    if (batching)
    {
        driver->setOption(video::EDO_DYNAMIC_BATCHING, false);
    }
    const std::size_t data = reinterpret_cast<std::size_t>(renderData);
    const core::u32 solidCount = std::min<core::u32>(m_solidBatchCount, m_visibility.size());
    if (data == 0)
    {
        for (core::u32 b = 0; b < solidCount; ++b)
        {
            renderSolidBatch(*driver, b);
        }
    }
    else if (data < TRANSPARENT_DATA_STEP)
    {
        if (data - 1 < solidCount)
        {
            renderSolidBatch(*driver, static_cast<core::u32>(data - 1));
        }
    }
    else
    {
        renderTransparentSegment(*driver, static_cast<core::u32>(data % TRANSPARENT_DATA_STEP),
                                 static_cast<core::u32>(data / TRANSPARENT_DATA_STEP - 1));
    }
    if (batching)
    {
        driver->setOption(video::EDO_DYNAMIC_BATCHING, true);
    }
}

core::u32 CBatchSceneNode::listedIndexCount(core::u32 batch) const
{
    const SBatchVisibility& record = m_visibility[batch];
    core::u32 sum = 0;
    for (core::u32 i = 0; i < record.VisibleCount; ++i)
    {
        const CBatchMesh::SSegment& segment = *m_visibleSlots[record.FirstSlot + i];
        sum += segment.IndexEnd - segment.IndexStart;
    }
    return sum;
}

void CBatchSceneNode::drawBatch(video::IVideoDriver& driver, core::u32 batch,
                                const boost::intrusive_ptr<video::IBuffer>& indices,
                                core::u32 indexCount)
{
    const CBatchMesh::SBatch& entry = *m_mesh->getBatch(batch);
    if (!entry.MeshBuffer || indexCount == 0)
    {
        return;
    }
    const video::CPrimitiveStream& source = entry.MeshBuffer->Primitives;
    video::CPrimitiveStream primitives(static_cast<video::E_PRIMITIVE_TYPE>(source.PrimitiveType),
                                       indices, 0,
                                       static_cast<video::E_INDEX_TYPE>(source.IndexType));
    primitives.Count = indexCount;
    primitives.VertexStart = source.VertexStart;
    primitives.VertexEnd = source.VertexEnd;
    driver.setMaterial(entry.Material, entry.Material ? entry.Material->getTechnique() : 255,
                       entry.AttributeMap);
    driver.draw(entry.MeshBuffer->Streams, primitives, nullptr, nullptr);
}

void CBatchSceneNode::renderSolidBatch(video::IVideoDriver& driver, core::u32 batch)
{
    SBatchVisibility& record = m_visibility[batch];
    const CBatchMesh::SBatch& entry = *m_mesh->getBatch(batch);
    if (record.VisibleCount == 0 || !entry.MeshBuffer || !entry.MeshBuffer->Primitives.IndexBuffer)
    {
        record.DrawnCount = 0;
        return;
    }
    const video::IBuffer& source = *entry.MeshBuffer->Primitives.IndexBuffer;
    if (m_hasVisibleIndexCache && batch < m_cacheHeaders.size())
    {
        SCacheHeader& header = m_cacheHeaders[batch];
        if (header.Capacity != 0)
        {
            boost::intrusive_ptr<video::IBuffer> cached =
                driver.createBuffer(video::EBT_INDEX, video::EBU_CLIENT_MEMORY,
                                    header.Capacity * static_cast<core::u32>(sizeof(core::u16)),
                                    m_cacheIndices.data() + header.Offset, false);
            if (cached)
            {
                if ((record.Changed & 1u) != 0)
                {
                    header.Count = updateIndices(batch, *cached, source);
                }
                drawBatch(driver, batch, cached, header.Count);
            }
        }
    }
    else
    {
        const core::u32 count =
            m_maxSolidIndexCount != 0 ? m_maxSolidIndexCount : listedIndexCount(batch);
        void* scratch =
            count != 0 ? core::allocProcessBuffer(static_cast<core::s32>(2 * count)) : nullptr;
        if (scratch != nullptr)
        {
            boost::intrusive_ptr<video::IBuffer> indices = driver.createBuffer(
                video::EBT_INDEX, video::EBU_CLIENT_MEMORY, 2 * count, scratch, false);
            if (indices)
            {
                drawBatch(driver, batch, indices, updateIndices(batch, *indices, source));
            }
            indices.reset();
            core::releaseProcessBuffer(scratch);
        }
    }
    record.DrawnCount = record.VisibleCount;
}

void CBatchSceneNode::renderTransparentSegment(video::IVideoDriver& driver, core::u32 batch,
                                               core::u32 position)
{
    if (batch >= m_visibility.size())
    {
        return;
    }
    const CBatchMesh::SBatch& entry = *m_mesh->getBatch(batch);
    CBatchMesh::SSegment* segment = m_mesh->getSlot(entry.FirstSegment + position);
    if (segment == nullptr ||
        position >= static_cast<core::u32>(entry.EndSegment - entry.FirstSegment))
    {
        return;
    }
    SBatchVisibility& record = m_visibility[batch];
    if (record.VisibleCount == 0)
    {
        flushTransparentBatch(driver);
        m_currentTransparentBatch = batch;
    }
    listSegment(record, *segment);
    void* nextData = nullptr;
    const CSceneManager* sceneManager = getSceneManager();
    if (sceneManager->getNextRenderedNode(&nextData) == this)
    {
        return;
    }
    flushTransparentBatch(driver);
}

void CBatchSceneNode::flushTransparentBatch(video::IVideoDriver& driver)
{
    const core::u32 batch = m_currentTransparentBatch;
    if (batch >= m_visibility.size())
    {
        return;
    }
    SBatchVisibility& record = m_visibility[batch];
    const CBatchMesh::SBatch& entry = *m_mesh->getBatch(batch);
    const core::u32 count =
        m_maxTransparentIndexCount != 0 ? m_maxTransparentIndexCount : listedIndexCount(batch);
    if (count != 0 && record.VisibleCount != 0 && entry.MeshBuffer &&
        entry.MeshBuffer->Primitives.IndexBuffer)
    {
        void* scratch = core::allocProcessBuffer(static_cast<core::s32>(2 * count));
        if (scratch != nullptr)
        {
            if (!m_transparentIndexBuffer)
            {
                m_transparentIndexBuffer = driver.createBuffer(
                    video::EBT_INDEX, video::EBU_CLIENT_MEMORY, 2 * count, scratch, false);
            }
            else
            {
                m_transparentIndexBuffer->reset(2 * count, scratch, false);
            }
            if (m_transparentIndexBuffer)
            {
                const core::u32 copied = updateIndices(batch, *m_transparentIndexBuffer,
                                                       *entry.MeshBuffer->Primitives.IndexBuffer);
                drawBatch(driver, batch, m_transparentIndexBuffer, copied);
                m_transparentIndexBuffer->reset(0, nullptr, false);
            }
            core::releaseProcessBuffer(scratch);
        }
    }
    record.VisibleCount = 0;
}

core::u32 CBatchSceneNode::updateIndices(core::u32 batch, video::IBuffer& destination,
                                         const video::IBuffer& source)
{
    if (batch >= m_visibility.size())
    {
        return 0;
    }
    SBatchVisibility& record = m_visibility[batch];
    auto* out = static_cast<core::u16*>(destination.map(video::EBMA_WRITE));
    const auto* in = static_cast<const core::u16*>(source.map(video::EBRMA_READ_LOCAL));
    const core::u32 room = destination.getSize() / static_cast<core::u32>(sizeof(core::u16));
    const core::u32 available = source.getSize() / static_cast<core::u32>(sizeof(core::u16));
    core::u32 copied = 0;
    for (core::u32 i = 0; out != nullptr && in != nullptr && i < record.VisibleCount; ++i)
    {
        const CBatchMesh::SSegment& segment = *m_visibleSlots[record.FirstSlot + i];
        const core::u32 end = std::min(segment.IndexEnd, available);
        const core::u32 start = std::min(segment.IndexStart, end);
        const core::u32 take = std::min(end - start, room - copied);
        std::copy(in + start, in + start + take, out + copied);
        copied += take;
    }
    if (out != nullptr)
    {
        destination.unmap();
    }
    if (in != nullptr)
    {
        source.unmap();
    }
    record.Changed &= ~1u;
    return copied;
}

}  // namespace ferrix::scene
