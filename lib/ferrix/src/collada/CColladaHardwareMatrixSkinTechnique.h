#pragma once

#include "CColladaHardwareSkinTechnique.h"

namespace ferrix::collada::detail
{

/// Skins in the vertex shader from the joint matrices, passed as the "Bone Matrices" array
/// parameter of the buffer's material.
class CColladaHardwareMatrixSkinTechnique : public CColladaHardwareSkinTechnique
{
public:
    using CColladaHardwareSkinTechnique::CColladaHardwareSkinTechnique;

    void prepareCache() override { prepareJointMatrices(); }
    /// The first pass's shader has "Bone Matrices" with room for every joint (a shorter array
    /// is refused with a message) and the passes read the skin attributes.
    bool checkAvailability(const video::CMaterial* material) const override;

protected:
    /// Element j of "Bone Matrices" is joint j's matrix.
    void setJointParameters(video::CMaterial& material,
                            const video::CMaterialRenderer& renderer) override;
};

}  // namespace ferrix::collada::detail
