#pragma once

#include "ferrix/scene/ISceneNodeAnimatorCollisionResponse.h"
#include "ferrix/scene/ITriangleSelector.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{

class CSceneManager;

/// Takes what other code moved its node by since the last update, slides that move along the
/// world's triangles with the scene's collision manager and applies gravity, growing with the
/// time fallen. A camera's target follows the correction so the view direction stays.
class CSceneNodeAnimatorCollisionResponse : public ISceneNodeAnimatorCollisionResponse
{
public:
    /// manager (not held) and node (not held, may be null) must outlive the animator; world
    /// (may be null) is held; gravity is in units per s² and stored scaled by 0.001.
    CSceneNodeAnimatorCollisionResponse(CSceneManager* manager, ITriangleSelector* world,
                                        ISceneNode* node, const core::vector3df& ellipsoidRadius,
                                        const core::vector3df& gravity,
                                        const core::vector3df& ellipsoidTranslation,
                                        core::f32 slidingValue);

    void animateNode(ISceneNode* node, core::u32 timeMs) override;
    boost::intrusive_ptr<ISceneNodeAnimator> createClone() override;
    E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_COLLISION_RESPONSE; }
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options) override;

    bool isFalling() const override { return InFall; }
    void setEllipsoidRadius(const core::vector3df& radius) override { EllipsoidRadius = radius; }
    core::vector3df getEllipsoidRadius() const override { return EllipsoidRadius; }
    void setGravity(const core::vector3df& gravity) override { Gravity = gravity; }
    core::vector3df getGravity() const override { return Gravity; }
    void setEllipsoidTranslation(const core::vector3df& translation) override
    {
        EllipsoidTranslation = translation;
    }
    core::vector3df getEllipsoidTranslation() const override { return EllipsoidTranslation; }
    void setWorld(ITriangleSelector* world) override;
    ITriangleSelector* getWorld() const override { return World.get(); }
    void setSlidingSpeed(core::f32 speed) override { SlidingSpeed = speed; }
    core::f32 getSlidingSpeed() const override { return SlidingSpeed; }
    /// False leaves a camera's target alone when the node is pushed back.
    void setAnimateCameraTarget(bool animate) { AnimateCameraTarget = animate; }

private:
    /// Makes node the animated one and records where it stands; nothing moves.
    void bind(ISceneNode* node);

    core::vector3df LastPosition;
    core::vector3df EllipsoidRadius;
    core::vector3df Gravity;
    core::vector3df EllipsoidTranslation;
    boost::intrusive_ptr<ITriangleSelector> World;
    ISceneNode* AnimatedNode = nullptr;
    CSceneManager* Manager;
    core::u32 LastTime = 0;
    core::u32 FallStart = 0;
    core::f32 SlidingSpeed;
    bool InFall = false;
    bool NodeIsCamera = false;
    bool AnimateCameraTarget = true;
};

}  // namespace ferrix::scene
