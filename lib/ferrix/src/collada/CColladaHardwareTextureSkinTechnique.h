#pragma once

#include "IColladaSkinTechnique.h"

namespace ferrix::collada::detail
{

/// Skins in the vertex shader from the joint matrices stored in a float texture
/// ("TextureSkin", RGBA32F, one row of 4 texels per joint) that the shader samples.
class CColladaHardwareTextureSkinTechnique : public IColladaSkinTechnique
{
public:
    using IColladaSkinTechnique::IColladaSkinTechnique;

    bool needOutputBuffer() const override { return false; }
    /// Writes the joint matrices into the bone texture (made when missing or too narrow).
    void prepareCache() override;
    /// Keeps driver, builds the proxy (positions and normals shared with base); false.
    bool init(SSkinBuffer& buffer, scene::CMeshBuffer* base, video::IVideoDriver* driver,
              bool processBufferMode) override;
    /// Sets the bone texture, 1 / its width and the weight mask on buffer's material, which is
    /// marked changed.
    void skin(SSkinBuffer& buffer, scene::CMeshBuffer* base) override;
    /// The first pass's shader has "Bone Texture" and "Bone Texture Params", the passes read
    /// the skin attributes and the material's driver makes float textures (a driver that does
    /// not is logged once).
    bool checkAvailability(const video::CMaterial* material) const override;

private:
    /// Makes the bone texture when the cache has none or it is too narrow; false when the
    /// driver gives no float texture.
    bool makeBoneTexture(video::IVideoDriver* driver) const;

    video::IVideoDriver* m_driver = nullptr;
    core::f32 m_parameterValue = 0.0f;
    mutable bool m_refusalLogged = false;
};

}  // namespace ferrix::collada::detail
