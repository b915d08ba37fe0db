// What a draw hands the GPU, as the client reads it: the buffer records (reply 140 and
// inside the mesh), and the mesh of a draw with the camera and transformations in force
// (reply 133).
#include "ferrix/IDevice.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/debugger/E_DEBUGGER_MESSAGE_TYPE.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/scene/SViewVolume.h"
#include "ferrix/video/CPrimitiveStream.h"
#include "ferrix/video/CVertexStreams.h"
#include "ferrix/video/IBuffer.h"
#include "ferrix/video/IVideoDriver.h"

#include <cstdint>

namespace ferrix::debugger
{
namespace
{

/// The planes (by index in the view volume) whose intersections are the eight frustum corners.
constexpr core::u32 CORNER_PLANES[8][3] = {{0, 5, 2}, {0, 4, 2}, {0, 5, 3}, {0, 4, 3},
                                           {1, 5, 2}, {1, 4, 2}, {1, 5, 3}, {1, 4, 3}};
/// Vertex-stream flag: positions are stored scaled, decoded by the set's first table entry.
constexpr core::u16 SCALED_POSITIONS = video::CVertexStreams::EF_QUANTIZED_BASE
                                       << video::EVA_POSITION;

/// The low 32 bits of an address, the identity the client shows for an object.
core::u32 addressWord(const void* address)
{
    return static_cast<core::u32>(reinterpret_cast<std::uintptr_t>(address) & 0xFFFFFFFFu);
}

void writeCamera(CPacketWriter& writer, const scene::ICameraSceneNode* camera)
{
    writer.writeBool(camera != nullptr);
    if (camera == nullptr)
    {
        return;
    }
    writer.write(camera->getNearValue());
    writer.write(camera->getFarValue());
    writer.write(camera->getAspectRatio());
    writer.write(camera->getFOV());
    writer.writeBool(camera->isOrthogonal());
    writer.write(camera->getAbsoluteTransformation());
    const scene::SViewVolume* frustum = camera->getViewFrustum();
    writer.writeBool(frustum != nullptr);
    if (frustum == nullptr)
    {
        return;
    }
    for (const auto& planes : CORNER_PLANES)
    {
        core::vector3df corner;
        if (!frustum->Planes[planes[0]].getIntersectionWithPlanes(
                frustum->Planes[planes[1]], frustum->Planes[planes[2]], corner))
        {
            corner = core::vector3df(0.0f, 0.0f, 0.0f);
        }
        writer.write(corner.x);
        writer.write(corner.y);
        writer.write(corner.z);
    }
}

}  // namespace

void CDebugger::sendBuffer(const video::IBuffer* buffer, bool withData)
{
    // Mapping the buffer must not record profiling events of its own.
    const E_PROFILING_MODE mode = m_profilingMode;
    m_profilingMode = EPM_OFF;
    m_writer.writeBool(buffer != nullptr);
    if (buffer != nullptr)
    {
        m_writer.write(addressWord(static_cast<const IReferenceCounted*>(buffer)));
        m_writer.write(buffer->getReferenceCount());
        m_writer.write(addressWord(buffer));
        m_writer.write(static_cast<core::s32>(buffer->getType()));
        m_writer.write(buffer->getSize());
        m_writer.writeBool(buffer->getLocalCopy() != nullptr);
        m_writer.writeBool((buffer->getFlags() & video::IBuffer::EF_HAS_DRIVER_OBJECT) != 0);
        m_writer.write(static_cast<core::s32>(buffer->getUsage()));
        writeBufferData(*buffer, withData);
    }
    m_profilingMode = mode;
}

void CDebugger::writeBufferData(const video::IBuffer& buffer, bool withData)
{
    if (!withData)
    {
        m_writer.writeBool(false);
        return;
    }
    // Exactly the buffer's size is read, from its own copy or a read mapping of it; a buffer
    // mapped by someone else, or one that cannot be mapped, goes without its bytes.
    if (buffer.getLocalCopy() != nullptr)
    {
        m_writer.writeBool(true);
        m_writer.write(buffer.getLocalCopy(), buffer.getSize());
        return;
    }
    const void* bytes = buffer.getMapCount() == 0 ? buffer.map(video::EBRMA_READ) : nullptr;
    m_writer.writeBool(bytes != nullptr);
    if (bytes != nullptr)
    {
        m_writer.write(bytes, buffer.getSize());
        buffer.unmap();
    }
}

void CDebugger::sendBuffers()
{
    beginReply(EDMT_BUFFERS);
    m_writer.write(static_cast<core::u32>(m_buffers.size()));
    for (const video::IBuffer* buffer : m_buffers)
    {
        sendBuffer(buffer, false);
    }
    sendReply();
}

void CDebugger::sendMesh(const SDrawEventData& draw, core::u32 index)
{
    video::IVideoDriver* driver = m_device != nullptr ? m_device->getVideoDriver() : nullptr;
    if (driver == nullptr || draw.Streams == nullptr || draw.Primitives == nullptr)
    {
        return;
    }
    beginReply(EDMT_MESH);
    m_writer.write(static_cast<core::s32>(index));
    const scene::CSceneManager* scene = m_device->getSceneManager();
    writeCamera(m_writer, scene != nullptr ? scene->getActiveCamera() : nullptr);
    for (core::u32 state = video::ETS_VIEW; state <= video::ETS_PROJECTION; ++state)
    {
        m_writer.write(driver->getTransform(static_cast<video::E_TRANSFORMATION_STATE>(state)));
    }
    const video::CVertexStreams& streams = *draw.Streams;
    core::matrix4 decode;
    if ((streams.getFlags() & SCALED_POSITIONS) != 0)
    {
        const core::vector3df& scale = streams.getDequantizationScale(0);
        const core::vector3df& offset = streams.getDequantizationOffset(0);
        decode[0] = scale.x;
        decode[5] = scale.y;
        decode[10] = scale.z;
        decode[12] = offset.x;
        decode[13] = offset.y;
        decode[14] = offset.z;
    }
    m_writer.write(decode);

    // A buffer shared by several streams goes once, with the first stream that uses it.
    const auto count = static_cast<core::u32>(streams.end() - streams.begin());
    std::vector<core::s32> carrier(count, -1);
    m_writer.write(count);
    for (core::u32 i = 0; i < count; ++i)
    {
        const video::IBuffer* buffer = streams.begin()[i].Buffer.get();
        for (core::u32 earlier = 0; buffer != nullptr && earlier < i; ++earlier)
        {
            if (streams.begin()[earlier].Buffer.get() == buffer)
            {
                carrier[i] = carrier[earlier];
                break;
            }
        }
        const bool first = buffer != nullptr && carrier[i] < 0;
        if (first)
        {
            carrier[i] = static_cast<core::s32>(i);
        }
        sendBuffer(first ? buffer : nullptr, true);
    }
    m_writer.write(streams.getVertexCount());
    m_writer.write(static_cast<core::u32>(streams.getTexCoordCount()));
    m_writer.write(count);
    for (core::u32 i = 0; i < count; ++i)
    {
        const video::SVertexStream& stream = streams.begin()[i];
        m_writer.write(static_cast<core::s32>(stream.Attribute));
        m_writer.write(static_cast<core::s32>(stream.ValueType));
        m_writer.write(stream.Stride);
        m_writer.write(static_cast<core::s32>(stream.Offset));
        m_writer.write(carrier[i]);
    }

    const video::CPrimitiveStream& primitives = *draw.Primitives;
    m_writer.write(static_cast<core::s32>(primitives.PrimitiveType));
    m_writer.write(static_cast<core::s32>(primitives.IndexType));
    m_writer.write(static_cast<core::s32>(primitives.IndexOffset));
    m_writer.write(primitives.getPrimitiveCount());
    m_writer.write(primitives.Count);
    sendBuffer(primitives.IndexBuffer.get(), true);
    sendReply();
}

}  // namespace ferrix::debugger
