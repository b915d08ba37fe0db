#pragma once

#include "ferrix/core/types.h"
#include "ferrix/video/IBuffer.h"

#include <boost/intrusive_ptr.hpp>

#include <type_traits>

namespace ferrix::video
{

/// What a draw makes of its indices or vertices.
enum E_PRIMITIVE_TYPE
{
    EPT_POINTS = 0,
    EPT_LINE_STRIP = 1,
    EPT_LINE_LOOP = 2,
    EPT_LINES = 3,
    EPT_TRIANGLE_STRIP = 4,
    EPT_TRIANGLE_FAN = 5,
    EPT_TRIANGLES = 6,
    /// Drawn as a triangle strip.
    EPT_QUAD_STRIP = 7,
    /// Drawn in software by the drivers.
    EPT_QUADS = 8
};

/// Index sizes; EIT_NONE marks an unindexed draw.
enum E_INDEX_TYPE
{
    EIT_8BIT = 0,
    EIT_16BIT = 1,
    EIT_32BIT = 2,
    EIT_NONE = 255
};

/// Bytes per index of type: 1, 2 or 4; 0 for anything else.
inline core::u32 getIndexTypeSize(core::u32 type)
{
    return type == EIT_8BIT ? 1u : type == EIT_16BIT ? 2u : type == EIT_32BIT ? 4u : 0u;
}

/// The primitives of one draw: from an index buffer, or from a vertex range when unindexed.
/// A plain value record.
class CPrimitiveStream
{
public:
    /// Maps the index buffer for the life of the guard and points at the first index (mapped
    /// bytes + index offset); a const T maps for reading. get() is null when the map failed.
    template <class T>
    class SMapBuffer : public SBufferMapGuard<T>
    {
    public:
        using Stream =
            std::conditional_t<std::is_const_v<T>, const CPrimitiveStream, CPrimitiveStream>;

        SMapBuffer() = default;
        /// Maps the stream's index buffer with access (read access for const T).
        SMapBuffer(Stream& stream, core::u32 access) { reset(&stream, access); }

        /// Unmaps the current buffer, then maps stream's (when not null).
        void reset(Stream* stream, core::u32 access)
        {
            SBufferMapGuard<T>::reset(stream != nullptr ? stream->IndexBuffer.get() : nullptr,
                                      stream != nullptr ? stream->IndexOffset : 0, access);
        }
    };

    /// Unindexed: vertices vertexStart to vertexEnd − 1.
    CPrimitiveStream(E_PRIMITIVE_TYPE primitiveType, core::u32 vertexStart, core::u32 vertexEnd)
        : Count(vertexEnd - vertexStart),
          VertexStart(vertexStart),
          VertexEnd(vertexEnd),
          PrimitiveType(static_cast<core::u16>(primitiveType))
    {
    }
    /// Indexed from indexBuffer at indexOffset bytes; count and vertex range are set by the
    /// builder afterwards.
    CPrimitiveStream(E_PRIMITIVE_TYPE primitiveType, boost::intrusive_ptr<IBuffer> indexBuffer,
                     core::s32 indexOffset, E_INDEX_TYPE indexType)
        : IndexBuffer(std::move(indexBuffer)),
          IndexOffset(static_cast<core::u32>(indexOffset)),
          IndexType(static_cast<core::u16>(indexType)),
          PrimitiveType(static_cast<core::u16>(primitiveType))
    {
    }

    /// Primitives drawn from Count indices (or vertices) for PrimitiveType; never negative,
    /// 0 for an unknown type.
    core::u32 getPrimitiveCount() const;

    /// Null when unindexed.
    boost::intrusive_ptr<IBuffer> IndexBuffer;
    /// Byte offset of the first index.
    core::u32 IndexOffset = 0;
    /// Indices (indexed) or vertices (unindexed) drawn.
    core::u32 Count = 0;
    /// The vertices the draw touches, end exclusive.
    core::u32 VertexStart = 0;
    core::u32 VertexEnd = 0;
    /// An E_INDEX_TYPE.
    core::u16 IndexType = EIT_NONE;
    /// An E_PRIMITIVE_TYPE.
    core::u16 PrimitiveType;
};

inline core::u32 CPrimitiveStream::getPrimitiveCount() const
{
    const core::s64 n = Count;
    switch (PrimitiveType)
    {
        case EPT_POINTS:
        case EPT_LINE_LOOP:
            return Count;
        case EPT_LINE_STRIP:
            return n > 1 ? Count - 1 : 0u;
        case EPT_LINES:
            return Count / 2;
        case EPT_TRIANGLE_STRIP:
        case EPT_TRIANGLE_FAN:
            return n > 2 ? Count - 2 : 0u;
        case EPT_TRIANGLES:
            return Count / 3;
        case EPT_QUAD_STRIP:
            return n > 2 ? static_cast<core::u32>((n - 2) / 2) : 0u;
        case EPT_QUADS:
            return Count / 4;
        default:
            return 0;
    }
}

}  // namespace ferrix::video
