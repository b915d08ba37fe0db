#pragma once

#include "ferrix/collada/CSceneNode.h"

namespace ferrix::collada
{

struct SBillboard;

/// A scene-file node that turns toward the active camera at every world-matrix update, fully
/// or about one axis, as its record's billboard settings say. Without an active camera or
/// settings it is a plain node. One reference held by the creator; main thread only.
class CBillboardSceneNode : public CSceneNode
{
public:
    /// A billboard of record (its settings are read from the record's file).
    CBillboardSceneNode(const CColladaDatabase& database, const SNode* record);

    /// The parent's world matrix with the turn toward the camera before the local transform;
    /// recursive updates the subtree too.
    void updateAbsolutePosition(bool recursive) override;
    /// The children's box widened to the radius the turn can sweep.
    void computeBoundingBox() override;
    /// The local box in the parent's world space (the turn is already in the box).
    const core::aabbox3df& getTransformedBoundingBox() const override;

private:
    /// The turn in the parent's space, or false when there is nothing to face.
    bool facingRotation(core::matrix4& rotation, const core::matrix4& parentTurn,
                        const core::vector3df& parentPosition) const;

    const SBillboard* m_settings;
    mutable core::aabbox3df m_worldBox;
};

}  // namespace ferrix::collada
