#pragma once

#include "IColladaSkinTechnique.h"

namespace ferrix::collada::detail
{

/// Skins on the CPU: the proxy's positions and normals are written into a driver process
/// buffer, per draw or once into a persistent one. Serves every material.
class CColladaSoftwareSkinTechnique : public IColladaSkinTechnique
{
public:
    using IColladaSkinTechnique::IColladaSkinTechnique;

    bool needOutputBuffer() const override { return true; }
    void prepareCache() override { prepareJointMatrices(); }
    /// Builds the proxy with output positions and normals without a buffer; with
    /// processBufferMode false takes a persistent driver buffer and returns true.
    bool init(SSkinBuffer& buffer, scene::CMeshBuffer* base, video::IVideoDriver* driver,
              bool processBufferMode) override;
    /// Writes the skinned positions and normals of base's vertex range into the proxy's output
    /// streams, which must point at memory (see onPrepareBufferForRendering).
    void skin(SSkinBuffer& buffer, scene::CMeshBuffer* base) override;
    bool checkAvailability(const video::CMaterial* material) const override
    {
        (void)material;
        return true;
    }
    /// Asks the driver for the output memory (kept per binding at registration, scratch at
    /// the draw) and skins when it hands a buffer to fill.
    core::u32 onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver,
                                          SSkinBuffer& buffer, scene::CMeshBuffer* base) override;

    /// The output attributes of buffer: positions, and normals when the proxy has them.
    static core::u32 getOutputMask(const SSkinBuffer& buffer);
};

}  // namespace ferrix::collada::detail
