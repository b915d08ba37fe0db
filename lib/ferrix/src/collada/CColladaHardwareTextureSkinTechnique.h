#pragma once

#include "CColladaHardwareSkinTechnique.h"

namespace ferrix::collada::detail
{

/// Skins in the vertex shader from the joint matrices stored in a float texture
/// ("TextureSkin", RGBA32F, one row of 4 texels per joint) that the shader samples.
class CColladaHardwareTextureSkinTechnique : public CColladaHardwareSkinTechnique
{
public:
    using CColladaHardwareSkinTechnique::CColladaHardwareSkinTechnique;

    /// Writes the joint matrices into the bone texture (made when missing or too narrow).
    void prepareCache() override;
    /// The first pass's shader has "Bone Texture" and "Bone Texture Params", the passes read
    /// the skin attributes and the material's driver makes float textures (a driver that does
    /// not is logged once).
    bool checkAvailability(const video::CMaterial* material) const override;

protected:
    /// Sets the bone texture and 1 / its width on material, which is marked changed.
    void setJointParameters(video::CMaterial& material,
                            const video::CMaterialRenderer& renderer) override;

private:
    /// Makes the bone texture when the cache has none or it is too narrow; false when the
    /// driver gives no float texture.
    bool makeBoneTexture(video::IVideoDriver* driver) const;

    core::f32 m_parameterValue = 0.0f;
    mutable bool m_refusalLogged = false;
};

}  // namespace ferrix::collada::detail
