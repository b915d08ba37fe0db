#pragma once

#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/scene/CCameraSceneNode.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::collada
{

struct SCamera;

/// Node type of scene-file cameras ('d', 'a', 'e', 'c').
constexpr scene::E_SCENE_NODE_TYPE ESNT_COLLADA_CAMERA =
    static_cast<scene::E_SCENE_NODE_TYPE>(scene::makeSceneNodeTypeCode('d', 'a', 'e', 'c'));

/// A camera of a camera record: its projection, clip distances and the file's up axis; it
/// looks at its target node when the root bound one, else 100 units ahead along its local -z.
/// One reference held by the creator.
class CCameraSceneNode : public scene::CCameraSceneNode
{
public:
    CCameraSceneNode(const CColladaDatabase& database, const SCamera* record);
    ~CCameraSceneNode() override;

    /// Aims at the target node's world position (or 100 units straight ahead), then recomputes
    /// view and frustum; the registration runs it too.
    void updateMatrices() override;
    /// The record's id.
    const char* getUID() const override;
    scene::E_SCENE_NODE_TYPE getType() const override { return ESNT_COLLADA_CAMERA; }
    const scene::ISceneNode* getTargetNode() const override { return m_targetNode.get(); }
    scene::ISceneNode* getTargetNode() override { return m_targetNode.get(); }

    /// Makes node (held; may be null) the node the camera follows.
    void setTargetNode(scene::ISceneNode* node) { m_targetNode = node; }
    /// The record's target text ("#" and a node id), or empty.
    const char* getTargetURL() const;

private:
    CColladaDatabase m_database;
    const SCamera* m_record;
    boost::intrusive_ptr<scene::ISceneNode> m_targetNode;
};

}  // namespace ferrix::collada
