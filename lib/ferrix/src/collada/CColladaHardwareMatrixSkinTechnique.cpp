#include "CColladaHardwareMatrixSkinTechnique.h"

#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/IShader.h"
#include "firstPass.h"

namespace ferrix::collada::detail
{

void CColladaHardwareMatrixSkinTechnique::setJointParameters(
    video::CMaterial& material, const video::CMaterialRenderer& renderer)
{
    const core::u16 bones = renderer.getParameterID(video::ESPT_BONE_MATRICES);
    for (core::u32 j = 0; j < m_data.getJointCount(); ++j)
    {
        (void)material.setParameter(bones, j, m_cache.JointMatrices[j]);
    }
}

bool CColladaHardwareMatrixSkinTechnique::checkAvailability(const video::CMaterial* material) const
{
    const video::IShader* shader = getFirstPassShader(material);
    const core::u16 bones =
        shader != nullptr ? shader->getParameterID(video::ESPT_BONE_MATRICES, video::ESS_VERTEX)
                          : 0xFFFF;
    return bones != 0xFFFF && readsSkinAttributes(material) && holdsJoints(*shader, bones);
}

}  // namespace ferrix::collada::detail
