#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/core/types.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/video/IBuffer.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::scene
{

/// A mesh buffer into which many small draws are appended and then drawn as one: two buffers
/// allocated once at full capacity, 16-bit indices, a vertex layout configured stream by
/// stream. Count 0 at construction. Main thread only.
class CAppendMeshBuffer : public CMeshBuffer
{
public:
    /// Buffers of vertexCapacity and indexCapacity bytes with usage, streams for mask. A buffer
    /// the driver cannot hold gets a client-memory array of its capacity.
    CAppendMeshBuffer(core::u32 vertexCapacity, core::u32 indexCapacity,
                      video::IVideoDriver* driver, video::E_BUFFER_USAGE usage, core::u32 mask);
    /// Unmaps mapped buffers.
    ~CAppendMeshBuffer() override;

    /// Forgets the appended data; layout and buffers stay.
    void clear()
    {
        m_vertexBytesUsed = 0;
        m_indexBytesUsed = 0;
    }
    /// Unmaps, empties the data and detaches every configured stream for a new layout.
    void reset();
    /// Points stream position of the set at the vertex buffer with offset, value type and
    /// components (stride 0 until adjustStride).
    void configureStream(core::u8 position, core::s32 offset, core::u16 valueType,
                         core::u16 componentCount);
    /// Gives every configured stream stride; it becomes the vertex size.
    void adjustStride(core::u16 stride);

    /// Maps both buffers for writing when they are not; false when either cannot be mapped.
    [[nodiscard]] bool mapForAppend();
    /// Unmaps both buffers when mapped.
    void unmapAfterAppend();
    bool isMapped() const { return m_mappedVertices != nullptr; }
    /// The mapped data; null while unmapped.
    core::u8* getMappedVertices() const { return m_mappedVertices; }
    core::u8* getMappedIndices() const { return m_mappedIndices; }

    core::u32 getVertexCapacity() const { return m_vertexCapacity; }
    core::u32 getIndexCapacity() const { return m_indexCapacity; }
    core::u32 getVertexBytesUsed() const { return m_vertexBytesUsed; }
    core::u32 getIndexBytesUsed() const { return m_indexBytesUsed; }
    void setVertexBytesUsed(core::u32 bytes) { m_vertexBytesUsed = bytes; }
    void setIndexBytesUsed(core::u32 bytes) { m_indexBytesUsed = bytes; }
    /// Bytes of one appended vertex (1 until adjustStride).
    core::u32 getVertexSize() const { return m_vertexSize; }
    /// Bytes of one index (2).
    core::u32 getIndexSize() const { return m_indexSize; }
    core::u32 getUsedVertexCount() const { return m_vertexBytesUsed / m_vertexSize; }
    core::u32 getUsedIndexCount() const { return m_indexBytesUsed / m_indexSize; }
    const boost::intrusive_ptr<video::IBuffer>& getVertexBuffer() const { return m_vertexBuffer; }
    const boost::intrusive_ptr<video::IBuffer>& getIndexBuffer() const { return m_indexBuffer; }
    /// Whether a buffer had to get a client-memory copy.
    bool hasLocalStorage() const { return m_localStorage != 0; }
    /// Stream positions configured since the last reset, in call order.
    const std::vector<core::u8, core::SAllocator<core::u8>>& getConfiguredStreams() const
    {
        return m_configured;
    }

private:
    core::u32 m_vertexCapacity;
    core::u32 m_vertexBytesUsed = 0;
    core::u32 m_indexCapacity;
    core::u32 m_indexBytesUsed = 0;
    core::u32 m_vertexSize = 1;
    core::u32 m_indexSize = 2;
    core::u8* m_mappedVertices = nullptr;
    core::u8* m_mappedIndices = nullptr;
    boost::intrusive_ptr<video::IBuffer> m_vertexBuffer;
    boost::intrusive_ptr<video::IBuffer> m_indexBuffer;
    core::u8 m_localStorage = 0;
    std::vector<core::u8, core::SAllocator<core::u8>> m_configured;
};

}  // namespace ferrix::scene
