#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/types.h"
#include "ferrix/video/SColor.h"

namespace ferrix::video
{
class IVideoDriver;
}  // namespace ferrix::video

namespace ferrix::scene
{

class ICameraSceneNode;

/// A target the scene manager draws its shadow-caster list into, once per pass of the target,
/// seen through the target's camera. What a pass binds (a render target, a projected-shadow
/// material) is the target's own business. Held by intrusive pointer (count 0 at creation).
class IShadowReceiverTarget : public IReferenceCounted
{
public:
    IShadowReceiverTarget() : IReferenceCounted(0) {}

    /// Number of passes of the next drawing.
    virtual core::s32 getPassCount() = 0;
    /// Selects the pass (0 to getPassCount() − 1) that the following calls concern.
    virtual void setPass(core::s32 pass) = 0;
    /// Before the first pass.
    virtual void begin(video::IVideoDriver* driver) = 0;
    /// Before the casters of the current pass are drawn (after the camera is applied).
    virtual void beginPass(video::IVideoDriver* driver) = 0;
    /// After the casters of the current pass are drawn.
    virtual void endPass(video::IVideoDriver* driver) = 0;

    /// The camera the casters are seen through; not owned, must outlive the drawing. Null
    /// means the active camera.
    ICameraSceneNode* Camera = nullptr;
    /// The driver's clear colour while this target is drawn.
    video::SColor ClearColor;
};

}  // namespace ferrix::scene
