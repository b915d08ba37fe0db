#pragma once

#include "SSkinData.h"
#include "ferrix/collada/IMesh.h"
#include "ferrix/collada/ISkinnedMesh.h"
#include "ferrix/core/aabbox3d.h"

namespace ferrix::scene
{
class CMeshBuffer;
class ISceneNode;
}  // namespace ferrix::scene

namespace ferrix::video
{
class CMaterial;
class IVideoDriver;
}  // namespace ferrix::video

namespace ferrix::collada::detail
{

/// One way of deforming the buffers of a skinned mesh. The four techniques of a mesh share
/// its skin data and skin cache; each buffer draws a proxy that carries the per-vertex joint
/// influences. Owned by the mesh; main thread only.
class IColladaSkinTechnique
{
public:
    /// Over data and cache (both owned by the mesh, which outlives the technique).
    IColladaSkinTechnique(const SSkinData& data, SSkinCache& cache) : m_data(data), m_cache(cache)
    {
    }
    virtual ~IColladaSkinTechnique() = default;
    IColladaSkinTechnique(const IColladaSkinTechnique&) = delete;
    IColladaSkinTechnique& operator=(const IColladaSkinTechnique&) = delete;

    /// The box of the joints in world space (the same for every technique); clears the box
    /// dirty bit.
    core::aabbox3df computeBoundingBox();
    /// True when the technique writes positions and normals into output streams (CPU).
    virtual bool needOutputBuffer() const = 0;
    /// Brings the cached joint values this technique reads up to date.
    virtual void prepareCache() = 0;
    /// Sets buffer up to draw base with this technique; true when it took a persistent driver
    /// buffer. False also when the proxy cannot be built (logged).
    virtual bool init(SSkinBuffer& buffer, scene::CMeshBuffer* base, video::IVideoDriver* driver,
                      bool processBufferMode) = 0;
    /// Deforms buffer now.
    virtual void skin(SSkinBuffer& buffer, scene::CMeshBuffer* base) = 0;
    /// True when the technique can serve material's current technique.
    virtual bool checkAvailability(const video::CMaterial* material) const = 0;
    /// Joints are searched under root (not held).
    virtual void attach(scene::ISceneNode* root) { m_root = root; }
    /// The preparation result of buffer for step; the hardware techniques skin at the draw.
    virtual core::u32 onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step,
                                                  video::IVideoDriver* driver, SSkinBuffer& buffer,
                                                  scene::CMeshBuffer* base);
    /// Finds the joint nodes again when the pointer dirty bit is set. A joint without a node is
    /// warned about once and moves as the identity.
    void preparePtrCache();

protected:
    /// The joint matrices W · IB · B, when their dirty bit is set.
    void prepareJointMatrices();
    /// Builds or refreshes buffer's proxy over base (see the skinned mesh); false (logged)
    /// when base has no streams.
    bool initProxyBuffer(SSkinBuffer& buffer, scene::CMeshBuffer* base);
    /// The hardware techniques' part of checkAvailability: the passes read the skin
    /// attributes.
    static bool readsSkinAttributes(const video::CMaterial* material);
    /// The weight mask: component c is 1 when N is above c.
    core::vector4df getWeightMask() const;

    const SSkinData& m_data;
    SSkinCache& m_cache;
    scene::ISceneNode* m_root = nullptr;
};

}  // namespace ferrix::collada::detail
