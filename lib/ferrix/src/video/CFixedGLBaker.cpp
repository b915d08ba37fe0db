// Batching for the fixed-function pipeline. A batch is drawn with an identity world matrix, no
// texture matrix and, where colours are baked, a white material colour: the draws' world
// matrices, texture matrices and diffuse colours go into their vertices, so draws differing
// only in those join one batch. The lit baker can do so for the colour only when the colour
// reaches the lighting through colour material; its batch renderer keeps a technique of each
// kind, the shader of the other kind being the same configuration with colour material switched.
#include "video/CFixedGLBaker.h"

#include "ferrix/core/materialParameters.h"
#include "ferrix/video/CFixedGLShader.h"
#include "ferrix/video/CFixedGLShaderManager.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/IVideoDriver.h"
#include "video/batchBaking.h"

namespace ferrix::video
{

namespace
{

/// Pass 0 of technique; null when the material has none.
const SRenderPass* firstPass(const CMaterial& material, core::u8 technique)
{
    CMaterialRenderer* renderer = material.getRenderer().get();
    return renderer != nullptr ? renderer->getRenderPass(technique, 0) : nullptr;
}

/// The material parameter drawPass binds to shader parameter, or 0xFFFF.
core::u16 boundTo(const SRenderPass& pass, core::u16 shaderParameter)
{
    for (std::size_t i = 0; i < pass.getLocalBindingCount(); ++i)
    {
        if (pass.Bindings[i].ShaderParameter == shaderParameter)
        {
            return pass.Bindings[i].SourceParameter;
        }
    }
    return 0xFFFF;
}

bool sameLook(const SRenderPass& a, const SRenderPass& b)
{
    return a.Shader == b.Shader && a.RenderState == b.RenderState;
}

bool colorMaterial(const IShader* shader)
{
    const auto* fixed = dynamic_cast<const CFixedGLShader*>(shader);
    return fixed != nullptr && fixed->getVertexState().getColorMaterialEnable();
}

}  // namespace

// ---- Shared ----

bool CFixedGLBaker::bakesColor() const
{
    return m_shader->getVertexState().getLightCount() == 0 || colorMaterial(m_shader);
}

bool CFixedGLBaker::parametersMatch(const SRenderPass& batchPass, const CMaterial& draw,
                                    const SRenderPass& drawPass, SemanticMask skipped) const
{
    const CMaterialRenderer& batchRenderer = *m_batchMaterial->getRenderer();
    for (std::size_t i = 0; i < batchPass.getLocalBindingCount(); ++i)
    {
        const SShaderParameterBinding& binding = batchPass.Bindings[i];
        const core::u16 semantic = batchRenderer.getParameterDef(binding.SourceParameter).Type;
        if (semantic < 64 && (skipped & (SemanticMask(1) << semantic)) != 0)
        {
            continue;
        }
        const core::u16 drawId = boundTo(drawPass, binding.ShaderParameter);
        if (drawId == 0xFFFF ||
            !core::compareParameter(m_batchMaterial, binding.SourceParameter, &draw, drawId))
        {
            return false;
        }
    }
    return true;
}

void CFixedGLBaker::copyParameters(const SRenderPass& batchPass, const CMaterial& draw,
                                   const SRenderPass& drawPass, bool whiteDiffuse,
                                   SemanticMask skipped)
{
    const CMaterialRenderer& batchRenderer = *m_batchMaterial->getRenderer();
    for (std::size_t i = 0; i < batchPass.getLocalBindingCount(); ++i)
    {
        const SShaderParameterBinding& binding = batchPass.Bindings[i];
        const core::u16 id = binding.SourceParameter;
        const core::u16 semantic = batchRenderer.getParameterDef(id).Type;
        if (semantic == ESPT_TEXTURE_MATRIX)
        {
            (void)m_batchMaterial->setParameter(id, 0, core::IdentityMatrix);
        }
        else if (semantic == ESPT_DIFFUSE_COLOR && whiteDiffuse)
        {
            (void)m_batchMaterial->setParameterCvt(id, 0, SColor(255, 255, 255, 255));
        }
        else if (semantic >= 64 || (skipped & (SemanticMask(1) << semantic)) == 0)
        {
            const core::u16 drawId = boundTo(drawPass, binding.ShaderParameter);
            if (drawId != 0xFFFF)
            {
                (void)core::copyParameter(m_batchMaterial, id, &draw, drawId);
            }
        }
    }
}

// ---- Without lights ----

boost::intrusive_ptr<CMaterial> CFixedGLNoLightBaker::getBatchMaterial(CMaterial* material,
                                                                       core::u8 technique)
{
    const SRenderPass* pass = material != nullptr ? firstPass(*material, technique) : nullptr;
    if (pass == nullptr)
    {
        return nullptr;
    }
    if (!m_batchMaterial)
    {
        const char* const name = "ZeTechnique";
        const IShader* shader = m_shader;
        m_batchMaterial = detail::baking::makeBatchMaterial(
            &shader, &name, 1, *pass, material->getRenderer()->getBindedLightCount(technique, 0),
            true);
        if (!m_batchMaterial)
        {
            return nullptr;
        }
    }
    detail::baking::takeRenderState(*m_batchMaterial, *pass);
    copyParameters(*firstPass(*m_batchMaterial, 0), *material, *pass, true, 0);
    return m_batchMaterial;
}

bool CFixedGLNoLightBaker::isCompatible(CMaterial* material, core::u8 technique)
{
    const SRenderPass* pass = material != nullptr ? firstPass(*material, technique) : nullptr;
    const SRenderPass* batchPass = m_batchMaterial ? firstPass(*m_batchMaterial, 0) : nullptr;
    return pass != nullptr && batchPass != nullptr && sameLook(*pass, *batchPass) &&
           parametersMatch(*batchPass, *material, *pass,
                           bit(ESPT_TEXTURE_MATRIX) | bit(ESPT_DIFFUSE_COLOR));
}

// ---- With lights ----

const CFixedGLShader* CFixedGLLightBaker::getShaderVariant(bool colorMaterial)
{
    if (m_shader->getVertexState().getColorMaterialEnable() == colorMaterial)
    {
        return m_shader;
    }
    if (!m_variant)
    {
        IVideoDriver* driver = m_shader->getDriver();
        auto* manager = driver != nullptr
                            ? dynamic_cast<CFixedGLShaderManager*>(driver->getShaderManager())
                            : nullptr;
        if (manager == nullptr)
        {
            return nullptr;
        }
        SFixedGLShaderVertexState vertex = m_shader->getVertexState();
        vertex.setColorMaterialEnable(colorMaterial);
        m_variant = manager->createShader("", vertex, m_shader->getFragmentState());
    }
    return static_cast<const CFixedGLShader*>(m_variant.get());
}

boost::intrusive_ptr<CMaterial> CFixedGLLightBaker::getBatchMaterial(CMaterial* material,
                                                                     core::u8 technique)
{
    const SRenderPass* pass = material != nullptr ? firstPass(*material, technique) : nullptr;
    if (pass == nullptr)
    {
        return nullptr;
    }
    if (!m_batchMaterial)
    {
        const char* const names[] = {"NoColorMaterial", "ColorMaterial"};
        const IShader* shaders[] = {getShaderVariant(false), getShaderVariant(true)};
        if (shaders[0] == nullptr || shaders[1] == nullptr)
        {
            return nullptr;
        }
        m_batchMaterial = detail::baking::makeBatchMaterial(
            shaders, names, 2, *pass, material->getRenderer()->getBindedLightCount(technique, 0),
            true);
        if (!m_batchMaterial)
        {
            return nullptr;
        }
    }
    detail::baking::takeRenderState(*m_batchMaterial, *pass);
    // With colour material the colours are in the vertices and the lighting follows them.
    const bool inVertices = colorMaterial(pass->Shader.get());
    m_batchMaterial->setTechnique(inVertices ? 1 : 0);
    copyParameters(*firstPass(*m_batchMaterial, m_batchMaterial->getTechnique()), *material, *pass,
                   false, inVertices ? bit(ESPT_AMBIENT_COLOR) : 0);
    return m_batchMaterial;
}

bool CFixedGLLightBaker::isCompatible(CMaterial* material, core::u8 technique)
{
    const SRenderPass* pass = material != nullptr ? firstPass(*material, technique) : nullptr;
    const SRenderPass* batchPass =
        m_batchMaterial ? firstPass(*m_batchMaterial, m_batchMaterial->getTechnique()) : nullptr;
    if (pass == nullptr || batchPass == nullptr || !sameLook(*pass, *batchPass))
    {
        return false;
    }
    const SemanticMask colors = colorMaterial(batchPass->Shader.get())
                                    ? bit(ESPT_DIFFUSE_COLOR) | bit(ESPT_AMBIENT_COLOR)
                                    : 0;
    return parametersMatch(*batchPass, *material, *pass, bit(ESPT_TEXTURE_MATRIX) | colors);
}

}  // namespace ferrix::video
