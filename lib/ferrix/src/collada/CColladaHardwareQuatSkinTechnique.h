#pragma once

#include "CColladaHardwareSkinTechnique.h"

namespace ferrix::collada::detail
{

/// Skins in the vertex shader from dual quaternions: the rotations in the "Bone Quaternions"
/// parameter of sub id 0, the dual parts in the one of sub id 1.
class CColladaHardwareQuatSkinTechnique : public CColladaHardwareSkinTechnique
{
public:
    using CColladaHardwareSkinTechnique::CColladaHardwareSkinTechnique;

    /// The dual quaternion of every joint matrix, when their dirty bit is set.
    void prepareCache() override;
    /// The first pass's shader has two "Bone Quaternions" parameters of different sub ids with
    /// room for every joint, and the passes read the skin attributes.
    bool checkAvailability(const video::CMaterial* material) const override;

    /// The dual quaternion of a rigid matrix m.
    static core::dual_quaternion toDualQuaternion(const core::matrix4& m);

protected:
    /// Element j of the sub id 0 parameter is joint j's rotation, of sub id 1 its dual part.
    void setJointParameters(video::CMaterial& material,
                            const video::CMaterialRenderer& renderer) override;
};

}  // namespace ferrix::collada::detail
