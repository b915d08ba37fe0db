#pragma once

#include "ferrix/collada/CMeshSceneNode.h"
#include "ferrix/scene/IMeshSceneNode.h"

#include <boost/intrusive_ptr.hpp>

/// A level's sky: the engine mesh node over a sky mesh, registered in the sky-box pass, drawn
/// around the active camera at twice its near distance and without depth writes, so that the
/// scene drawn afterwards covers it. Never culled. Main thread only.
class SkyBoxMeshSceneNode : public ferrix::collada::CMeshSceneNode
{
public:
    /// The type id, "sky_" packed with its first character lowest.
    static constexpr ferrix::scene::E_SCENE_NODE_TYPE SKY_BOX_TYPE =
        static_cast<ferrix::scene::E_SCENE_NODE_TYPE>(
            ferrix::scene::makeSceneNodeTypeCode('s', 'k', 'y', '_'));

    /// Over mesh, made from source (held for the sky's life, may be null); switches depth writes
    /// off in the first pass of the renderer of the mesh's first material, for every material
    /// of that renderer.
    SkyBoxMeshSceneNode(const boost::intrusive_ptr<ferrix::collada::IMesh>& mesh,
                        ferrix::scene::IMeshSceneNode* source);

    /// Registers each drawable buffer in the sky-box pass; always true, the children are not
    /// registered.
    bool onRegisterSceneNode() override;
    /// Centres the mesh on the active camera at twice its near distance, then draws buffer
    /// renderData - 1 (nothing for 0); nothing without a camera or driver.
    void render(void* renderData) override;
    ferrix::scene::E_SCENE_NODE_TYPE getType() const override { return SKY_BOX_TYPE; }

private:
    boost::intrusive_ptr<ferrix::scene::IMeshSceneNode> m_source;
};
