#pragma once

#include "ferrix/scene/IBillboard.h"
#include "ferrix/scene/ISceneNode.h"

namespace ferrix::scene
{

/// A billboard that is a scene node. The node base is virtual so that a scene-file billboard
/// can also derive from another node class; the most derived class constructs ISceneNode.
class IBillboardSceneNode : public IBillboard, public virtual ISceneNode
{
public:
    /// Holds material (may be null) as the quad's one material and releases the previous one.
    virtual void setMaterial(const boost::intrusive_ptr<video::CMaterial>& material) = 0;
};

}  // namespace ferrix::scene
