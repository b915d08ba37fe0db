#include "CColladaSoftwareSkinTechnique.h"

#include "ferrix/os/Printer.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/video/CDriverBinding.h"
#include "ferrix/video/IVideoDriver.h"
#include "firstPass.h"

#include <algorithm>
#include <cstring>

namespace ferrix::collada::detail
{

namespace
{

constexpr core::u32 POSITION = 1u << video::EVA_POSITION;
constexpr core::u32 NORMAL = 1u << video::EVA_NORMAL;

/// A 3-float stream without a buffer: the driver's process buffer provides it.
const video::SVertexStreamData OUTPUT_STREAM{nullptr, 0, video::EVAVT_FLOAT, 3, 12};

bool isFloat3(const video::SVertexStream* stream, const video::CVertexStreams& streams)
{
    return stream != streams.end() && stream->Buffer && stream->ValueType == video::EVAVT_FLOAT &&
           stream->ComponentCount >= 3;
}

}  // namespace

core::u32 CColladaSoftwareSkinTechnique::getOutputMask(const SSkinBuffer& buffer)
{
    const video::CVertexStreams& streams = *buffer.Proxy->Streams;
    return POSITION | ((streams.getAttributeMask() & NORMAL) != 0 ? NORMAL : 0u);
}

bool CColladaSoftwareSkinTechnique::init(SSkinBuffer& buffer, scene::CMeshBuffer* base,
                                         video::IVideoDriver* driver, bool processBufferMode)
{
    if (!initProxyBuffer(buffer, base))
    {
        return false;
    }
    video::CVertexStreams& proxy = *buffer.Proxy->Streams;
    const core::u32 outputs = getOutputMask(buffer);
    proxy.setStream(proxy.getStream(video::EVA_POSITION), OUTPUT_STREAM, false);
    if ((outputs & NORMAL) != 0)
    {
        proxy.setStream(proxy.getStream(video::EVA_NORMAL), OUTPUT_STREAM, false);
    }
    if (processBufferMode || driver == nullptr)
    {
        return false;
    }
    const video::CPrimitiveStream& range = buffer.Proxy->Primitives;
    const core::u32 result =
        driver->getProcessBuffer(video::EPBT_PER_BINDING, range.VertexStart, range.VertexEnd,
                                 getFirstPassAttributes(buffer.Material.get(), outputs),
                                 buffer.Proxy->Streams, &buffer.Proxy->Binding, true);
    return (result & video::EPBR_FILL) != 0;
}

core::u32 CColladaSoftwareSkinTechnique::onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step,
                                                                     video::IVideoDriver* driver,
                                                                     SSkinBuffer& buffer,
                                                                     scene::CMeshBuffer* base)
{
    if (!buffer.Proxy)
    {
        return video::EPBR_NO_BUFFER;
    }
    const video::CPrimitiveStream& range = buffer.Proxy->Primitives;
    const core::u32 result = driver->getProcessBuffer(
        step == EPBS_REGISTRATION ? video::EPBT_PER_BINDING : video::EPBT_TEMPORARY,
        range.VertexStart, range.VertexEnd,
        getFirstPassAttributes(buffer.Material.get(), getOutputMask(buffer)), buffer.Proxy->Streams,
        &buffer.Proxy->Binding, false);
    if ((result & video::EPBR_FILL) != 0)
    {
        skin(buffer, base);
    }
    return result;
}

void CColladaSoftwareSkinTechnique::skin(SSkinBuffer& buffer, scene::CMeshBuffer* base)
{
    if (!buffer.Proxy || base == nullptr || !base->Streams)
    {
        return;
    }
    prepareCache();
    using ReadMap = video::SVertexStream::SMapBuffer<const core::f32>;
    using WriteMap = video::SVertexStream::SMapBuffer<core::f32>;
    const video::CVertexStreams& source = *base->Streams;
    video::CVertexStreams& proxy = *buffer.Proxy->Streams;
    const video::SVertexStream* position = source.getStream(video::EVA_POSITION);
    const video::SVertexStream* normal = source.getStream(video::EVA_NORMAL);
    if (!isFloat3(position, source))
    {
        os::Printer::logf(ELL_ERROR, "skin %s: only float positions are skinned on the CPU",
                          m_data.Id);
        return;
    }
    video::SVertexStream* outPosition = proxy.getStream(video::EVA_POSITION);
    video::SVertexStream* outNormal = proxy.getStream(video::EVA_NORMAL);
    const bool normals = isFloat3(normal, source) && outNormal != proxy.end() && outNormal->Buffer;
    const ReadMap positions(*position, video::EBRMA_READ);
    ReadMap sourceNormals;
    WriteMap output(*outPosition, video::EBMA_WRITE_LOCAL);
    WriteMap outputNormals;
    if (normals)
    {
        sourceNormals.reset(normal, video::EBRMA_READ);
        outputNormals.reset(outNormal, video::EBMA_WRITE_LOCAL);
    }
    if (positions.get() == nullptr || output.get() == nullptr)
    {
        return;
    }
    const core::u32 n = m_data.MaxInfluences;
    const core::u8* influences = m_data.Influences.data();
    const core::u32 first = buffer.Proxy->Primitives.VertexStart;
    const core::u32 last =
        std::min<core::u32>(buffer.Proxy->Primitives.VertexEnd,
                            static_cast<core::u32>(m_data.Influences.size() / m_data.RecordSize));
    for (core::u32 v = first; v < last; ++v)
    {
        const core::u8* record = influences + static_cast<std::size_t>(v) * m_data.RecordSize;
        const core::f32* p = positions.at(v);
        const core::f32* nIn = normals ? sourceNormals.at(v) : nullptr;
        core::f32 pOut[3] = {0.0f, 0.0f, 0.0f};
        core::f32 nOut[3] = {0.0f, 0.0f, 0.0f};
        for (core::u32 k = 0; k < n; ++k)
        {
            core::f32 w = 0.0f;
            std::memcpy(&w, record + 4 + 4 * k, sizeof w);
            if (w == 0.0f)
            {
                break;
            }
            const core::f32* m = m_cache.JointMatrices[record[k]].pointer();
            pOut[0] += w * (m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12]);
            pOut[1] += w * (m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13]);
            pOut[2] += w * (m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]);
            if (nIn != nullptr)
            {
                nOut[0] += w * (m[0] * nIn[0] + m[4] * nIn[1] + m[8] * nIn[2]);
                nOut[1] += w * (m[1] * nIn[0] + m[5] * nIn[1] + m[9] * nIn[2]);
                nOut[2] += w * (m[2] * nIn[0] + m[6] * nIn[1] + m[10] * nIn[2]);
            }
        }
        std::memcpy(output.at(v), pOut, sizeof pOut);
        if (nIn != nullptr)
        {
            std::memcpy(outputNormals.at(v), nOut, sizeof nOut);
        }
    }
}

}  // namespace ferrix::collada::detail
