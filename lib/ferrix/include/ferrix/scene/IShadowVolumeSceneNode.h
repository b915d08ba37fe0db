#pragma once

#include "ferrix/core/types.h"
#include "ferrix/scene/ISceneNode.h"
#include "ferrix/video/CMaterial.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{

/// Base of the stencil shadow-volume nodes, with the material all shadow volumes share. The
/// scene manager darkens the stencil-marked zone with Material's TechniqueDraw after the
/// shadow pass. Created with one reference held by the creator. Main thread only.
class IShadowVolumeSceneNode : public ISceneNode
{
public:
    /// A node at the origin with no rotation and unit scale.
    explicit IShadowVolumeSceneNode(core::s32 id) : ISceneNode(id) {}

    /// The shared shadow material; null until a shadow-volume node sets it up.
    static boost::intrusive_ptr<video::CMaterial> Material;
    /// Set-ups of Material not yet undone.
    static core::s32 MaterialCount;
    /// Techniques "DepthPassFirstPass" and "DepthPassSecondPass".
    static core::u8 TechniqueZPass[2];
    /// Techniques "DepthFailFirstPass" and "DepthFailSecondPass".
    static core::u8 TechniqueZFail[2];
    /// Technique "DrawShadowZone".
    static core::u8 TechniqueDraw;

protected:
    /// Read by the concrete node when it registers for drawing.
    bool m_flag = false;
};

}  // namespace ferrix::scene
