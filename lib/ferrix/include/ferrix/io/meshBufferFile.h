#pragma once

#include "ferrix/core/types.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/video/CPrimitiveStream.h"
#include "ferrix/video/CVertexStreams.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::video
{
class IVideoDriver;
}  // namespace ferrix::video

// The binary mesh-buffer record: the buffer's dynamic byte, a vertex-stream block (headers,
// dequantisation vectors, vertex count, packed vertex data) and a primitive-stream block (six
// numbers and the indices). Numbers are little-endian, or all byte-reversed with swap, so that
// a record can be prepared for a machine of the other byte order.

namespace ferrix::io
{

class IReadFile;
class IWriteFile;

/// One stream's entry in the record (12 bytes on file).
struct SVertexStreamHeader
{
    /// Byte offset of the attribute inside a vertex.
    core::u32 Offset = 0;
    /// E_VERTEX_ATTRIBUTE.
    core::u16 Attribute = 0;
    /// E_VERTEX_ATTRIBUTE_VALUE_TYPE.
    core::u16 ValueType = 0;
    core::u16 ComponentCount = 0;
    /// The vertex size, the same in every header.
    core::u16 Stride = 0;
};

/// The vertex size the record uses for streams: streams with a buffer packed in order, each
/// aligned to its component size, the total rounded to the first one's component size. 0 for a
/// set without buffers.
core::u32 getVertexStreamsStride(const video::CVertexStreams& streams);

/// Writes the record of buffer. When the pointers are given, stores 1 + the vertex-stream
/// header size and the primitive-stream header size (where raw vertex and index data begin).
/// False when a write failed.
[[nodiscard]] bool save(const scene::CMeshBuffer& buffer, IWriteFile* file, bool swap,
                        unsigned long* vertexHeaderSize, unsigned long* primitiveHeaderSize);
/// Writes the vertex-stream block; its header size, or −1 when a write failed.
[[nodiscard]] long save(const video::CVertexStreams& streams, IWriteFile* file, bool swap);
/// Writes the primitive-stream block; 24, or −1 when a write failed.
[[nodiscard]] long save(const video::CPrimitiveStream& primitives, IWriteFile* file, bool swap);

/// Reads a record into a new mesh buffer with client-memory buffers from driver; null (logged)
/// when the record is truncated or names impossible counts, types or sizes. Nothing is
/// allocated before the block sizes are checked against the file.
[[nodiscard]] boost::intrusive_ptr<scene::CMeshBuffer> loadMB(IReadFile* file, bool swap,
                                                              video::IVideoDriver* driver);
/// Reads a vertex-stream block; null (logged) when it does not check out.
[[nodiscard]] boost::intrusive_ptr<video::CVertexStreams> loadVS(IReadFile* file, bool swap,
                                                                 video::IVideoDriver* driver);
/// Reads a primitive-stream block into primitives; false (logged, primitives untouched) when
/// it does not check out. 32-bit indices stay 32-bit.
[[nodiscard]] bool loadPS(IReadFile* file, bool swap, video::IVideoDriver* driver,
                          video::CPrimitiveStream& primitives);

}  // namespace ferrix::io
