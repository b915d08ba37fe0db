#pragma once

#include "ferrix/scene/ISceneNodeAnimator.h"
#include "ferrix/video/ITexture.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::scene
{

/// Shows Textures one after another in the first texture slot of a node's first material,
/// TimePerFrame ms each from StartTime; without Loop it stays on the last one.
class CSceneNodeAnimatorTexture : public ISceneNodeAnimator
{
public:
    using TextureList = std::vector<boost::intrusive_ptr<video::ITexture>>;

    /// textures may hold null entries, shown as an empty slot.
    CSceneNodeAnimatorTexture(TextureList textures, core::u32 timePerFrameMs, bool loop,
                              core::u32 startTimeMs);

    void animateNode(ISceneNode* node, core::u32 timeMs) override;
    void updateTime(core::u32 timeMs) override { (void)timeMs; }
    boost::intrusive_ptr<ISceneNodeAnimator> createClone() override;
    E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_TEXTURE; }
    /// One "Texture" attribute per frame (at most 255), and with the editor flag one empty more.
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options) const override;
    /// Replaces the frames by the non-empty textures read up to the first missing name and
    /// recomputes the end of the sequence; keeps the start time.
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options) override;

private:
    void recalculateEnd();

    TextureList Textures;
    core::u32 TimePerFrame;
    core::u32 StartTime;
    core::u32 EndTime = 0;
    bool Loop;
};

}  // namespace ferrix::scene
