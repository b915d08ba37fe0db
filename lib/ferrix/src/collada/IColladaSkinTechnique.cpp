#include "IColladaSkinTechnique.h"

#include "ferrix/os/Printer.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/scene/ISceneNode.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/IShader.h"
#include "ferrix/video/IVideoDriver.h"

#include <bit>
#include <limits>

namespace ferrix::collada::detail
{

namespace
{

constexpr core::u32 SKIN_ATTRIBUTES =
    (1u << video::EVA_SKIN_WEIGHTS) | (1u << video::EVA_SKIN_INDICES);
/// Only 8 bits of the joint count take part in the box.
constexpr core::u32 BOX_JOINT_LIMIT = 0xFF;

/// The identity every missing joint moves as.
const core::matrix4& identity()
{
    static const core::matrix4 s_identity;
    return s_identity;
}

}  // namespace

core::aabbox3df IColladaSkinTechnique::computeBoundingBox()
{
    preparePtrCache();
    constexpr core::f32 big = std::numeric_limits<core::f32>::max();
    core::aabbox3df box(big, big, big, -big, -big, -big);
    const core::u32 joints = m_data.getJointCount() & BOX_JOINT_LIMIT;
    for (core::u32 j = 0; j < joints; ++j)
    {
        const core::matrix4& world = *m_cache.JointMatrixPointers[j];
        if (m_data.JointBoxes.empty())
        {
            box.addInternalPoint(world.getTranslation());
            continue;
        }
        core::vector3df low = m_data.JointBoxes[j].minEdge;
        core::vector3df high = m_data.JointBoxes[j].maxEdge;
        if (!world.getDefinitelyIdentityMatrix())
        {
            world.transformVect(low);
            world.transformVect(high);
        }
        box.addInternalPoint(core::vector3df(std::min(low.x, high.x), std::min(low.y, high.y),
                                             std::min(low.z, high.z)));
        box.addInternalPoint(core::vector3df(std::max(low.x, high.x), std::max(low.y, high.y),
                                             std::max(low.z, high.z)));
    }
    m_cache.DirtyFlags &= ~SSkinCache::ED_BOUNDING_BOX;
    return box;
}

core::u32 IColladaSkinTechnique::onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step,
                                                             video::IVideoDriver* driver,
                                                             SSkinBuffer& buffer,
                                                             scene::CMeshBuffer* base)
{
    (void)driver;
    if (step == EPBS_RENDERING)
    {
        skin(buffer, base);
    }
    return EPBR_READY;
}

void IColladaSkinTechnique::preparePtrCache()
{
    if ((m_cache.DirtyFlags & SSkinCache::ED_JOINT_POINTERS) == 0)
    {
        return;
    }
    const core::u32 joints = m_data.getJointCount();
    m_cache.JointMatrixPointers.assign(joints, &identity());
    for (core::u32 j = 0; j < joints; ++j)
    {
        scene::ISceneNode* node =
            m_root != nullptr ? m_root->getSceneNodeFromScopeID(m_data.JointNames[j]) : nullptr;
        if (node != nullptr)
        {
            m_cache.JointMatrixPointers[j] = &node->getAbsoluteTransformation();
        }
        else
        {
            os::Printer::logf(ELL_WARNING, "skin %s: joint %s not found, it stays in place",
                              m_data.Id, m_data.JointNames[j]);
        }
    }
    m_cache.DirtyFlags &= ~SSkinCache::ED_JOINT_POINTERS;
}

void IColladaSkinTechnique::prepareJointMatrices()
{
    if ((m_cache.DirtyFlags & SSkinCache::ED_JOINT_MATRICES) == 0)
    {
        return;
    }
    preparePtrCache();
    const core::u32 joints = m_data.getJointCount();
    m_cache.JointMatrices.resize(joints);
    for (core::u32 j = 0; j < joints; ++j)
    {
        m_cache.JointMatrices[j] = *m_cache.JointMatrixPointers[j] * m_data.InverseBindMatrices[j] *
                                   m_data.BindShapeMatrix;
    }
    m_cache.DirtyFlags &= ~SSkinCache::ED_JOINT_MATRICES;
}

bool IColladaSkinTechnique::initProxyBuffer(SSkinBuffer& buffer, scene::CMeshBuffer* base)
{
    if (base == nullptr || !base->Streams)
    {
        os::Printer::logf(ELL_ERROR, "skin %s: a buffer without vertices cannot be skinned",
                          m_data.Id);
        return false;
    }
    const video::CVertexStreams& source = *base->Streams;
    if (!buffer.Proxy)
    {
        const core::u32 mask =
            source.getAttributeMask() | (1u << video::EVA_COLOR0) | SKIN_ATTRIBUTES;
        boost::intrusive_ptr<video::CVertexStreams> streams = video::CVertexStreams::allocate(
            source.getVertexCount(), mask, source.getTexCoordCount(),
            static_cast<core::u8>(std::popcount(mask)), nullptr, &source.getDequantizationScale(0));
        buffer.Proxy = new scene::CMeshBuffer(streams, base->Primitives, 1);
        const video::SVertexStream* indices = streams->getStream(video::EVA_SKIN_INDICES);
        buffer.SkinIndexStream = static_cast<core::u8>(indices - streams->begin());
    }
    video::CVertexStreams& proxy = *buffer.Proxy->Streams;
    (void)proxy.setStreams(source, ~SKIN_ATTRIBUTES, 0, false);
    proxy.setFlags(source.getFlags());
    proxy.setVertexCount(source.getVertexCount());
    const auto stride = static_cast<core::u16>(m_data.RecordSize);
    proxy.setStream(buffer.SkinIndexStream,
                    {m_cache.InfluenceBuffer, 0, video::EVAVT_UBYTE, 4, stride}, false);
    proxy.setStream(proxy.getStream(video::EVA_SKIN_WEIGHTS),
                    {m_cache.InfluenceBuffer, 4, video::EVAVT_FLOAT, m_data.MaxInfluences, stride},
                    false);
    return true;
}

bool IColladaSkinTechnique::readsSkinAttributes(const video::CMaterial* material)
{
    const boost::intrusive_ptr<video::CMaterialRenderer>& renderer = material->getRenderer();
    const core::u8 technique = material->getTechnique();
    core::u32 attributes = 0;
    for (core::u8 p = 0; p < renderer->getPassCount(technique); ++p)
    {
        const video::SRenderPass* pass = renderer->getRenderPass(technique, p);
        attributes |= pass->Shader ? pass->Shader->getVertexAttributeMask() : 0u;
    }
    return (attributes & SKIN_ATTRIBUTES) == SKIN_ATTRIBUTES;
}

core::vector4df IColladaSkinTechnique::getWeightMask() const
{
    const core::u32 n = m_data.MaxInfluences;
    return core::vector4df(n > 0 ? 1.0f : 0.0f, n > 1 ? 1.0f : 0.0f, n > 2 ? 1.0f : 0.0f,
                           n > 3 ? 1.0f : 0.0f);
}

}  // namespace ferrix::collada::detail
