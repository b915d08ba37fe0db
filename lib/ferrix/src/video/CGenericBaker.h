#pragma once

#include "ferrix/core/types.h"
#include "video/batchBaking.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::video
{

class IShader;

/// The batch baker of a programmable shader: draws join a batch when their materials feed the
/// shader the same values through the same render state; their vertices are moved into world
/// space (positions and normals), so that the batch draws with an identity world
/// transformation. Held in the shader's entry of its shader manager.
class CGenericBaker : public CShaderBaker
{
public:
    /// For shader (not held: the baker lives in the shader's own registry entry).
    explicit CGenericBaker(const IShader* shader) : CShaderBaker(shader, false) {}

    boost::intrusive_ptr<CMaterial> getBatchMaterial(CMaterial* material,
                                                     core::u8 technique) override;
    bool isCompatible(CMaterial* material, core::u8 technique) override;
};

}  // namespace ferrix::video
