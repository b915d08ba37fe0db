#pragma once

#include "IColladaSkinTechnique.h"

namespace ferrix::collada::detail
{

/// What the three shader techniques share: the proxy draws the base's own positions and
/// normals, and skinning sets the joint values and the weight mask on the buffer's material.
class CColladaHardwareSkinTechnique : public IColladaSkinTechnique
{
public:
    using IColladaSkinTechnique::IColladaSkinTechnique;

    bool needOutputBuffer() const final { return false; }
    /// Keeps driver and builds the proxy; false (no persistent buffer).
    bool init(SSkinBuffer& buffer, scene::CMeshBuffer* base, video::IVideoDriver* driver,
              bool processBufferMode) final;
    /// Brings the cache up to date, then sets the joint values and the weight mask on buffer's
    /// material; nothing without a material.
    void skin(SSkinBuffer& buffer, scene::CMeshBuffer* base) final;

protected:
    /// True when the vertex-stage parameter index of shader holds every joint; logs the
    /// refusal with the skin's id otherwise.
    bool holdsJoints(const video::IShader& shader, core::u16 index) const;
    /// Sets the joint values this technique passes on material (of renderer).
    virtual void setJointParameters(video::CMaterial& material,
                                    const video::CMaterialRenderer& renderer) = 0;

    video::IVideoDriver* m_driver = nullptr;
};

}  // namespace ferrix::collada::detail
