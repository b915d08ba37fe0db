#pragma once

#include "ferrix/core/types.h"
#include "ferrix/video/EVertexAttribute.h"
#include "ferrix/video/IBuffer.h"

#include <boost/intrusive_ptr.hpp>

#include <type_traits>

namespace ferrix::video
{

/// Where the values of one attribute lie: buffer, byte offset of the first vertex's value,
/// value type, component count and byte stride. An empty description has no buffer, value
/// type EVAVT_NONE and zero counts.
struct SVertexStreamData
{
    boost::intrusive_ptr<IBuffer> Buffer;
    core::u32 Offset = 0;
    core::u16 ValueType = EVAVT_NONE;
    core::u16 ComponentCount = 0;
    core::u16 Stride = 0;
};

/// One stream of a vertex-stream set: a description plus the attribute it feeds, which stays
/// fixed for the life of the set.
struct SVertexStream
{
    /// Maps a stream's buffer for the life of the guard and points at the stream's first value
    /// (mapped bytes + offset); a const T maps for reading. get() is null when the map failed.
    template <class T>
    class SMapBuffer : public SBufferMapGuard<T>
    {
    public:
        using Stream = std::conditional_t<std::is_const_v<T>, const SVertexStream, SVertexStream>;

        SMapBuffer() = default;
        /// Maps stream's buffer with access (an E_BUFFER_READ_MAP_ACCESS for const T, else an
        /// E_BUFFER_MAP_ACCESS).
        SMapBuffer(Stream& stream, core::u32 access) { reset(&stream, access); }

        /// Unmaps the current stream, then maps stream (when not null).
        void reset(Stream* stream, core::u32 access)
        {
            m_stride = stream != nullptr ? stream->Stride : 0;
            SBufferMapGuard<T>::reset(stream != nullptr ? stream->Buffer.get() : nullptr,
                                      stream != nullptr ? stream->Offset : 0, access);
        }
        /// The value of vertex index, stepping by the stream's stride.
        T* at(core::u32 index) const
        {
            using Byte = std::conditional_t<std::is_const_v<T>, const core::u8, core::u8>;
            return reinterpret_cast<T*>(reinterpret_cast<Byte*>(this->get()) +
                                        static_cast<std::size_t>(index) * m_stride);
        }

    private:
        core::u32 m_stride = 0;
    };

    /// Copies the five description fields; the attribute stays.
    SVertexStream& operator=(const SVertexStreamData& data)
    {
        Buffer = data.Buffer;
        Offset = data.Offset;
        ValueType = data.ValueType;
        ComponentCount = data.ComponentCount;
        Stride = data.Stride;
        return *this;
    }

    /// Releases the buffer and empties the description.
    void clear() { *this = SVertexStreamData(); }

    /// Bytes of one vertex's value (value type size × components).
    core::u32 getValueSize() const { return getValueTypeSize(ValueType) * ComponentCount; }

    /// Copies the values of source vertices first to last − 1 into this stream from vertex
    /// destinationFirst on, each getValueSize() bytes; nothing when either buffer cannot be
    /// mapped.
    void copyStream(const SVertexStream& source, core::u32 first, core::u32 last,
                    core::u32 destinationFirst);

    boost::intrusive_ptr<IBuffer> Buffer;
    core::u32 Offset = 0;
    core::u16 Attribute = EVA_POSITION;
    core::u16 ValueType = EVAVT_NONE;
    core::u16 ComponentCount = 0;
    core::u16 Stride = 0;
};

}  // namespace ferrix::video
