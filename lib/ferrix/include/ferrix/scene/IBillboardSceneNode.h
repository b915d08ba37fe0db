#pragma once

#include "ferrix/scene/IBillboard.h"
#include "ferrix/scene/ISceneNode.h"

namespace ferrix::scene
{

/// A billboard that is a scene node. The node base is virtual so that a scene-file billboard
/// can also derive from another node class; the most derived class constructs ISceneNode.
class IBillboardSceneNode : public IBillboard, public virtual ISceneNode
{
};

}  // namespace ferrix::scene
