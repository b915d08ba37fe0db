#include "ferrix/collada/CMorphingMesh.h"

#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/os/Printer.h"
#include "ferrix/res/File.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/video/CDriverBinding.h"
#include "ferrix/video/IVideoDriver.h"
#include "firstPass.h"

#include <bit>
#include <cmath>
#include <cstring>

// Every target is indexed by the base buffer's vertex range, so targets must share the base's
// buffer layout and vertex numbering; a target buffer that is missing, not float positions or
// shorter than the range is left out of the blend (logged), never read past its end.

namespace ferrix::collada
{

namespace
{

constexpr core::u32 POSITION = 1u << video::EVA_POSITION;
constexpr core::u32 NORMAL = 1u << video::EVA_NORMAL;
constexpr core::f32 SIGNIFICANT_WEIGHT = 0.000001f;
const video::SVertexStreamData OUTPUT_STREAM{nullptr, 0, video::EVAVT_FLOAT, 3, 12};

/// The stream of attribute in buffer when it holds at least 3 floats with a buffer for
/// vertices below end; else null.
const video::SVertexStream* float3Stream(const scene::CMeshBuffer* buffer, core::u32 attribute,
                                         core::u32 end)
{
    if (buffer == nullptr || !buffer->Streams || buffer->Streams->getVertexCount() < end)
    {
        return nullptr;
    }
    const video::SVertexStream* stream = buffer->Streams->getStream(attribute);
    const bool usable = stream != buffer->Streams->end() && stream->Buffer &&
                        stream->ValueType == video::EVAVT_FLOAT && stream->ComponentCount >= 3;
    return usable ? stream : nullptr;
}

/// out[v] (=|+=) weight × source[v] over [first, end), three floats each.
void blend(video::SVertexStream::SMapBuffer<core::f32>& out, const video::SVertexStream& source,
           core::f32 weight, core::u32 first, core::u32 end, bool add)
{
    const video::SVertexStream::SMapBuffer<const core::f32> in(source, video::EBRMA_READ);
    if (in.get() == nullptr)
    {
        return;
    }
    for (core::u32 v = first; v < end; ++v)
    {
        core::f32* o = out.at(v);
        const core::f32* s = in.at(v);
        for (int c = 0; c < 3; ++c)
        {
            o[c] = (add ? o[c] : 0.0f) + (weight == 1.0f ? s[c] : weight * s[c]);
        }
    }
}

}  // namespace

CMorphingMesh::CMorphingMesh(const CColladaDatabase& database, video::IVideoDriver* driver,
                             const SController& controller, CRootSceneNode* root)
    : IMesh(database, database.getString(controller.Id)), m_root(root)
{
    const res::File* file = database.getFile();
    const SMorph* record =
        file != nullptr ? file->get(pointer<SMorph>{controller.Data.Word}) : nullptr;
    const char* fileName = database.getResFile() != nullptr ? database.getResFile()->getName() : "";
    if (record == nullptr)
    {
        os::Printer::logf(ELL_ERROR, "%s: morph %s has no record", fileName, getId());
        return;
    }
    if (!file->fits(record->Targets))
    {
        os::Printer::logf(ELL_ERROR, "%s: morph %s: target count %u runs past the file", fileName,
                          getId(), record->Targets.Count);
        return;
    }
    m_normalised = record->Method == 0;
    const core::u32 count = record->Targets.Count;
    m_targets.reserve(count + 1);
    const char* url = database.getString(record->Source);
    const char* source = url != nullptr && url[0] == '#' ? url + 1 : url;
    unsigned int mask = CColladaDatabase::EFM_GEOMETRIES;
    const auto* geometry =
        static_cast<const SGeometry*>(source != nullptr ? database.find(source, mask) : nullptr);
    m_targets.push_back({geometry != nullptr ? database.constructGeometry(driver, geometry)
                                             : database.constructController(driver, source, root),
                         1.0f});
    if (!m_targets[0].Mesh)
    {
        os::Printer::logf(ELL_ERROR, "%s: morph %s: base %s is neither a geometry nor a controller",
                          fileName, getId(), source != nullptr ? source : "?");
        return;
    }
    const std::vector<const SGeometry*>* targets =
        database.getResFile()->getMorphTargets(&controller);
    const auto* weights = static_cast<const core::f32*>(
        file->resolve(record->DefaultWeights.Word, static_cast<core::u64>(count) * 4, 4));
    for (core::u32 t = 0; t < count; ++t)
    {
        const SGeometry* target =
            targets != nullptr && t < targets->size() ? (*targets)[t] : nullptr;
        m_targets.push_back(
            {target != nullptr ? database.constructGeometry(driver, target) : nullptr,
             weights != nullptr ? weights[t] : 0.0f});
    }
    m_buffers.resize(m_targets[0].Mesh->getMeshBufferCount());
}

CMorphingMesh::~CMorphingMesh()
{
    if (m_root != nullptr)
    {
        m_root->removeMorphingMesh(this);
    }
}

// ---- Buffers ----

void CMorphingMesh::init(video::IVideoDriver* driver, bool processBufferMode)
{
    if (!isValid())
    {
        return;
    }
    IMesh& base = *m_targets[0].Mesh;
    base.init(driver, processBufferMode);
    for (core::u32 i = 0; i < m_buffers.size(); ++i)
    {
        const boost::intrusive_ptr<scene::CMeshBuffer> source = base.getMeshBuffer(i);
        if (!source || !source->Streams)
        {
            continue;
        }
        const video::CVertexStreams& streams = *source->Streams;
        SBuffer& buffer = m_buffers[i];
        if (!buffer.Output)
        {
            const core::u32 attributes = streams.getAttributeMask();
            buffer.Output = new scene::CMeshBuffer(
                video::CVertexStreams::allocate(streams.getVertexCount(), attributes,
                                                streams.getTexCoordCount(),
                                                static_cast<core::u8>(std::popcount(attributes)),
                                                nullptr, &streams.getDequantizationScale(0)),
                source->Primitives, 1);
        }
        video::CVertexStreams& output = *buffer.Output->Streams;
        output.setVertexCount(streams.getVertexCount());
        (void)output.setStreams(streams, ~(POSITION | NORMAL), 0, false);
        output.setStream(output.getStream(video::EVA_POSITION), OUTPUT_STREAM, false);
        if ((streams.getAttributeMask() & NORMAL) != 0)
        {
            output.setStream(output.getStream(video::EVA_NORMAL), OUTPUT_STREAM, false);
        }
        const core::u32 bit = 1u << (i & 31u);
        m_preparedBufferMask &= ~bit;
        if (!processBufferMode && driver != nullptr)
        {
            const video::CPrimitiveStream& range = buffer.Output->Primitives;
            (void)driver->getProcessBuffer(video::EPBT_PER_BINDING, range.VertexStart,
                                           range.VertexEnd, getOutputMask(i),
                                           buffer.Output->Streams, &buffer.Output->Binding, true);
            m_preparedBufferMask |= bit;
        }
    }
}

core::u32 CMorphingMesh::getOutputMask(core::u32 index) const
{
    const SBuffer& buffer = m_buffers[index];
    return getFirstPassAttributes(buffer.Material.get(),
                                  buffer.Output->Streams->getAttributeMask() & (POSITION | NORMAL));
}

core::u32 CMorphingMesh::onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step,
                                                     video::IVideoDriver* driver, core::u32 index)
{
    if (!isValid() || index >= m_buffers.size() || !m_buffers[index].Output)
    {
        return video::EPBR_NO_BUFFER;
    }
    const core::u32 result = m_targets[0].Mesh->onPrepareBufferForRendering(step, driver, index);
    const core::u32 bit = 1u << (index & 31u);
    const scene::CMeshBuffer& output = *m_buffers[index].Output;
    const auto type = step == EPBS_REGISTRATION ? video::EPBT_PER_BINDING : video::EPBT_TEMPORARY;
    if (step == EPBS_REGISTRATION && (m_preparedBufferMask & bit) != 0)
    {
        // Persistent buffers are blended again when the weights moved since their last blend.
        if (currentWeights() != m_blendedWeights)
        {
            m_dirtyMask = 0xFFFFFFFFu;
        }
        if ((m_dirtyMask & bit) != 0)
        {
            (void)driver->getProcessBuffer(
                type, output.Primitives.VertexStart, output.Primitives.VertexEnd,
                getOutputMask(index), output.Streams, &m_buffers[index].Output->Binding, false);
            morph(index);
            m_dirtyMask &= ~bit;
        }
        return result;
    }
    const core::u32 prepared = driver->getProcessBuffer(
        type, output.Primitives.VertexStart, output.Primitives.VertexEnd, getOutputMask(index),
        output.Streams, &m_buffers[index].Output->Binding, false);
    if ((prepared & video::EPBR_FILL) != 0)
    {
        m_preparedBufferMask |= step == EPBS_RENDERING ? bit : 0u;
        morph(index);
    }
    return prepared;
}

void CMorphingMesh::releaseProcessBuffer(video::IVideoDriver* driver, core::u32 index)
{
    if (driver == nullptr || index >= m_buffers.size() || !m_buffers[index].Output)
    {
        return;
    }
    const scene::CMeshBuffer& output = *m_buffers[index].Output;
    driver->releaseProcessBuffer(video::EPBT_TEMPORARY, output.Streams,
                                 output.Primitives.VertexStart, getOutputMask(index), nullptr);
    m_preparedBufferMask &= ~(1u << (index & 31u));
}

// ---- Blending ----

std::vector<core::f32> CMorphingMesh::currentWeights() const
{
    std::vector<core::f32> weights(m_targets.size());
    core::f32 others = 0.0f;
    for (std::size_t t = 1; t < m_targets.size(); ++t)
    {
        weights[t] = m_targets[t].Weight;
        others += weights[t];
    }
    weights[0] = m_normalised && m_targets.size() >= 2 ? 1.0f - others : 1.0f;
    return weights;
}

void CMorphingMesh::morph(core::u32 index)
{
    if (!isValid() || index >= m_buffers.size() || !m_buffers[index].Output)
    {
        return;
    }
    const std::vector<core::f32> weights = currentWeights();
    m_targets[0].Weight = weights[0];
    m_blendedWeights = weights;
    video::CVertexStreams& output = *m_buffers[index].Output->Streams;
    const core::u32 first = m_buffers[index].Output->Primitives.VertexStart;
    const core::u32 end = m_buffers[index].Output->Primitives.VertexEnd;
    video::SVertexStream* outPosition = output.getStream(video::EVA_POSITION);
    video::SVertexStream* outNormal = output.getStream(video::EVA_NORMAL);
    video::SVertexStream::SMapBuffer<core::f32> positions(*outPosition, video::EBMA_WRITE_LOCAL);
    video::SVertexStream::SMapBuffer<core::f32> normals;
    if (outNormal != output.end() && outNormal->Buffer)
    {
        normals.reset(outNormal, video::EBMA_WRITE_LOCAL);
    }
    if (positions.get() == nullptr)
    {
        return;
    }
    bool started = false;
    bool normalsWritten = false;
    for (std::size_t t = 0; t < m_targets.size(); ++t)
    {
        const core::f32 w = weights[t];
        // The first significant target sets the output, later non-zero ones add to it.
        if ((!started && std::fabs(w) <= SIGNIFICANT_WEIGHT) || (started && w == 0.0f))
        {
            continue;
        }
        const boost::intrusive_ptr<scene::CMeshBuffer> target =
            m_targets[t].Mesh ? m_targets[t].Mesh->getMeshBuffer(index) : nullptr;
        const video::SVertexStream* position = float3Stream(target.get(), video::EVA_POSITION, end);
        if (position == nullptr)
        {
            os::Printer::logf(ELL_WARNING,
                              "morph %s: target %u does not match the base buffer "
                              "%u, left out",
                              getId(), static_cast<core::u32>(t), index);
            continue;
        }
        blend(positions, *position, w, first, end, started);
        const video::SVertexStream* normal = float3Stream(target.get(), video::EVA_NORMAL, end);
        if (normals.get() != nullptr && normal != nullptr && (!started || normalsWritten))
        {
            blend(normals, *normal, w, first, end, started);
            normalsWritten = true;
        }
        started = true;
    }
    const video::SVertexStream* base =
        float3Stream(m_targets[0].Mesh->getMeshBuffer(index).get(), video::EVA_POSITION, end);
    if (!started && base != nullptr)
    {
        // No weight counts: the base is drawn as it is.
        blend(positions, *base, 1.0f, first, end, false);
    }
}

// ---- Materials and box ----

const core::aabbox3df& CMorphingMesh::getBoundingBox() const
{
    static const core::aabbox3df s_empty;
    return isValid() ? m_targets[0].Mesh->getBoundingBox() : s_empty;
}

boost::intrusive_ptr<scene::CMeshBuffer> CMorphingMesh::getMeshBuffer(core::u32 index) const
{
    return index < m_buffers.size() ? m_buffers[index].Output : nullptr;
}

boost::intrusive_ptr<video::CMaterial> CMorphingMesh::getMaterial(core::u32 index) const
{
    return index < m_buffers.size() ? m_buffers[index].Material : nullptr;
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap>
CMorphingMesh::getMaterialVertexAttributeMap(core::u32 index) const
{
    return index < m_buffers.size() ? m_buffers[index].AttributeMap : nullptr;
}

void CMorphingMesh::setMaterial(core::u32 index,
                                const boost::intrusive_ptr<video::CMaterial>& material,
                                const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map)
{
    if (index >= m_buffers.size())
    {
        return;
    }
    m_targets[0].Mesh->setMaterial(index, material, map);
    m_buffers[index].Material = material;
    m_buffers[index].AttributeMap = map;
}

}  // namespace ferrix::collada
