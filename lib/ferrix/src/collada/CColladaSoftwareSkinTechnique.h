#pragma once

#include "IColladaSkinTechnique.h"
#include "ferrix/video/CMaterialRenderer.h"

#include <boost/intrusive_ptr.hpp>

#include <map>
#include <utility>

namespace ferrix::collada::detail
{

/// Skins on the CPU: the proxy's positions and normals are written into a driver process
/// buffer, per draw or once into a persistent one. Serves every material. On fixed-function
/// drivers a pass whose colour generation is one of the skinned object-space lights also gets
/// per vertex the skinned light vector as its colour, for dot-product lighting.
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

    /// The deformed attributes of buffer: positions, and normals when the proxy has them.
    static core::u32 getOutputMask(const SSkinBuffer& buffer);

private:
    /// Where the light of a colour-generating pass is read.
    struct SColorGen
    {
        /// ECG_SKINNED_OBJECTSPACE_DIRECTIONAL or ECG_SKINNED_OBJECTSPACE_POINT; 0 for none.
        core::u8 Mode = 0;
        /// The light parameter: the material's, or the global manager's when Global is set;
        /// 0xFFFF when the pass binds none.
        core::u16 LightParameter = 0xFFFF;
        bool Global = false;
    };

    /// The colour generation of material's first pass, read once per material hash code on
    /// fixed-function drivers; none elsewhere.
    const SColorGen& getColorGen(video::CMaterial* material);
    /// The attributes written for buffer: the deformed ones, and colour 0 when its material
    /// generates the colour here.
    core::u32 getWrittenMask(SSkinBuffer& buffer);
    /// The light direction (directional) or position (point) of gen in world space; false
    /// when material or the global manager hold no light with a matrix.
    bool getLightVector(const SColorGen& gen, const video::CMaterial& material,
                        core::vector3df& out) const;
    /// Writes the colour of each vertex of base's range: the normalised weighted sum of the
    /// joints' transposed rotations applied to the light vector, mapped to 0..1.
    void writeColors(SSkinBuffer& buffer, scene::CMeshBuffer& base);

    video::IVideoDriver* m_driver = nullptr;
    /// By renderer and technique, which alone decide how a colour is generated.
    std::map<std::pair<boost::intrusive_ptr<video::CMaterialRenderer>, core::u8>, SColorGen>
        m_colorGens;
    const SColorGen m_noColorGen;
};

}  // namespace ferrix::collada::detail
