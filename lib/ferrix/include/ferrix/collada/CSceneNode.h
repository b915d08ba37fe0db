#pragma once

#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/scene/CEmptySceneNode.h"
#include "ferrix/scene/ESceneNodeTypes.h"

namespace ferrix::collada
{

struct SNode;

/// Node types of the scene-file nodes ('d', 'a', 'e', 'n' plain and billboard nodes; 'd', 'a',
/// 'e', 's' and 'd', 'a', 'e', 'M' skinned meshes).
constexpr scene::E_SCENE_NODE_TYPE ESNT_COLLADA_NODE =
    static_cast<scene::E_SCENE_NODE_TYPE>(scene::makeSceneNodeTypeCode('d', 'a', 'e', 'n'));
constexpr scene::E_SCENE_NODE_TYPE ESNT_COLLADA_SKINNED_MESH =
    static_cast<scene::E_SCENE_NODE_TYPE>(scene::makeSceneNodeTypeCode('d', 'a', 'e', 's'));
constexpr scene::E_SCENE_NODE_TYPE ESNT_COLLADA_MODULAR_SKINNED_MESH =
    static_cast<scene::E_SCENE_NODE_TYPE>(scene::makeSceneNodeTypeCode('d', 'a', 'e', 'M'));

/// The plain, non-drawing node of a node record: it keeps the record (id, scope id, user
/// properties, the file's transform) and the database that keeps the file loaded, and boxes
/// the meshes below it. One reference held by the creator.
class CSceneNode : public scene::CEmptySceneNode
{
public:
    /// A node of record (may be null), taking its name and transform.
    CSceneNode(const CColladaDatabase& database, const SNode* record);

    /// The record's id; empty without a record.
    const char* getUID() const override;
    /// The record's scope id; empty without a record.
    const char* getScopeID() const override;
    /// The record's extra data, or null.
    const void* getUserProperty() const override;
    /// The extra data's user-property text, or null.
    const char* getUserPropertyStr() const override;
    scene::E_SCENE_NODE_TYPE getType() const override { return ESNT_COLLADA_NODE; }
    /// Back to the record's transform (kept without a record); recursive reaches the children.
    void resetTransform(bool recursive) override;

    /// Recomputes the local box from the mesh and scene-file nodes below; kept without any.
    virtual void computeBoundingBox();
    /// The world box of the meshes below in box; false (box untouched) when there is none.
    bool computeBoundingBox(core::aabbox3df& box) const;

    const CColladaDatabase& getDatabase() const { return m_database; }
    /// The node record, or null.
    const SNode* getRecord() const { return m_record; }

private:
    void applyRecordTransform();

    CColladaDatabase m_database;
    const SNode* m_record;
};

/// True for the mesh node types whose boxes scene-file nodes collect.
bool isMeshLikeNodeType(scene::E_SCENE_NODE_TYPE type);

}  // namespace ferrix::collada
