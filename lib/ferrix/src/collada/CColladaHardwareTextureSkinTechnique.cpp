#include "CColladaHardwareTextureSkinTechnique.h"

#include "ferrix/os/Printer.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/IShader.h"
#include "ferrix/video/ITexture.h"
#include "ferrix/video/IVideoDriver.h"
#include "firstPass.h"

#include <bit>

namespace ferrix::collada::detail
{

namespace
{

constexpr char TEXTURE_NAME[] = "TextureSkin";
constexpr core::u32 TEXELS_PER_JOINT = 4;
constexpr core::u32 FLOATS_PER_TEXEL = 4;

}  // namespace

bool CColladaHardwareTextureSkinTechnique::makeBoneTexture(video::IVideoDriver* driver) const
{
    const core::u32 needed = TEXELS_PER_JOINT * m_data.getJointCount();
    if (m_cache.BoneTexture && static_cast<core::u32>(m_cache.BoneTexture->getWidth()) >= needed)
    {
        return true;
    }
    video::CTextureManager* textures = driver != nullptr ? driver->getTextureManager() : nullptr;
    if (textures == nullptr)
    {
        return false;
    }
    if (m_cache.BoneTexture)
    {
        (void)textures->removeTexture(m_cache.BoneTexture);
    }
    const bool anySize = (driver->getFeatures() & video::EDF_NON_POWER_OF_TWO_TEXTURE) != 0;
    const core::u32 width = anySize ? needed : std::bit_ceil(needed);
    // Mipmaps of a row of matrices mean nothing: option 0x10 asks for them.
    const bool mipmaps = (driver->getOptions() & video::EDO_TEXTURE_OPTION) != 0;
    driver->setOption(video::EDO_TEXTURE_OPTION, false);
    m_cache.BoneTexture = textures->addTexture({static_cast<core::s32>(width), 1}, TEXTURE_NAME,
                                               video::EPF_RGBA32F, false);
    driver->setOption(video::EDO_TEXTURE_OPTION, mipmaps);
    if (m_cache.BoneTexture && m_cache.BoneTexture->getPixelFormat() != video::EPF_RGBA32F)
    {
        (void)textures->removeTexture(m_cache.BoneTexture);
    }
    if (!m_cache.BoneTexture)
    {
        return false;
    }
    m_cache.BoneTexture->setMinFilter(video::ETFT_NEAREST);
    m_cache.BoneTexture->setMagFilter(video::ETFT_NEAREST);
    m_cache.DirtyFlags |= SSkinCache::ED_BONE_TEXTURE;
    return true;
}

void CColladaHardwareTextureSkinTechnique::prepareCache()
{
    if ((m_cache.DirtyFlags & SSkinCache::ED_BONE_TEXTURE) == 0 || !makeBoneTexture(m_driver))
    {
        return;
    }
    prepareJointMatrices();
    m_parameterValue = 1.0f / static_cast<core::f32>(m_cache.BoneTexture->getWidth());
    auto* texels = static_cast<core::f32*>(
        m_cache.BoneTexture->map(4, static_cast<video::E_TEXTURE_CUBE_MAP_FACE>(0), 0));
    if (texels == nullptr)
    {
        return;
    }
    for (core::u32 j = 0; j < m_data.getJointCount(); ++j)
    {
        const core::f32* m = m_cache.JointMatrices[j].pointer();
        core::f32* row = texels + static_cast<std::size_t>(j) * TEXELS_PER_JOINT * FLOATS_PER_TEXEL;
        for (core::u32 k = 0; k < TEXELS_PER_JOINT; ++k)
        {
            // Texel k holds row k of the matrix.
            for (core::u32 c = 0; c < FLOATS_PER_TEXEL; ++c)
            {
                row[k * FLOATS_PER_TEXEL + c] = m[4 * c + k];
            }
        }
    }
    m_cache.BoneTexture->unmap();
    m_cache.DirtyFlags &= ~SSkinCache::ED_BONE_TEXTURE;
}

void CColladaHardwareTextureSkinTechnique::setJointParameters(
    video::CMaterial& material, const video::CMaterialRenderer& renderer)
{
    (void)material.setParameter(renderer.getParameterID(video::ESPT_BONE_TEXTURE), 0,
                                m_cache.BoneTexture);
    (void)material.setParameter(renderer.getParameterID(video::ESPT_BONE_TEXTURE_PARAMS), 0,
                                m_parameterValue);
    // The same texture with new texels: the material is committed again so that the driver
    // binds it and uploads them.
    material.markChanged();
}

bool CColladaHardwareTextureSkinTechnique::checkAvailability(const video::CMaterial* material) const
{
    const video::IShader* shader = getFirstPassShader(material);
    if (shader == nullptr ||
        shader->getParameterID(video::ESPT_BONE_TEXTURE, video::ESS_VERTEX) == 0xFFFF ||
        shader->getParameterID(video::ESPT_BONE_TEXTURE_PARAMS, video::ESS_VERTEX) == 0xFFFF ||
        !readsSkinAttributes(material))
    {
        return false;
    }
    if (makeBoneTexture(material->getRenderer()->getDriver()))
    {
        return true;
    }
    if (!m_refusalLogged)
    {
        os::Printer::logf(ELL_WARNING,
                          "skin %s: the driver makes no float bone texture, the "
                          "joints go to the shader another way",
                          m_data.Id);
        m_refusalLogged = true;
    }
    return false;
}

}  // namespace ferrix::collada::detail
