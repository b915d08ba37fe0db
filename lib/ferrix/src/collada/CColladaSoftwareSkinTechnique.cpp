#include "CColladaSoftwareSkinTechnique.h"

#include "ferrix/os/Printer.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/video/CDriverBinding.h"
#include "ferrix/video/CFixedGLShader.h"
#include "ferrix/video/CGlobalMaterialParameterManager.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/IVideoDriver.h"
#include "ferrix/video/fixedGLStateTypes.h"
#include "firstPass.h"

#include <algorithm>
#include <cstring>

namespace ferrix::collada::detail
{

namespace
{

constexpr core::u32 POSITION = 1u << video::EVA_POSITION;
constexpr core::u32 NORMAL = 1u << video::EVA_NORMAL;
constexpr core::u32 COLOR0 = 1u << video::EVA_COLOR0;
/// Driver type bits of the fixed-function drivers.
constexpr core::u32 FIXED_FUNCTION_DRIVERS = 0x7;

/// A 3-float stream without a buffer: the driver's process buffer provides it.
const video::SVertexStreamData OUTPUT_STREAM{nullptr, 0, video::EVAVT_FLOAT, 3, 12};
/// The generated colour: 4 floats, likewise without a buffer.
const video::SVertexStreamData COLOR_STREAM{nullptr, 0, video::EVAVT_FLOAT, 4, 16};

void normalizeNonZero(core::vector3df& v)
{
    if (v.getLengthSQ() != 0.0f)
    {
        v.normalize();
    }
}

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
    m_driver = driver;
    if (!initProxyBuffer(buffer, base))
    {
        return false;
    }
    video::CVertexStreams& proxy = *buffer.Proxy->Streams;
    const core::u32 outputs = getWrittenMask(buffer);
    proxy.setStream(proxy.getStream(video::EVA_POSITION), OUTPUT_STREAM, false);
    if ((outputs & NORMAL) != 0)
    {
        proxy.setStream(proxy.getStream(video::EVA_NORMAL), OUTPUT_STREAM, false);
    }
    if ((outputs & COLOR0) != 0)
    {
        proxy.setStream(proxy.getStream(video::EVA_COLOR0), COLOR_STREAM, false);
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
        getFirstPassAttributes(buffer.Material.get(), getWrittenMask(buffer)),
        buffer.Proxy->Streams, &buffer.Proxy->Binding, false);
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
    if ((getWrittenMask(buffer) & COLOR0) != 0)
    {
        writeColors(buffer, *base);
    }
}

// ---- Colour generation ----

core::u32 CColladaSoftwareSkinTechnique::getWrittenMask(SSkinBuffer& buffer)
{
    const core::u32 deformed = getOutputMask(buffer);
    return getColorGen(buffer.Material.get()).Mode != 0 &&
                   buffer.Proxy->Streams->getStream(video::EVA_COLOR0) !=
                       buffer.Proxy->Streams->end()
               ? deformed | COLOR0
               : deformed;
}

const CColladaSoftwareSkinTechnique::SColorGen& CColladaSoftwareSkinTechnique::getColorGen(
    video::CMaterial* material)
{
    if (material == nullptr || !material->getRenderer() || m_driver == nullptr ||
        (m_driver->getDriverType() & FIXED_FUNCTION_DRIVERS) == 0)
    {
        return m_noColorGen;
    }
    const core::u8 technique = material->getTechnique();
    const auto [found, added] =
        m_colorGens.try_emplace(std::make_pair(material->getRenderer(), technique));
    SColorGen& gen = found->second;
    const auto* shader = dynamic_cast<const video::CFixedGLShader*>(getFirstPassShader(material));
    const core::u32 mode = shader != nullptr ? shader->getVertexState().getColorGen() : 0u;
    if (!added || (mode != video::ECG_SKINNED_OBJECTSPACE_DIRECTIONAL &&
                   mode != video::ECG_SKINNED_OBJECTSPACE_POINT))
    {
        return gen;
    }
    gen.Mode = static_cast<core::u8>(mode);
    video::CMaterialRenderer& renderer = *material->getRenderer();
    const video::SRenderPass& pass = *renderer.getRenderPass(technique, 0);
    const video::CGlobalMaterialParameterManager* globals =
        m_driver->getGlobalMaterialParameterManager();
    const std::size_t local =
        static_cast<std::size_t>(pass.MaterialBindingCount) + pass.DrawBindingCount;
    for (std::size_t b = 0; b < pass.Bindings.size(); ++b)
    {
        const core::u16 id = pass.Bindings[b].SourceParameter;
        const bool global = b >= local;
        const video::SShaderParameterDef* def =
            global ? (globals != nullptr ? globals->getParameterDef(id) : nullptr)
                   : (id < renderer.getParameterCount() ? &renderer.getParameterDef(id) : nullptr);
        if (def != nullptr && def->Type == video::ESPT_LIGHT)
        {
            gen.LightParameter = id;
            gen.Global = global;
            break;
        }
    }
    if (gen.LightParameter == 0xFFFF)
    {
        os::Printer::logf(ELL_WARNING,
                          "skin %s: material %s generates its colour from a light "
                          "but binds none",
                          m_data.Id, material->getName().c_str());
    }
    return gen;
}

bool CColladaSoftwareSkinTechnique::getLightVector(const SColorGen& gen,
                                                   const video::CMaterial& material,
                                                   core::vector3df& out) const
{
    boost::intrusive_ptr<video::CLight> light;
    const video::CGlobalMaterialParameterManager* globals =
        m_driver != nullptr ? m_driver->getGlobalMaterialParameterManager() : nullptr;
    const bool found =
        gen.Global ? globals != nullptr && globals->getParameter(gen.LightParameter, 0, light)
                   : material.getParameter(gen.LightParameter, 0, light);
    const core::matrix4* matrix =
        found && light ? light->getTransformationSource().Matrix : nullptr;
    if (matrix == nullptr)
    {
        return false;
    }
    const core::f32* m = matrix->pointer();
    out = gen.Mode == video::ECG_SKINNED_OBJECTSPACE_DIRECTIONAL
              ? core::vector3df(m[8], m[9], m[10])
              : core::vector3df(m[12], m[13], m[14]);
    return true;
}

void CColladaSoftwareSkinTechnique::writeColors(SSkinBuffer& buffer, scene::CMeshBuffer& base)
{
    const SColorGen& gen = getColorGen(buffer.Material.get());
    core::vector3df light;
    video::SVertexStream* outColor = buffer.Proxy->Streams->getStream(video::EVA_COLOR0);
    const video::SVertexStream* position = base.Streams->getStream(video::EVA_POSITION);
    if (gen.LightParameter == 0xFFFF || !getLightVector(gen, *buffer.Material, light) ||
        !outColor->Buffer)
    {
        return;
    }
    const video::SVertexStream::SMapBuffer<const core::f32> positions(*position, video::EBRMA_READ);
    video::SVertexStream::SMapBuffer<core::f32> colors(*outColor, video::EBMA_WRITE_LOCAL);
    if (positions.get() == nullptr || colors.get() == nullptr)
    {
        return;
    }
    const core::u32 first = buffer.Proxy->Primitives.VertexStart;
    const core::u32 last =
        std::min<core::u32>(buffer.Proxy->Primitives.VertexEnd,
                            static_cast<core::u32>(m_data.Influences.size() / m_data.RecordSize));
    for (core::u32 v = first; v < last; ++v)
    {
        const core::u8* record =
            m_data.Influences.data() + static_cast<std::size_t>(v) * m_data.RecordSize;
        core::vector3df l = light;
        if (gen.Mode == video::ECG_SKINNED_OBJECTSPACE_POINT)
        {
            const core::f32* p = positions.at(v);
            l -= core::vector3df(p[0], p[1], p[2]);
        }
        normalizeNonZero(l);
        core::vector3df sum;
        for (core::u32 k = 0; k < m_data.MaxInfluences; ++k)
        {
            core::f32 w = 0.0f;
            std::memcpy(&w, record + 4 + 4 * k, sizeof w);
            if (w == 0.0f)
            {
                break;
            }
            const core::f32* m = m_cache.JointMatrices[record[k]].pointer();
            sum += core::vector3df(m[0] * l.x + m[1] * l.y + m[2] * l.z,
                                   m[4] * l.x + m[5] * l.y + m[6] * l.z,
                                   m[8] * l.x + m[9] * l.y + m[10] * l.z) *
                   w;
        }
        normalizeNonZero(sum);
        const core::f32 color[4] = {sum.x * 0.5f + 0.5f, sum.y * 0.5f + 0.5f, sum.z * 0.5f + 0.5f,
                                    1.0f};
        std::memcpy(colors.at(v), color, sizeof color);
    }
}

}  // namespace ferrix::collada::detail
