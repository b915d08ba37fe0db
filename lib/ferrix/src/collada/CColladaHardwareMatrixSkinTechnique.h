#pragma once

#include "IColladaSkinTechnique.h"

namespace ferrix::collada::detail
{

/// Skins in the vertex shader from the joint matrices, passed as the "Bone Matrices" array
/// parameter of the buffer's material.
class CColladaHardwareMatrixSkinTechnique : public IColladaSkinTechnique
{
public:
    using IColladaSkinTechnique::IColladaSkinTechnique;

    bool needOutputBuffer() const override { return false; }
    void prepareCache() override { prepareJointMatrices(); }
    /// Builds the proxy (positions and normals shared with base); false.
    bool init(SSkinBuffer& buffer, scene::CMeshBuffer* base, video::IVideoDriver* driver,
              bool processBufferMode) override;
    /// Sets the joint matrices and the weight mask on buffer's material.
    void skin(SSkinBuffer& buffer, scene::CMeshBuffer* base) override;
    /// The first pass's shader has "Bone Matrices" with room for every joint (a shorter array
    /// is refused with a message) and the passes read the skin attributes.
    bool checkAvailability(const video::CMaterial* material) const override;
};

/// True when the parameter of shader at index (vertex stage) holds jointCount elements; logs
/// the refusal with the skin's id otherwise.
bool holdsJoints(const video::IShader& shader, core::u16 index, const SSkinData& data);

}  // namespace ferrix::collada::detail
