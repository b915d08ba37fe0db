#pragma once

#include "ferrix/scene/IMesh.h"
#include "ferrix/scene/ISceneNode.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{

/// A node that draws a static mesh. Created with one reference held by the creator.
class IMeshSceneNode : public ISceneNode
{
public:
    using ISceneNode::ISceneNode;

    /// Holds mesh (may be null) and releases the previous one.
    virtual void setMesh(const boost::intrusive_ptr<IMesh>& mesh) = 0;
    /// The mesh, or null.
    virtual boost::intrusive_ptr<IMesh> getMesh() const = 0;

    /// Sets or clears the node's shadow-caster bit (ESNF_SHADOW_CASTER), then passes the switch
    /// on to the children.
    void setNodeHierarchyAsShadowCaster(bool caster) override
    {
        setFlag(ESNF_SHADOW_CASTER, caster);
        ISceneNode::setNodeHierarchyAsShadowCaster(caster);
    }
};

}  // namespace ferrix::scene
