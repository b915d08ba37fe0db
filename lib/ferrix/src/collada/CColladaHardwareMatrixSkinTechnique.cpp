#include "CColladaHardwareMatrixSkinTechnique.h"

#include "ferrix/os/Printer.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/IShader.h"
#include "firstPass.h"

namespace ferrix::collada::detail
{

bool holdsJoints(const video::IShader& shader, core::u16 index, const SSkinData& data)
{
    const core::u32 size = shader.getParameterDef(video::ESS_VERTEX, index).ArraySize;
    if (size >= data.getJointCount())
    {
        return true;
    }
    os::Printer::logf(ELL_WARNING,
                      "skin %s: shader %s holds %u of its %u joints, skinned on the CPU instead",
                      data.Id, shader.getName(), size, data.getJointCount());
    return false;
}

bool CColladaHardwareMatrixSkinTechnique::init(SSkinBuffer& buffer, scene::CMeshBuffer* base,
                                               video::IVideoDriver* driver, bool processBufferMode)
{
    (void)driver;
    (void)processBufferMode;
    (void)initProxyBuffer(buffer, base);
    return false;
}

void CColladaHardwareMatrixSkinTechnique::skin(SSkinBuffer& buffer, scene::CMeshBuffer* base)
{
    (void)base;
    video::CMaterial* material = buffer.Material.get();
    if (material == nullptr)
    {
        return;
    }
    prepareCache();
    const video::CMaterialRenderer& renderer = *material->getRenderer();
    const core::u16 bones = renderer.getParameterID(video::ESPT_BONE_MATRICES);
    for (core::u32 j = 0; j < m_data.getJointCount(); ++j)
    {
        (void)material->setParameter(bones, j, m_cache.JointMatrices[j]);
    }
    const core::u16 mask = renderer.getParameterID(video::ESPT_WEIGHT_MASK);
    if (mask != 0xFFFF)
    {
        (void)material->setParameter(mask, 0, getWeightMask());
    }
}

bool CColladaHardwareMatrixSkinTechnique::checkAvailability(const video::CMaterial* material) const
{
    const video::IShader* shader = getFirstPassShader(material);
    const core::u16 bones =
        shader != nullptr ? shader->getParameterID(video::ESPT_BONE_MATRICES, video::ESS_VERTEX)
                          : 0xFFFF;
    return bones != 0xFFFF && readsSkinAttributes(material) && holdsJoints(*shader, bones, m_data);
}

}  // namespace ferrix::collada::detail
