// Batching for programmable shaders. A batch is drawn with one material whose renderer has the
// shader in one pass; draws join when their material has one pass with that shader and render
// state and feeds every bound uniform the same value.
#include "video/CGenericBaker.h"

#include "ferrix/core/materialParameters.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/IShader.h"
#include "video/batchBaking.h"

namespace ferrix::video
{

using detail::baking::onlyPass;

// ---- Batch material ----

boost::intrusive_ptr<CMaterial> CGenericBaker::getBatchMaterial(CMaterial* material,
                                                                core::u8 technique)
{
    const SRenderPass* pass = material != nullptr ? onlyPass(*material, technique) : nullptr;
    if (pass == nullptr)
    {
        return nullptr;
    }
    if (!m_batchMaterial)
    {
        const char* const name = "ZeTechnique";
        const IShader* shader = pass->Shader.get();
        m_batchMaterial = detail::baking::makeBatchMaterial(
            &shader, &name, 1, *pass, material->getRenderer()->getBindedLightCount(technique, 0),
            false);
        if (!m_batchMaterial)
        {
            return nullptr;
        }
    }
    detail::baking::takeRenderState(*m_batchMaterial, *pass);
    const core::u8 savedTechnique = material->getTechnique();
    material->setTechnique(technique);
    core::copyMaterialParameters(m_batchMaterial, material);
    material->setTechnique(savedTechnique);
    return m_batchMaterial;
}

bool CGenericBaker::isCompatible(CMaterial* material, core::u8 technique)
{
    if (material == nullptr || !m_batchMaterial)
    {
        return false;
    }
    const SRenderPass* pass = onlyPass(*material, technique);
    const SRenderPass* batchPass = m_batchMaterial->getRenderer()->getRenderPass(0, 0);
    if (pass == nullptr || batchPass == nullptr || pass->Shader != batchPass->Shader ||
        !(pass->RenderState == batchPass->RenderState) ||
        pass->getLocalBindingCount() != batchPass->getLocalBindingCount())
    {
        return false;
    }
    // The bindings of one shader built alike line up: compare what feeds each uniform.
    for (std::size_t i = 0; i < pass->getLocalBindingCount(); ++i)
    {
        if (pass->Bindings[i].ShaderParameter != batchPass->Bindings[i].ShaderParameter ||
            !core::compareParameter(m_batchMaterial, batchPass->Bindings[i].SourceParameter,
                                    material, pass->Bindings[i].SourceParameter))
        {
            return false;
        }
    }
    return true;
}

}  // namespace ferrix::video
