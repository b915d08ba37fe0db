#include "ferrix/video/CVertexStreams.h"

#include "ferrix/memory/allocHooks.h"

#include <bit>
#include <cstring>
#include <new>

namespace ferrix::video
{

namespace
{

std::size_t blockSize(core::u8 streamCount, core::u8 texCoordCount)
{
    return sizeof(CVertexStreams) + streamCount * sizeof(SVertexStream) +
           (static_cast<std::size_t>(texCoordCount) + 1) * 2 * sizeof(core::vector3df);
}

core::f32 readComponent(const core::u8* value, core::u32 valueType)
{
    switch (valueType)
    {
        case EVAVT_BYTE:
            return static_cast<core::f32>(*reinterpret_cast<const core::s8*>(value));
        case EVAVT_UBYTE:
            return static_cast<core::f32>(*value);
        case EVAVT_SHORT:
        {
            core::s16 v;
            std::memcpy(&v, value, sizeof(v));
            return static_cast<core::f32>(v);
        }
        case EVAVT_USHORT:
        {
            core::u16 v;
            std::memcpy(&v, value, sizeof(v));
            return static_cast<core::f32>(v);
        }
        case EVAVT_INT:
        {
            core::s32 v;
            std::memcpy(&v, value, sizeof(v));
            return static_cast<core::f32>(v);
        }
        case EVAVT_UINT:
        {
            core::u32 v;
            std::memcpy(&v, value, sizeof(v));
            return static_cast<core::f32>(v);
        }
        case EVAVT_FLOAT:
        {
            core::f32 v;
            std::memcpy(&v, value, sizeof(v));
            return v;
        }
        default:
            return 0.0f;
    }
}

}  // namespace

CVertexStreams::CVertexStreams(core::u32 vertexCount, core::u32 mask, core::u8 texCoordCount,
                               core::u8 streamCount)
    : ISharedMemoryBlockHeader(0),
      m_attributeMask(mask),
      m_vertexCount(vertexCount),
      m_texCoordCount(texCoordCount),
      m_streamCount(streamCount),
      m_streamsEnd(streams() + streamCount)
{
}

CVertexStreams::~CVertexStreams()
{
    for (SVertexStream* s = begin(); s != end(); ++s)
    {
        s->~SVertexStream();
    }
}

boost::intrusive_ptr<CVertexStreams> CVertexStreams::allocate(core::u32 vertexCount, core::u32 mask,
                                                              core::u8 texCoordCount,
                                                              core::u8 streamCount,
                                                              const SVertexStream* source,
                                                              const core::vector3df* dequantization)
{
    void* block = ::operator new(blockSize(streamCount, texCoordCount), memory::EMH_DEFAULT);
    CVertexStreams* set = new (block) CVertexStreams(vertexCount, mask, texCoordCount, streamCount);
    core::u32 remaining = mask;
    for (core::u32 i = 0; i < streamCount; ++i)
    {
        SVertexStream* stream = new (set->streams() + i) SVertexStream();
        if (source != nullptr)
        {
            *stream = source[i];
        }
        else
        {
            stream->Attribute = remaining != 0 ? static_cast<core::u16>(std::countr_zero(remaining))
                                               : static_cast<core::u16>(EVA_COUNT);
            remaining &= remaining - 1;
        }
    }
    const std::size_t tableBytes =
        (static_cast<std::size_t>(texCoordCount) + 1) * 2 * sizeof(core::vector3df);
    if (dequantization != nullptr)
    {
        std::memcpy(static_cast<void*>(set->dequantizationTable()), dequantization, tableBytes);
    }
    else
    {
        std::memset(static_cast<void*>(set->dequantizationTable()), 0, tableBytes);
    }
    return boost::intrusive_ptr<CVertexStreams>(set);
}

boost::intrusive_ptr<CVertexStreams> CVertexStreams::allocate(core::u32 mask)
{
    const core::u32 full = mask | (1u << EVA_POSITION);
    return allocate(0, full, static_cast<core::u8>(std::popcount(full & EVA_TEXCOORD_MASK)),
                    static_cast<core::u8>(std::popcount(full)));
}

boost::intrusive_ptr<CVertexStreams> CVertexStreams::allocate(core::u8 texCoordCount,
                                                              core::u32 mask)
{
    const core::u32 sets = texCoordCount >= 16 ? 0xFFFFu : (1u << texCoordCount) - 1u;
    const core::u32 full = (mask & ((1u << EVA_COUNT) - 1u)) | (1u << EVA_POSITION) | (sets << 1);
    return allocate(0, full, texCoordCount, static_cast<core::u8>(std::popcount(full)));
}

boost::intrusive_ptr<CVertexStreams> CVertexStreams::clone() const
{
    boost::intrusive_ptr<CVertexStreams> copy =
        allocate(m_vertexCount, m_attributeMask, m_texCoordCount, m_streamCount, begin(),
                 const_cast<CVertexStreams*>(this)->dequantizationTable());
    copy->m_flags = m_flags;
    return copy;
}

SVertexStream* CVertexStreams::getStream(core::u32 attribute, SVertexStream* from,
                                         SVertexStream* to)
{
    for (SVertexStream* s = from; s != to; ++s)
    {
        if (s->Attribute == attribute)
        {
            return s;
        }
    }
    return end();
}

const SVertexStream* CVertexStreams::getStream(core::u32 attribute, const SVertexStream* from,
                                               const SVertexStream* to) const
{
    return const_cast<CVertexStreams*>(this)->getStream(attribute, const_cast<SVertexStream*>(from),
                                                        const_cast<SVertexStream*>(to));
}

core::u32 CVertexStreams::getActiveAttributeMask() const
{
    core::u32 mask = 0;
    for (const SVertexStream* s = begin(); s != end(); ++s)
    {
        if (s->Buffer)
        {
            mask |= 1u << s->Attribute;
        }
    }
    return mask;
}

core::u16 CVertexStreams::setupStreams(const boost::intrusive_ptr<IBuffer>& buffer, core::u32 mask)
{
    core::u16 offset = 0;
    for (SVertexStream* s = begin(); s != end(); ++s)
    {
        if ((mask & (1u << s->Attribute)) == 0)
        {
            s->clear();
            continue;
        }
        const auto& layout = detail::SVertexAttributeTypeInspection::Defaults[s->Attribute];
        s->Buffer = buffer;
        s->Offset = offset;
        s->ValueType = layout.valueType;
        s->ComponentCount = layout.componentCount;
        s->Stride = 0;
        offset = static_cast<core::u16>(offset +
                                        getValueTypeSize(layout.valueType) * layout.componentCount);
    }
    for (SVertexStream* s = begin(); s != end(); ++s)
    {
        if ((mask & (1u << s->Attribute)) != 0)
        {
            s->Stride = offset;
        }
    }
    m_flags |= EF_HOMOGENEOUS;
    return offset;
}

core::u32 CVertexStreams::setupStreams(const SVertexStreamData* data, core::u32 mask,
                                       bool forceHeterogeneous)
{
    core::u32 set = 0;
    for (core::u32 i = 0; i < m_streamCount; ++i)
    {
        SVertexStream& s = begin()[i];
        if ((mask & (1u << s.Attribute)) != 0)
        {
            s = data[i];
            set |= 1u << s.Attribute;
        }
        else
        {
            s.clear();
        }
    }
    updateHomogeneityInternal(forceHeterogeneous);
    return set;
}

void CVertexStreams::setStream(SVertexStream* stream, const SVertexStreamData& data,
                               bool forceHeterogeneous)
{
    *stream = data;
    updateHomogeneityInternal(forceHeterogeneous);
}

core::u32 CVertexStreams::setStreams(const CVertexStreams& source, core::u32 mask, core::s32 offset,
                                     bool forceHeterogeneous)
{
    const core::u32 common = m_attributeMask & source.m_attributeMask & mask;
    if (common == 0)
    {
        return 0;
    }
    // Both arrays are sorted by attribute, so each search resumes where the last one stopped.
    SVertexStream* to = begin();
    const SVertexStream* from = source.begin();
    for (core::u32 bits = common; bits != 0; bits &= bits - 1)
    {
        const core::u32 attribute = static_cast<core::u32>(std::countr_zero(bits));
        to = getStream(attribute, to, end());
        from = source.getStream(attribute, from, source.end());
        to->Buffer = from->Buffer;
        to->ValueType = from->ValueType;
        to->ComponentCount = from->ComponentCount;
        to->Stride = from->Stride;
        to->Offset = static_cast<core::u32>(static_cast<core::s64>(from->Offset) + offset);
    }
    updateHomogeneityInternal(forceHeterogeneous);
    return common;
}

core::u32 CVertexStreams::copyStreams(const CVertexStreams& source, core::u32 first, core::u32 last,
                                      core::s32 destinationFirst, core::u32 mask)
{
    core::u32 copied = 0;
    const core::u32 common = m_attributeMask & source.m_attributeMask & mask;
    SVertexStream* to = begin();
    const SVertexStream* from = source.begin();
    for (core::u32 bits = common; bits != 0; bits &= bits - 1)
    {
        const core::u32 attribute = static_cast<core::u32>(std::countr_zero(bits));
        to = getStream(attribute, to, end());
        from = source.getStream(attribute, from, source.end());
        if (!to->Buffer || !from->Buffer || to->ValueType != from->ValueType ||
            to->ComponentCount != from->ComponentCount)
        {
            continue;
        }
        to->copyStream(*from, first, last, static_cast<core::u32>(destinationFirst));
        copied |= 1u << attribute;
    }
    return copied;
}

void CVertexStreams::addOffset(core::s32 offset)
{
    for (SVertexStream* s = begin(); s != end(); ++s)
    {
        s->Offset = static_cast<core::u32>(static_cast<core::s64>(s->Offset) + offset);
    }
}

void CVertexStreams::computeBoundingBox(core::u32 first, core::u32 last, core::aabbox3df& box) const
{
    box.reset(0.0f, 0.0f, 0.0f);
    if (m_streamCount == 0 || !begin()->Buffer || last <= first)
    {
        return;
    }
    const SVertexStream& position = *begin();
    const auto* bytes = static_cast<const core::u8*>(position.Buffer->map(EBRMA_READ));
    if (bytes == nullptr)
    {
        return;
    }
    const core::u32 componentSize = getValueTypeSize(position.ValueType);
    const core::u32 components = position.ComponentCount < 3 ? position.ComponentCount : 3u;
    for (core::u32 v = first; v < last; ++v)
    {
        const core::u8* value =
            bytes + position.Offset + static_cast<std::size_t>(v) * position.Stride;
        core::f32 xyz[3] = {0.0f, 0.0f, 0.0f};
        for (core::u32 c = 0; c < components; ++c)
        {
            xyz[c] = readComponent(value + c * componentSize, position.ValueType);
        }
        if (v == first)
        {
            box.reset(xyz[0], xyz[1], xyz[2]);
        }
        else
        {
            box.addInternalPoint(xyz[0], xyz[1], xyz[2]);
        }
    }
    position.Buffer->unmap();
    if ((m_flags & EF_QUANTIZED_BASE) != 0)
    {
        const core::vector3df& scale = getDequantizationScale(0);
        const core::vector3df& shift = getDequantizationOffset(0);
        box.minEdge =
            core::vector3df(shift.x + box.minEdge.x * scale.x, shift.y + box.minEdge.y * scale.y,
                            shift.z + box.minEdge.z * scale.z);
        box.maxEdge =
            core::vector3df(shift.x + box.maxEdge.x * scale.x, shift.y + box.maxEdge.y * scale.y,
                            shift.z + box.maxEdge.z * scale.z);
    }
}

void CVertexStreams::updateHomogeneityInternal(bool forceHeterogeneous)
{
    m_flags = static_cast<core::u16>(m_flags & ~EF_HOMOGENEOUS);
    if (forceHeterogeneous)
    {
        return;
    }
    for (const SVertexStream* s = begin() + 1; s < end(); ++s)
    {
        const IBuffer* previous = (s - 1)->Buffer.get();
        if (previous != nullptr && s->Buffer && s->Buffer.get() != previous)
        {
            return;
        }
    }
    m_flags |= EF_HOMOGENEOUS;
}

void CVertexStreams::updateStates(bool forceHeterogeneous)
{
    m_flags |= EF_LOCAL_COPIES;
    if (forceHeterogeneous)
    {
        m_flags = static_cast<core::u16>(m_flags & ~EF_HOMOGENEOUS);
    }
    else
    {
        m_flags |= EF_HOMOGENEOUS;
    }
    for (const SVertexStream* s = begin(); s != end(); ++s)
    {
        if (!s->Buffer)
        {
            continue;
        }
        if (s->Buffer->getLocalCopy() == nullptr)
        {
            m_flags = static_cast<core::u16>(m_flags & ~EF_LOCAL_COPIES);
        }
        if (s != begin() && (s - 1)->Buffer && (s - 1)->Buffer != s->Buffer)
        {
            m_flags = static_cast<core::u16>(m_flags & ~EF_HOMOGENEOUS);
        }
    }
}

void SVertexStream::copyStream(const SVertexStream& source, core::u32 first, core::u32 last,
                               core::u32 destinationFirst)
{
    if (!source.Buffer || !Buffer)
    {
        return;
    }
    const auto* from = static_cast<const core::u8*>(source.Buffer->map(EBRMA_READ_LOCAL));
    auto* to = static_cast<core::u8*>(Buffer->map(EBMA_WRITE_LOCAL));
    if (from != nullptr && to != nullptr)
    {
        const core::u32 valueBytes = source.getValueSize();
        for (core::u32 v = first; v < last; ++v)
        {
            std::memmove(
                to + Offset + static_cast<std::size_t>(destinationFirst + v - first) * Stride,
                from + source.Offset + static_cast<std::size_t>(v) * source.Stride, valueBytes);
        }
    }
    if (to != nullptr)
    {
        Buffer->unmap();
    }
    if (from != nullptr)
    {
        source.Buffer->unmap();
    }
}

}  // namespace ferrix::video
