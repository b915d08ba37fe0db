#pragma once

#include "scene/CTriangleSelector.h"

#include <memory>

namespace ferrix::scene
{

/// Triangle selector that also distributes a copy of its triangles over an octree; box and
/// line queries walk the tree and skip subtrees whose bounds miss the query.
class COctTreeTriangleSelector : public CTriangleSelector
{
public:
    /// One octree node: the triangles that fit in no child, the children in octant order
    /// (null where empty) and the box around every triangle the node held before splitting.
    struct SOctTreeNode
    {
        TriangleArray Triangles;
        std::unique_ptr<SOctTreeNode> Children[8];
        core::aabbox3df Bounds{-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    };

    /// Builds the flat selector, then the octree; see createOctTreeTriangleSelector.
    COctTreeTriangleSelector(const boost::intrusive_ptr<const IMesh>& mesh, const ISceneNode* node,
                             core::s32 minimalPolygonsPerNode, bool bakeTransform);

protected:
    /// Walks the octree instead of the flat array.
    void writeCandidates(bool line) const override;

private:
    void constructOctTree(SOctTreeNode& node);
    /// Pre-order walk; false once the output is full.
    bool walk(const SOctTreeNode& node, bool line) const;

    std::unique_ptr<SOctTreeNode> OctTreeRoot;
    core::s32 NodeCount = 0;
    core::s32 MinimalPolygonsPerNode;
};

}  // namespace ferrix::scene
