#pragma once

#include "ferrix/collada/IMesh.h"
#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/dual_quaternion.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::scene
{
class CMeshBuffer;
class ISceneNode;
}  // namespace ferrix::scene

namespace ferrix::video
{
class CMaterial;
class CMaterialVertexAttributeMap;
class IBuffer;
class ITexture;
}  // namespace ferrix::video

namespace ferrix::collada
{

namespace detail
{
class IColladaSkinTechnique;
}  // namespace detail

/// One drawn buffer of a skinned mesh: the proxy drawn in place of the base buffer, with its
/// material and the skinning technique chosen for the material's current technique.
struct SSkinBuffer
{
    boost::intrusive_ptr<scene::CMeshBuffer> Proxy;
    boost::intrusive_ptr<video::CMaterial> Material;
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> AttributeMap;
    /// Not owned: one of the mesh's techniques.
    detail::IColladaSkinTechnique* Technique = nullptr;
    /// The material technique the choice was made for; 0xFF when none.
    core::u8 CurrentTechnique = 0xFF;
    /// The material technique the technique was initialised for; 0xFF when none.
    core::u8 PreparedTechnique = 0xFF;
    /// Index of the SkinIndices stream among the proxy's streams.
    core::u8 SkinIndexStream = 0xFF;
};

/// The per-frame joint values of one skinned mesh, computed lazily and shared by its buffers
/// and techniques.
struct SSkinCache
{
    /// Dirty flag bits.
    enum E_DIRTY : core::u32
    {
        ED_JOINT_MATRICES = 0x1,
        ED_DUAL_QUATERNIONS = 0x2,
        ED_BONE_TEXTURE = 0x4,
        ED_BOUNDING_BOX = 0x8,
        /// Everything that moves with the joints.
        ED_FRAME = 0xFFFF,
        ED_JOINT_POINTERS = 0x10000,
        ED_ALL = 0xFFFFFFFF
    };

    core::u32 DirtyFlags = ED_ALL;
    /// W · IB · B per joint.
    std::vector<core::matrix4> JointMatrices;
    /// The joint nodes' absolute transformations; null for a joint not found (not owned).
    std::vector<const core::matrix4*> JointMatrixPointers;
    std::vector<core::dual_quaternion> DualQuaternions;
    boost::intrusive_ptr<video::ITexture> BoneTexture;
    /// The influence records every proxy reads its SkinIndices and SkinWeights from.
    boost::intrusive_ptr<video::IBuffer> InfluenceBuffer;
};

/// A mesh deformed by joints: per buffer a proxy drawn with one of the skinning techniques.
/// Counted; main thread only.
class ISkinnedMesh : public IMesh
{
public:
    using IMesh::IMesh;

    /// Chooses buffer index's technique for its material and re-initialises it when the
    /// material's technique changed.
    virtual void updateTechnique(core::u32 index) = 0;
    /// Deforms buffer index now (CPU skinning into its output streams, or the shader
    /// parameters of the hardware techniques).
    virtual void skin(core::u32 index) = 0;
    /// True when some buffer is skinned on the CPU into output streams.
    virtual bool needOutputBuffer() const = 0;
    /// Switches skinning; disabled meshes draw their bind pose.
    virtual void setIsSkinningEnabled(bool enabled) { m_skinningEnabled = enabled; }
    /// The matrix the node draws with for world: the identity while skinning (the vertices are
    /// already in world space), else world.
    virtual core::matrix4 getTransform(const core::matrix4& world) const;
    /// Finds the joints under root (not held; it must outlive the mesh); nothing by default.
    virtual void attach(scene::ISceneNode* root) { (void)root; }

    bool isSkinningEnabled() const { return m_skinningEnabled; }
    /// Does nothing: the box follows the joints.
    void setBoundingBox(const core::aabbox3df& box) override { (void)box; }
    /// Makes getTransform(world) the driver's world transformation.
    void setTransform(video::IVideoDriver* driver, const core::matrix4& world) override;
    /// Gives back the scratch buffer the output streams of buffer index were given.
    void releaseProcessBuffer(video::IVideoDriver* driver, core::u32 index) override;

protected:
    /// Skinning is on, or buffer 0 was prepared into a persistent buffer.
    bool drawsInWorldSpace() const { return m_skinningEnabled || (m_preparedBufferMask & 1u); }

    bool m_skinningEnabled = true;
};

}  // namespace ferrix::collada
