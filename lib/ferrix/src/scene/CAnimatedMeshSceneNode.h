#pragma once

#include "ferrix/core/quaternion.h"
#include "ferrix/core/types.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/scene/IAnimatedMeshSceneNode.h"
#include "ferrix/scene/IShadowVolumeSceneNode.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{

/// Draws an animated mesh at a frame advancing with the engine's virtual time: a range of
/// frames at a speed, looped or once (then telling the end callback), opaque buffers in the
/// solid pass and blended ones in the transparent pass, with at most one shadow volume child.
/// Type "amsh".
class CAnimatedMeshSceneNode : public IAnimatedMeshSceneNode
{
public:
    /// A node over mesh (may be null), playing all of its frames from the first. One reference
    /// held by the creator.
    CAnimatedMeshSceneNode(const boost::intrusive_ptr<IAnimatedMesh>& mesh, core::s32 id,
                           const core::vector3df& position, const core::quaternion& rotation,
                           const core::vector3df& scale);
    ~CAnimatedMeshSceneNode() override;

    void setCurrentFrame(core::f32 frame) override;
    [[nodiscard]] bool setFrameLoop(core::s32 begin, core::s32 end) override;
    void setAnimationSpeed(core::f32 framesPerSecond) override;
    IShadowVolumeSceneNode* addShadowVolumeSceneNode(
        const boost::intrusive_ptr<const IMesh>& shadowMesh = nullptr, core::s32 id = -1,
        bool zfailmethod = true, core::f32 infinity = 10000.0f) override;
    core::f32 getFrameNr() const override { return m_currentFrame; }
    core::s32 getStartFrame() const override { return m_startFrame; }
    core::s32 getEndFrame() const override { return m_endFrame; }
    void setLoopMode(bool playAnimationLooped) override { m_loopMode = playAnimationLooped; }
    void setAnimationEndCallback(IAnimationEndCallBack* callback) override;
    void setMesh(const boost::intrusive_ptr<IAnimatedMesh>& mesh) override;
    boost::intrusive_ptr<IAnimatedMesh> getMesh() const override { return m_mesh; }
    void setRenderFromIdentity(bool on) override { m_renderFromIdentity = on; }

    /// Computes the frame for timeMs (possibly telling the end callback), then animates as
    /// every node does.
    void onAnimate(core::u32 timeMs) override;
    /// Registers pass 4 for opaque materials, 8 for blended ones, 7 as a shadow caster.
    bool onRegisterSceneNode() override;
    /// Draws the buffers of the current frame that belong to the current pass; the first render
    /// after a registration also rebuilds the shadow.
    void render(void* renderData) override;
    /// The mesh's box; an empty box at the origin without a mesh.
    const core::aabbox3df& getBoundingBox() const override;
    /// Forgets the shadow (it stays a child); other children as every node.
    [[nodiscard]] bool removeChild(ISceneNode* child) override;
    /// The mesh's material index (shared with every node of the mesh); null past the count.
    boost::intrusive_ptr<video::CMaterial> getMaterial(core::u32 index) const override;
    core::u32 getMaterialCount() const override;
    E_SCENE_NODE_TYPE getType() const override;
    /// A node over the same mesh showing the same frame at the same time; no shadow.
    boost::intrusive_ptr<ISceneNode> clone() override;
    /// The base attributes, then "Mesh", "Looping" and "FramesPerSecond" (frames per ms).
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    /// Reads them back; a mesh name that cannot be loaded keeps the current mesh.
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    /// render calls since the last registration.
    core::u32 getRenderCount() const { return m_renderCount; }

private:
    core::f32 buildFrameNr(core::u32 timeMs);
    const char* getMeshName() const;

    boost::intrusive_ptr<IAnimatedMesh> m_mesh;
    core::u32 m_frameStartTime;
    core::s32 m_startFrame = 0;
    core::s32 m_endFrame = 0;
    core::f32 m_framesPerMs = 0.025f;
    core::f32 m_currentFrame = 0.0f;
    bool m_loopMode = true;
    boost::intrusive_ptr<IAnimationEndCallBack> m_endCallback;
    core::u32 m_renderCount = 0;
    boost::intrusive_ptr<IShadowVolumeSceneNode> m_shadow;
    bool m_renderFromIdentity = false;
    core::aabbox3df m_noMeshBox{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace ferrix::scene
