#include "ferrix/collada/CSkinnedMesh.h"

#include "CColladaHardwareMatrixSkinTechnique.h"
#include "CColladaHardwareQuatSkinTechnique.h"
#include "CColladaHardwareTextureSkinTechnique.h"
#include "CColladaSoftwareSkinTechnique.h"
#include "SSkinData.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/SSkin.h"
#include "ferrix/os/Printer.h"
#include "ferrix/res/File.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/video/CDriverBinding.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/IShader.h"
#include "ferrix/video/IVideoDriver.h"
#include "firstPass.h"
#include "video/SDebuggerEvent.h"

#include <algorithm>

// The skinned mesh keeps the per-buffer state (proxy, material, chosen technique) and the one
// skin cache its techniques share; the techniques do the deforming. Influence records are read
// and checked once (SSkinData), and one influence buffer over them feeds every proxy.

namespace ferrix::collada
{

namespace
{

constexpr core::u8 NO_TECHNIQUE = 0xFF;

/// The vertices the base mesh's buffers draw from: the largest stream vertex count.
core::u32 sourceVertexCount(const IMesh& base)
{
    core::u32 count = 0;
    for (core::u32 i = 0; i < base.getMeshBufferCount(); ++i)
    {
        const boost::intrusive_ptr<scene::CMeshBuffer> buffer = base.getMeshBuffer(i);
        if (buffer && buffer->Streams)
        {
            count = std::max(count, buffer->Streams->getVertexCount());
        }
    }
    return count;
}

/// The id after the '#' of url, or url itself.
const char* urlTarget(const char* url)
{
    return url != nullptr && url[0] == '#' ? url + 1 : url;
}

}  // namespace

// ---- The interface's defaults ----

core::matrix4 ISkinnedMesh::getTransform(const core::matrix4& world) const
{
    return drawsInWorldSpace() ? core::matrix4() : world;
}

void ISkinnedMesh::setTransform(video::IVideoDriver* driver, const core::matrix4& world)
{
    if (driver != nullptr)
    {
        driver->setTransform(video::ETS_WORLD, getTransform(world));
    }
}

void ISkinnedMesh::releaseProcessBuffer(video::IVideoDriver* driver, core::u32 index)
{
    const boost::intrusive_ptr<scene::CMeshBuffer> buffer = getMeshBuffer(index);
    if (driver == nullptr || !buffer)
    {
        return;
    }
    const core::u32 outputs = (1u << video::EVA_POSITION) | (1u << video::EVA_NORMAL);
    driver->releaseProcessBuffer(video::EPBT_TEMPORARY, buffer->Streams,
                                 buffer->Primitives.VertexStart,
                                 getFirstPassAttributes(getMaterial(index).get(), outputs) &
                                     buffer->Streams->getAttributeMask(),
                                 nullptr);
    m_preparedBufferMask &= ~(1u << (index & 31u));
}

// ---- Construction ----

CSkinnedMesh::CSkinnedMesh(const CColladaDatabase& database, video::IVideoDriver* driver,
                           const SController& controller, CRootSceneNode* root)
    : ISkinnedMesh(database, database.getString(controller.Id)),
      m_data(std::make_unique<SSkinData>()),
      m_driver(driver)
{
    const res::File* file = database.getFile();
    const char* fileName = database.getResFile() != nullptr ? database.getResFile()->getName() : "";
    const SSkin* skin = file != nullptr ? file->get(pointer<SSkin>{controller.Data.Word}) : nullptr;
    const char* source = skin != nullptr ? urlTarget(database.getString(skin->Source)) : nullptr;
    unsigned int mask = CColladaDatabase::EFM_GEOMETRIES;
    const auto* geometry =
        static_cast<const SGeometry*>(source != nullptr ? database.find(source, mask) : nullptr);
    m_base = geometry != nullptr ? database.constructGeometry(driver, geometry)
                                 : database.constructController(driver, source, root);
    if (!m_base)
    {
        os::Printer::logf(ELL_ERROR,
                          "%s: skin %s: source %s is neither a geometry nor a "
                          "controller",
                          fileName, getId(), source != nullptr ? source : "?");
        return;
    }
    m_box = m_base->getBoundingBox();
    m_buffers.resize(m_base->getMeshBufferCount());
    m_valid = readSkinRecord(*file, fileName, getId(), *skin, sourceVertexCount(*m_base),
                             database.getRoot()->OnDemand != 0, *m_data);
    if (!m_valid)
    {
        return;
    }
    m_cache.InfluenceBuffer =
        driver != nullptr ? driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT_MEMORY,
                                                 static_cast<core::u32>(m_data->Influences.size()),
                                                 m_data->Influences.data(), false)
                          : nullptr;
    m_techniques[0] =
        std::make_unique<detail::CColladaHardwareTextureSkinTechnique>(*m_data, m_cache);
    m_techniques[1] =
        std::make_unique<detail::CColladaHardwareMatrixSkinTechnique>(*m_data, m_cache);
    m_techniques[2] = std::make_unique<detail::CColladaHardwareQuatSkinTechnique>(*m_data, m_cache);
    m_techniques[3] = std::make_unique<detail::CColladaSoftwareSkinTechnique>(*m_data, m_cache);
}

CSkinnedMesh::~CSkinnedMesh() = default;

bool CSkinnedMesh::isValid() const
{
    return m_valid;
}

void CSkinnedMesh::init(video::IVideoDriver* driver, bool processBufferMode)
{
    if (!m_valid)
    {
        return;
    }
    m_base->init(driver, false);
    m_processBufferMode = processBufferMode;
    for (core::u32 i = 0; i < m_buffers.size(); ++i)
    {
        chooseTechnique(i);
        SSkinBuffer& buffer = m_buffers[i];
        const bool persistent = buffer.Technique->init(buffer, m_base->getMeshBuffer(i).get(),
                                                       driver, processBufferMode);
        m_preparedBufferMask = persistent ? (m_preparedBufferMask | (1u << (i & 31u)))
                                          : (m_preparedBufferMask & ~(1u << (i & 31u)));
        buffer.PreparedTechnique = buffer.CurrentTechnique;
    }
}

// ---- Techniques ----

void CSkinnedMesh::chooseTechnique(core::u32 index)
{
    SSkinBuffer& buffer = m_buffers[index];
    const core::u8 current = buffer.Material ? buffer.Material->getTechnique() : NO_TECHNIQUE;
    if (buffer.Technique != nullptr && current == buffer.CurrentTechnique)
    {
        return;
    }
    buffer.CurrentTechnique = current;
    for (const std::unique_ptr<detail::IColladaSkinTechnique>& technique : m_techniques)
    {
        if (technique->checkAvailability(buffer.Material.get()))
        {
            buffer.Technique = technique.get();
            return;
        }
    }
}

void CSkinnedMesh::prepareTechnique(core::u32 index)
{
    chooseTechnique(index);
    SSkinBuffer& buffer = m_buffers[index];
    if (buffer.CurrentTechnique == buffer.PreparedTechnique && buffer.Proxy)
    {
        return;
    }
    const bool persistent = buffer.Technique->init(buffer, m_base->getMeshBuffer(index).get(),
                                                   m_driver, m_processBufferMode);
    m_preparedBufferMask = persistent ? (m_preparedBufferMask | (1u << (index & 31u)))
                                      : (m_preparedBufferMask & ~(1u << (index & 31u)));
    buffer.PreparedTechnique = buffer.CurrentTechnique;
}

void CSkinnedMesh::updateTechnique(core::u32 index)
{
    if (m_valid && index < m_buffers.size())
    {
        prepareTechnique(index);
    }
}

void CSkinnedMesh::skin(core::u32 index)
{
    if (!m_valid || index >= m_buffers.size())
    {
        return;
    }
    const video::detail::SDebuggerEvent event(debugger::EEK_SKIN);
    prepareTechnique(index);
    m_buffers[index].Technique->skin(m_buffers[index], m_base->getMeshBuffer(index).get());
}

bool CSkinnedMesh::needOutputBuffer() const
{
    return std::any_of(
        m_buffers.begin(), m_buffers.end(),
        [](const SSkinBuffer& buffer)
        { return buffer.Technique != nullptr && buffer.Technique->needOutputBuffer(); });
}

int CSkinnedMesh::getTechniqueIndex(core::u32 index) const
{
    for (std::size_t t = 0; index < m_buffers.size() && t < m_techniques.size(); ++t)
    {
        if (m_buffers[index].Technique == m_techniques[t].get())
        {
            return static_cast<int>(t);
        }
    }
    return -1;
}

// ---- Drawing ----

core::u32 CSkinnedMesh::onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step,
                                                    video::IVideoDriver* driver, core::u32 index)
{
    if (!m_valid || index >= m_buffers.size())
    {
        return video::EPBR_NO_BUFFER;
    }
    const core::u32 result = m_base->onPrepareBufferForRendering(step, driver, index);
    m_baseReleasePending = step == EPBS_RENDERING && (result & video::EPBR_FILL) != 0;
    if (!m_skinningEnabled)
    {
        const scene::CMeshBuffer* proxy = m_buffers[index].Proxy.get();
        const bool batched =
            proxy != nullptr && proxy->Binding != nullptr && proxy->Binding->BatchMesh != nullptr;
        return batched ? video::EPBR_NO_BUFFER : result;
    }
    prepareTechnique(index);
    SSkinBuffer& buffer = m_buffers[index];
    return buffer.Technique->onPrepareBufferForRendering(step, driver, buffer,
                                                         m_base->getMeshBuffer(index).get());
}

void CSkinnedMesh::releaseProcessBuffer(video::IVideoDriver* driver, core::u32 index)
{
    if (m_baseReleasePending)
    {
        m_base->releaseProcessBuffer(driver, index);
        m_baseReleasePending = false;
    }
    if (m_skinningEnabled)
    {
        ISkinnedMesh::releaseProcessBuffer(driver, index);
    }
}

void CSkinnedMesh::setIsSkinningEnabled(bool enabled)
{
    if (enabled && !m_skinningEnabled)
    {
        m_cache.DirtyFlags |= SSkinCache::ED_FRAME;
    }
    for (core::u32 i = 0; m_valid && (m_preparedBufferMask & 1u) == 0 && i < m_buffers.size(); ++i)
    {
        chooseTechnique(i);
        SSkinBuffer& buffer = m_buffers[i];
        if (!buffer.Proxy || !buffer.Technique->needOutputBuffer())
        {
            continue;
        }
        video::CVertexStreams& proxy = *buffer.Proxy->Streams;
        const core::u32 outputs = detail::CColladaSoftwareSkinTechnique::getOutputMask(buffer);
        if (!enabled)
        {
            // The bind pose: the base buffer's own positions and normals.
            (void)proxy.setStreams(*m_base->getMeshBuffer(i)->Streams, outputs, 0, false);
            continue;
        }
        for (const core::u32 attribute : {video::EVA_POSITION, video::EVA_NORMAL})
        {
            if ((outputs & (1u << attribute)) != 0)
            {
                proxy.setStream(proxy.getStream(attribute), {nullptr, 0, video::EVAVT_FLOAT, 3, 12},
                                false);
            }
        }
    }
    ISkinnedMesh::setIsSkinningEnabled(enabled);
}

core::matrix4 CSkinnedMesh::getTransform(const core::matrix4& world) const
{
    return drawsInWorldSpace() ? core::matrix4() : world * m_data->BindShapeMatrix;
}

void CSkinnedMesh::attach(scene::ISceneNode* root)
{
    m_root = root;
    for (const std::unique_ptr<detail::IColladaSkinTechnique>& technique : m_techniques)
    {
        if (technique)
        {
            technique->attach(root);
        }
    }
    m_cache.DirtyFlags = SSkinCache::ED_ALL;
}

void CSkinnedMesh::onAnimate(core::u32 timeMs)
{
    if (m_base)
    {
        m_base->onAnimate(timeMs);
    }
    m_cache.DirtyFlags |= SSkinCache::ED_FRAME;
}

const core::aabbox3df& CSkinnedMesh::getBoundingBox() const
{
    if (m_valid && (m_cache.DirtyFlags & SSkinCache::ED_BOUNDING_BOX) != 0 &&
        m_data->getJointCount() != 0)
    {
        m_box = m_techniques[0]->computeBoundingBox();
    }
    return m_box;
}

// ---- Buffers ----

boost::intrusive_ptr<scene::CMeshBuffer> CSkinnedMesh::getMeshBuffer(core::u32 index) const
{
    return index < m_buffers.size() ? m_buffers[index].Proxy : nullptr;
}

boost::intrusive_ptr<video::CMaterial> CSkinnedMesh::getMaterial(core::u32 index) const
{
    return index < m_buffers.size() ? m_buffers[index].Material : nullptr;
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap>
CSkinnedMesh::getMaterialVertexAttributeMap(core::u32 index) const
{
    return index < m_buffers.size() ? m_buffers[index].AttributeMap : nullptr;
}

void CSkinnedMesh::setMaterial(core::u32 index,
                               const boost::intrusive_ptr<video::CMaterial>& material,
                               const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map)
{
    if (index >= m_buffers.size())
    {
        return;
    }
    SSkinBuffer& buffer = m_buffers[index];
    buffer.Material = material;
    buffer.AttributeMap = map;
    buffer.CurrentTechnique = NO_TECHNIQUE;
    buffer.PreparedTechnique = NO_TECHNIQUE;
    m_base->setMaterial(index, material, map);
}

}  // namespace ferrix::collada
