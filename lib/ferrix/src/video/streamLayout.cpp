#include "streamLayout.h"

#include <cstring>

namespace ferrix::video
{

namespace detail
{

core::u32 getStrides(core::u32 mask, CVertexStreams& streams)
{
    core::u16 total = 0;
    for (SVertexStream& s : streams)
    {
        const core::u32 bit = 1u << s.Attribute;
        if ((mask & bit) == 0)
        {
            continue;
        }
        mask &= ~bit;
        s.Offset = total;
        total = static_cast<core::u16>(total + s.getValueSize());
    }
    return total;
}

void assignBuffer(const boost::intrusive_ptr<IBuffer>& buffer, core::u32 stride,
                  core::s32 offsetShift, core::u32 mask, CVertexStreams& streams)
{
    for (SVertexStream& s : streams)
    {
        const core::u32 bit = 1u << s.Attribute;
        if ((mask & bit) == 0)
        {
            continue;
        }
        mask &= ~bit;
        s.Buffer = buffer;
        s.Stride = static_cast<core::u16>(stride);
        s.Offset += static_cast<core::u32>(offsetShift);
    }
    streams.updateHomogeneityInternal(false);
}

boost::intrusive_ptr<IBuffer> clearBuffer(core::u32 vertexCount, core::u32 mask,
                                          CVertexStreams& streams)
{
    boost::intrusive_ptr<IBuffer> result;
    core::u32 shift = 0;
    bool first = true;
    for (SVertexStream& s : streams)
    {
        const core::u32 bit = 1u << s.Attribute;
        if ((mask & bit) == 0)
        {
            continue;
        }
        mask &= ~bit;
        if (first)
        {
            result = s.Buffer;
            shift = s.Stride * vertexCount;
            first = false;
        }
        s.Buffer.reset();
        s.Stride = 0;
        s.Offset -= shift;
    }
    streams.updateHomogeneityInternal(false);
    return result;
}

bool assignSegment(const CVertexStreams& batch, core::u32 segmentStart, core::u32 segmentEnd,
                   core::u32 vertexStart, core::u32 vertexEnd, core::u32 mask,
                   CVertexStreams& streams)
{
    // The caller writes vertices vertexStart to vertexEnd − 1; they must land inside the
    // segment and in the format the batch stores, or they would overwrite its neighbours.
    if (vertexEnd < vertexStart || segmentEnd < segmentStart ||
        vertexEnd - vertexStart > segmentEnd - segmentStart)
    {
        return false;
    }
    core::u32 pending = mask;
    for (const SVertexStream& s : streams)
    {
        const core::u32 bit = 1u << s.Attribute;
        if ((pending & bit) == 0)
        {
            continue;
        }
        pending &= ~bit;
        const SVertexStream* target = batch.getStream(s.Attribute);
        if (target == batch.end() || !target->Buffer || target->ValueType != s.ValueType ||
            target->ComponentCount != s.ComponentCount)
        {
            return false;
        }
    }
    for (SVertexStream& s : streams)
    {
        const core::u32 bit = 1u << s.Attribute;
        if ((mask & bit) == 0)
        {
            continue;
        }
        mask &= ~bit;
        const SVertexStream& target = *batch.getStream(s.Attribute);
        s.Buffer = target.Buffer;
        s.Stride = target.Stride;
        s.Offset = target.Offset + (segmentStart - vertexStart) * target.Stride;
    }
    streams.updateHomogeneityInternal(false);
    return true;
}

}  // namespace detail

void copyVertex(core::u16 index, const CVertexStreams& source, const CVertexStreams&,
                const core::u8* interleavedSource, core::u8*& write, bool interleaved)
{
    if (interleaved)
    {
        const core::u32 stride = source.begin()->Stride;
        std::memcpy(write, interleavedSource + static_cast<std::size_t>(index) * stride, stride);
        write += stride;
        return;
    }
    for (const SVertexStream& s : source)
    {
        if (!s.Buffer)
        {
            continue;
        }
        const core::u32 bytes = s.getValueSize();
        const auto* data = static_cast<const core::u8*>(s.Buffer->map(EBRMA_READ_LOCAL));
        if (data != nullptr)
        {
            std::memcpy(write, data + s.Offset + static_cast<std::size_t>(index) * s.Stride, bytes);
            s.Buffer->unmap();
        }
        write += bytes;
    }
}

}  // namespace ferrix::video
