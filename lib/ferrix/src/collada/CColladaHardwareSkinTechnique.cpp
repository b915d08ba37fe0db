#include "CColladaHardwareSkinTechnique.h"

#include "ferrix/os/Printer.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/IShader.h"

namespace ferrix::collada::detail
{

bool CColladaHardwareSkinTechnique::init(SSkinBuffer& buffer, scene::CMeshBuffer* base,
                                         video::IVideoDriver* driver, bool processBufferMode)
{
    (void)processBufferMode;
    m_driver = driver;
    (void)initProxyBuffer(buffer, base);
    return false;
}

bool CColladaHardwareSkinTechnique::holdsJoints(const video::IShader& shader, core::u16 index) const
{
    const core::u32 size = shader.getParameterDef(video::ESS_VERTEX, index).ArraySize;
    if (size >= m_data.getJointCount())
    {
        return true;
    }
    os::Printer::logf(ELL_WARNING,
                      "skin %s: shader %s holds %u of its %u joints, skinned on the CPU instead",
                      m_data.Id, shader.getName(), size, m_data.getJointCount());
    return false;
}

void CColladaHardwareSkinTechnique::skin(SSkinBuffer& buffer, scene::CMeshBuffer* base)
{
    (void)base;
    video::CMaterial* material = buffer.Material.get();
    if (material == nullptr)
    {
        return;
    }
    prepareCache();
    const video::CMaterialRenderer& renderer = *material->getRenderer();
    setJointParameters(*material, renderer);
    const core::u16 mask = renderer.getParameterID(video::ESPT_WEIGHT_MASK);
    if (mask != 0xFFFF)
    {
        (void)material->setParameter(mask, 0, getWeightMask());
    }
}

}  // namespace ferrix::collada::detail
