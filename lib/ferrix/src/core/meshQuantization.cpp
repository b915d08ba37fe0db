#include "ferrix/core/meshQuantization.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/video/IVideoDriver.h"

#include <bit>
#include <cstring>
#include <utility>
#include <vector>

// Design note: quantisation works stream by stream. Every distinct source buffer gets one
// output buffer, so interleaved input stays interleaved; each stream's offset is aligned to
// its output component size and each buffer's vertex size to its largest component.

namespace ferrix::core
{

namespace
{

template <class T>
struct SComponents;

template <>
struct SComponents<vector3df>
{
    static constexpr u32 COUNT = 3;
};

template <>
struct SComponents<vector2df>
{
    static constexpr u32 COUNT = 2;
};

f32* components(vector3df& v)
{
    return &v.x;
}

f32* components(vector2df& v)
{
    return &v.x;
}

/// The output value type of a stream of attribute with value type from.
u16 outputType(u32 attribute, u16 from, bool normals16, bool quantizePositions)
{
    if (attribute >= video::EVA_TEXCOORD0 && attribute <= video::EVA_TEXCOORD15)
    {
        return video::EVAVT_SHORT;
    }
    if (attribute == video::EVA_NORMAL)
    {
        return normals16 ? video::EVAVT_SHORT : video::EVAVT_BYTE;
    }
    if (attribute == video::EVA_POSITION && quantizePositions)
    {
        return video::EVAVT_SHORT;
    }
    return from;
}

u32 roundUp(u32 value, u32 multiple)
{
    return multiple == 0 ? value : (value + multiple - 1) / multiple * multiple;
}

}  // namespace

template <class TOut, class TIn>
void quantizeScaleOffset(TOut* output, u32 outputStride, const TIn* input, u32 inputStride,
                         u32 count, TIn& scale, TIn& offset)
{
    constexpr u32 D = SComponents<TIn>::COUNT;
    const auto* in = reinterpret_cast<const u8*>(input);
    auto* out = reinterpret_cast<u8*>(output);
    f32 low[D] = {};
    f32 high[D] = {};
    for (u32 v = 0; v < count; ++v)
    {
        f32 value[D];
        std::memcpy(value, in + static_cast<std::size_t>(v) * inputStride, sizeof(value));
        for (u32 c = 0; c < D; ++c)
        {
            if (v == 0 || value[c] < low[c])
            {
                low[c] = value[c];
            }
            if (v == 0 || value[c] > high[c])
            {
                high[c] = value[c];
            }
        }
    }
    f32* s = components(scale);
    f32* o = components(offset);
    for (u32 c = 0; c < D; ++c)
    {
        if constexpr (D == 3)
        {
            s[c] = (high[c] - low[c]) * std::bit_cast<f32>(0x37800080u);
        }
        else
        {
            s[c] = static_cast<f32>((high[c] - low[c]) / 65535.0);
        }
        o[c] = (low[c] + high[c]) * 0.5f;
    }
    for (u32 v = 0; v < count; ++v)
    {
        f32 value[D];
        std::memcpy(value, in + static_cast<std::size_t>(v) * inputStride, sizeof(value));
        s16 stored[D];
        for (u32 c = 0; c < D; ++c)
        {
            stored[c] = s[c] == 0.0f ? s16(0)
                                     : static_cast<s16>(static_cast<s32>((value[c] - o[c]) / s[c]));
        }
        std::memcpy(out + static_cast<std::size_t>(v) * outputStride, stored, sizeof(stored));
    }
}

template void quantizeScaleOffset<vector3d<s16>, vector3df>(vector3d<s16>*, u32, const vector3df*,
                                                            u32, u32, vector3df&, vector3df&);
template void quantizeScaleOffset<vector2d<s16>, vector2df>(vector2d<s16>*, u32, const vector2df*,
                                                            u32, u32, vector2df&, vector2df&);

namespace
{

/// Where one source stream goes: its output buffer, its offset in that buffer's vertex and its
/// value type there.
struct SStreamTarget
{
    u32 Output = 0;
    u32 Offset = 0;
    u16 Type = video::EVAVT_NONE;
};

using TargetList = std::vector<SStreamTarget, SAllocator<SStreamTarget>>;
using OutputList = std::vector<std::pair<const video::IBuffer*, SBufferData>,
                               SAllocator<std::pair<const video::IBuffer*, SBufferData>>>;

/// Lays the output out: one buffer per distinct source buffer, sized for the vertex count, and
/// for every stream with a buffer its target in it.
void layOutOutputs(const video::CVertexStreams& from, bool normals16, bool quantizePositions,
                   video::IVideoDriver* driver, OutputList& outputs, TargetList& targets)
{
    for (u32 i = 0; i < from.getStreamCount(); ++i)
    {
        const video::SVertexStream& stream = from.begin()[i];
        if (!stream.Buffer)
        {
            continue;
        }
        std::size_t o = 0;
        while (o < outputs.size() && outputs[o].first != stream.Buffer.get())
        {
            ++o;
        }
        if (o == outputs.size())
        {
            SBufferData data;
            data.Buffer = driver->createBuffer(video::EBT_VERTEX, stream.Buffer->getUsage(), 0,
                                               nullptr, true);
            outputs.emplace_back(stream.Buffer.get(), std::move(data));
        }
        SBufferData& layout = outputs[o].second;
        const u16 type =
            outputType(stream.Attribute, stream.ValueType, normals16, quantizePositions);
        const u32 size = video::getValueTypeSize(type);
        targets[i] = {static_cast<u32>(o), roundUp(layout.VertexSize, size), type};
        layout.VertexSize = static_cast<u16>(targets[i].Offset + size * stream.ComponentCount);
        layout.Alignment = static_cast<u16>(layout.Alignment > size ? layout.Alignment : size);
    }
    const u32 vertexCount = from.getVertexCount();
    for (auto& [key, layout] : outputs)
    {
        layout.VertexSize = static_cast<u16>(roundUp(layout.VertexSize, layout.Alignment));
        const u32 bytes = vertexCount * layout.VertexSize;
        if (layout.Buffer)
        {
            layout.Buffer->reset(
                bytes, bytes != 0 ? FerrixAlloc(bytes, memory::EMH_DEFAULT) : nullptr, true);
        }
    }
}

/// Writes float normals as signed fixed point of type (16 or 8 bits), at most three components.
void quantizeNormals(const video::SVertexStream& stream, const u8* in, u8* out, u32 stride,
                     u16 type, u32 vertexCount)
{
    const u32 components = stream.ComponentCount < 3 ? stream.ComponentCount : 3u;
    for (u32 v = 0; v < vertexCount; ++v)
    {
        const u8* value = in + static_cast<std::size_t>(v) * stream.Stride;
        u8* written = out + static_cast<std::size_t>(v) * stride;
        for (u32 c = 0; c < components; ++c)
        {
            f32 x;
            std::memcpy(&x, value + c * 4, 4);
            if (type == video::EVAVT_SHORT)
            {
                const s16 q = static_cast<s16>(static_cast<s32>(x * 32767.0f));
                std::memcpy(written + c * 2, &q, 2);
            }
            else
            {
                const s8 q = static_cast<s8>(static_cast<s32>(x * 127.0f));
                std::memcpy(written + c, &q, 1);
            }
        }
    }
}

/// Converts one stream's values from in to out (type in the output) and records in to the
/// dequantisation its positions or texture coordinates need.
void convertStream(const video::SVertexStream& stream, u16 type, const u8* in, u8* out, u32 stride,
                   u32 vertexCount, video::CVertexStreams& to)
{
    if (type == stream.ValueType)
    {
        const u32 bytes = stream.getValueSize();
        for (u32 v = 0; v < vertexCount; ++v)
        {
            std::memcpy(out + static_cast<std::size_t>(v) * stride,
                        in + static_cast<std::size_t>(v) * stream.Stride, bytes);
        }
    }
    else if (stream.Attribute == video::EVA_POSITION)
    {
        vector3df scale;
        vector3df offset;
        quantizeScaleOffset(reinterpret_cast<vector3d<s16>*>(out), stride,
                            reinterpret_cast<const vector3df*>(in), stream.Stride, vertexCount,
                            scale, offset);
        to.getDequantizationScale(0) = scale;
        to.getDequantizationOffset(0) = offset;
        to.setFlags(static_cast<u16>(to.getFlags() | video::CVertexStreams::EF_QUANTIZED_BASE));
    }
    else if (stream.Attribute == video::EVA_NORMAL)
    {
        quantizeNormals(stream, in, out, stride, type, vertexCount);
    }
    else
    {
        const u32 set = stream.Attribute - video::EVA_TEXCOORD0;
        vector2df scale;
        vector2df offset;
        quantizeScaleOffset(reinterpret_cast<vector2d<s16>*>(out), stride,
                            reinterpret_cast<const vector2df*>(in), stream.Stride, vertexCount,
                            scale, offset);
        if (set < to.getTexCoordCount())
        {
            to.getDequantizationScale(set + 1) = vector3df(scale.x, scale.y, 0.0f);
            to.getDequantizationOffset(set + 1) = vector3df(offset.x, offset.y, 0.0f);
            to.setFlags(static_cast<u16>(to.getFlags() |
                                         (video::CVertexStreams::EF_QUANTIZED_BASE << (set + 1))));
        }
    }
}

}  // namespace

boost::intrusive_ptr<scene::CMeshBuffer> createQuantizedBuffer(
    const boost::intrusive_ptr<const scene::CMeshBuffer>& source, bool normals16,
    bool quantizePositions, video::IVideoDriver* driver)
{
    const video::CVertexStreams& from = *source->Streams;
    const u32 vertexCount = from.getVertexCount();
    const u32 streamCount = from.getStreamCount();

    OutputList outputs;
    TargetList targets(streamCount);
    layOutOutputs(from, normals16, quantizePositions, driver, outputs, targets);

    boost::intrusive_ptr<video::CVertexStreams> to =
        video::CVertexStreams::allocate(from.getActiveAttributeMask());
    to->setVertexCount(vertexCount);
    for (u32 i = 0; i < streamCount; ++i)
    {
        const video::SVertexStream& stream = from.begin()[i];
        if (!stream.Buffer)
        {
            continue;
        }
        const SStreamTarget& streamTarget = targets[i];
        SBufferData& layout = outputs[streamTarget.Output].second;
        video::SVertexStream* target = to->getStream(stream.Attribute);
        if (!layout.Buffer || target == to->end())
        {
            continue;
        }
        const auto* inBase = static_cast<const u8*>(stream.Buffer->map(video::EBRMA_READ_LOCAL));
        auto* outBase = static_cast<u8*>(layout.Buffer->map(video::EBMA_WRITE_LOCAL));
        const u32 stride = layout.VertexSize;
        if (inBase != nullptr && outBase != nullptr)
        {
            convertStream(stream, streamTarget.Type, inBase + stream.Offset,
                          outBase + streamTarget.Offset, stride, vertexCount, *to);
        }
        video::SVertexStreamData data;
        data.Buffer = layout.Buffer;
        data.Offset = streamTarget.Offset;
        data.ValueType = streamTarget.Type;
        data.ComponentCount = stream.ComponentCount;
        data.Stride = static_cast<u16>(stride);
        to->setStream(target, data, false);
        if (outBase != nullptr)
        {
            layout.Buffer->unmap();
        }
        if (inBase != nullptr)
        {
            stream.Buffer->unmap();
        }
    }
    return new (memory::EMH_DEFAULT) scene::CMeshBuffer(to, source->Primitives, source->Dynamic);
}

}  // namespace ferrix::core
