#pragma once

#include "ferrix/core/types.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/video/IBuffer.h"

#include <boost/intrusive_ptr.hpp>

// The mesh records of a loaded scene file, reduced to the fields that building mesh buffers
// reads and writes. A loaded file is used in place; these records are views of it.

namespace ferrix::collada
{

/// How buffers made for scene-file data are created and uploaded.
struct SBufferConfig
{
    /// An E_BUFFER_USAGE.
    core::u32 Usage = video::EBU_CLIENT_MEMORY;
    /// Upload at once instead of at the first draw.
    core::u8 UploadNow = 0;
    /// Let the driver drop the local copy after the upload.
    core::u8 DropLocalCopy = 0;
};

/// Data of a streamed scene file that is loaded on demand. Users keep it alive with a
/// reference; at 0 the data array (from FerrixAlloc) is freed and Data cleared.
struct SOnDemandData
{
    core::s32 ReferenceCount = 0;
    core::u32 Reserved[2] = {0, 0};
    void* Data = nullptr;
};

/// Adds a reference to holder (null ignored).
inline void grabOnDemand(SOnDemandData* holder)
{
    if (holder != nullptr)
    {
        ++holder->ReferenceCount;
    }
}

/// Drops a reference to holder (null ignored); the last one frees the data.
inline void dropOnDemand(SOnDemandData* holder)
{
    if (holder != nullptr && --holder->ReferenceCount <= 0)
    {
        holder->ReferenceCount = 0;
        FerrixFree(holder->Data);
        holder->Data = nullptr;
    }
}

/// Scale (x, y, z) and offset (x, y, z) that turn quantised values back into floats.
struct SDequantization
{
    core::f32 Scale[3];
    core::f32 Offset[3];
};

/// Attribute slots of a scene-file mesh buffer's stream index table.
enum E_MESH_BUFFER_SLOT
{
    EMBS_POSITION = 0,
    EMBS_NORMAL = 1,
    EMBS_COLOR0 = 2,
    EMBS_COLOR1 = 3,
    EMBS_TEXCOORD0 = 4,
    EMBS_BINORMAL0 = 8,
    EMBS_TANGENT0 = 12,
    EMBS_SKIN_WEIGHTS = 16,
    EMBS_SKIN_INDICES = 17,
    EMBS_COUNT = 18
};

/// One interleaved vertex block: per stream index its offset, value type and components.
struct SInterleavedVertices
{
    /// Bytes per vertex; the low 16 bits serve as the stream stride.
    core::u32 Stride = 0;
    const core::u32* Offsets = nullptr;
    /// E_VERTEX_ATTRIBUTE_VALUE_TYPE per stream.
    const core::u32* ValueTypes = nullptr;
    /// Low 16 bits used.
    const core::u32* ComponentCounts = nullptr;
    /// Per stream, the dequantisation of a quantised stream or null; the array may be null.
    const SDequantization* const* Dequantization = nullptr;
    /// The vertex bytes, or with on-demand data the holder.
    void* Data = nullptr;
    SOnDemandData* Holder = nullptr;
    /// The buffer made for the block, cached by the first mesh buffer built from it.
    boost::intrusive_ptr<video::IBuffer> Buffer;
};

/// One separately stored stream.
struct SVertexArray
{
    core::u32 ValueType = 0;
    core::u32 ComponentCount = 0;
    /// Components × vertices.
    core::u32 ValueCount = 0;
    void* Data = nullptr;
    boost::intrusive_ptr<video::IBuffer> Buffer;
};

/// One mesh buffer of a scene-file mesh.
struct SMeshBuffer
{
    /// 0 triangles, 1 triangle strip, 2 lines, 3 line strip, 4 line loop.
    core::u32 PrimitiveType = 0;
    /// Stream index per E_MESH_BUFFER_SLOT, negative when absent.
    core::s8 StreamIndices[EMBS_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1,
                                          -1, -1, -1, -1, -1, -1, -1, -1, -1};
    core::u32 FirstVertex = 0;
    /// The highest vertex index the indices use.
    core::u32 MaxVertexIndex = 0;
    core::u32 IndexCount = 0;
    /// The indices, or with on-demand data the holder.
    void* IndexData = nullptr;
    SOnDemandData* IndexHolder = nullptr;
    /// The index buffer made for the record, cached by the first mesh buffer built from it.
    boost::intrusive_ptr<video::IBuffer> IndexBuffer;
    /// The mesh buffer last built from the record; not held.
    void* CachedMeshBuffer = nullptr;
};

/// A scene-file mesh: its vertices, interleaved or as separate arrays, and its mesh buffers.
struct SMesh
{
    bool IsInterleaved = true;
    core::u32 VertexCount = 0;
    SInterleavedVertices Interleaved;
    /// Separate streams, indexed by stream index.
    SVertexArray* Arrays = nullptr;
    core::u32 ArrayCount = 0;
    SMeshBuffer* Buffers = nullptr;
    core::u32 BufferCount = 0;
};

}  // namespace ferrix::collada
