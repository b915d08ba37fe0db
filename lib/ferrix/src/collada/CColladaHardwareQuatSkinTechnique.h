#pragma once

#include "IColladaSkinTechnique.h"

namespace ferrix::collada::detail
{

/// Skins in the vertex shader from dual quaternions: the rotations in the "Bone Quaternions"
/// parameter of sub id 0, the dual parts in the one of sub id 1.
class CColladaHardwareQuatSkinTechnique : public IColladaSkinTechnique
{
public:
    using IColladaSkinTechnique::IColladaSkinTechnique;

    bool needOutputBuffer() const override { return false; }
    /// The dual quaternion of every joint matrix, when their dirty bit is set.
    void prepareCache() override;
    /// Builds the proxy (positions and normals shared with base); false.
    bool init(SSkinBuffer& buffer, scene::CMeshBuffer* base, video::IVideoDriver* driver,
              bool processBufferMode) override;
    /// Sets both quaternion arrays and the weight mask on buffer's material.
    void skin(SSkinBuffer& buffer, scene::CMeshBuffer* base) override;
    /// The first pass's shader has two "Bone Quaternions" parameters of different sub ids with
    /// room for every joint, and the passes read the skin attributes.
    bool checkAvailability(const video::CMaterial* material) const override;

    /// The dual quaternion of a rigid matrix m.
    static core::dual_quaternion toDualQuaternion(const core::matrix4& m);
};

}  // namespace ferrix::collada::detail
