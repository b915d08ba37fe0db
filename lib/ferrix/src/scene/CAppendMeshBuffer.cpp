#include "ferrix/scene/CAppendMeshBuffer.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/video/IVideoDriver.h"

namespace ferrix::scene
{

namespace
{

using video::IBuffer;

/// Binds buffer when it needs it; a buffer that still has no driver object gets a
/// client-memory array of capacity bytes. True when that array was given.
bool prepareBuffer(IBuffer& buffer, core::u32 capacity)
{
    const auto needsBinding = [&buffer]
    {
        return (buffer.getFlags() & IBuffer::EF_HAS_DRIVER_OBJECT) == 0 ||
               (buffer.getFlags() & IBuffer::EF_DIRTY) != 0;
    };
    if (!needsBinding())
    {
        return false;
    }
    if (buffer.getUsage() != video::EBU_CLIENT_MEMORY)
    {
        (void)buffer.bind(false);
    }
    if ((buffer.getFlags() & IBuffer::EF_HAS_DRIVER_OBJECT) != 0)
    {
        return false;
    }
    buffer.reset(capacity, capacity != 0 ? FerrixAlloc(capacity, memory::EMH_DEFAULT) : nullptr,
                 true);
    if (needsBinding() && buffer.getUsage() != video::EBU_CLIENT_MEMORY)
    {
        (void)buffer.bind(false);
    }
    return true;
}

}  // namespace

CAppendMeshBuffer::CAppendMeshBuffer(core::u32 vertexCapacity, core::u32 indexCapacity,
                                     video::IVideoDriver* driver, video::E_BUFFER_USAGE usage,
                                     core::u32 mask)
    : CMeshBuffer(video::CVertexStreams::allocate(mask),
                  video::CPrimitiveStream(video::EPT_TRIANGLES, nullptr, 0, video::EIT_NONE), 1),
      m_vertexCapacity(vertexCapacity),
      m_indexCapacity(indexCapacity)
{
    m_vertexBuffer = driver->createBuffer(video::EBT_VERTEX, usage, vertexCapacity, nullptr, true);
    m_indexBuffer = driver->createBuffer(video::EBT_INDEX, usage, indexCapacity, nullptr, true);
    if (m_vertexBuffer && prepareBuffer(*m_vertexBuffer, vertexCapacity))
    {
        m_localStorage = 1;
    }
    if (m_indexBuffer && prepareBuffer(*m_indexBuffer, indexCapacity))
    {
        m_localStorage = 1;
    }
    Primitives.IndexBuffer = m_indexBuffer;
    Primitives.IndexType = video::EIT_16BIT;
    Primitives.Count = 0;
    Primitives.VertexStart = 0;
    Primitives.VertexEnd = 0;
}

CAppendMeshBuffer::~CAppendMeshBuffer()
{
    unmapAfterAppend();
}

bool CAppendMeshBuffer::mapForAppend()
{
    if (m_mappedVertices != nullptr)
    {
        return true;
    }
    if (!m_vertexBuffer || !m_indexBuffer)
    {
        return false;
    }
    auto* vertices = static_cast<core::u8*>(m_vertexBuffer->map(video::EBMA_WRITE_LOCAL));
    if (vertices == nullptr)
    {
        return false;
    }
    auto* indices = static_cast<core::u8*>(m_indexBuffer->map(video::EBMA_WRITE_LOCAL));
    if (indices == nullptr)
    {
        m_vertexBuffer->unmap();
        return false;
    }
    m_mappedVertices = vertices;
    m_mappedIndices = indices;
    return true;
}

void CAppendMeshBuffer::unmapAfterAppend()
{
    if (m_mappedVertices == nullptr)
    {
        return;
    }
    m_vertexBuffer->unmap();
    m_indexBuffer->unmap();
    m_mappedVertices = nullptr;
    m_mappedIndices = nullptr;
}

void CAppendMeshBuffer::reset()
{
    unmapAfterAppend();
    clear();
    for (const core::u8 position : m_configured)
    {
        Streams->setStream(position, video::SVertexStreamData(), false);
    }
    m_configured.clear();
}

void CAppendMeshBuffer::configureStream(core::u8 position, core::s32 offset, core::u16 valueType,
                                        core::u16 componentCount)
{
    if (position >= Streams->getStreamCount())
    {
        return;
    }
    video::SVertexStreamData data;
    data.Buffer = m_vertexBuffer;
    data.Offset = static_cast<core::u32>(offset);
    data.ValueType = valueType;
    data.ComponentCount = componentCount;
    data.Stride = 0;
    Streams->setStream(position, data, false);
    m_configured.push_back(position);
}

void CAppendMeshBuffer::adjustStride(core::u16 stride)
{
    for (const core::u8 position : m_configured)
    {
        Streams->begin()[position].Stride = stride;
    }
    m_vertexSize = stride != 0 ? stride : 1u;
}

}  // namespace ferrix::scene
