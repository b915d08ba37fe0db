#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/core/aabbox3d.h"
#include "ferrix/core/types.h"
#include "ferrix/memory/mathPools.h"

#include <boost/pool/object_pool.hpp>

#include <queue>
#include <utility>
#include <vector>

namespace ferrix::core
{

/// Fixed-depth k-d tree of (id, box) elements placed by the centres of their boxes. Splits sit
/// at the midpoints of the tree's region and are never rebalanced; elements live only at the
/// storage depth. Answers the element farthest from the region's centre and the k elements
/// nearest to a given one. Main thread only.
class CKdTree
{
public:
    /// One stored element: an identifier and its box.
    using SElement = std::pair<u32, aabbox3df>;
    /// Elements in the engine allocator.
    using ElementArray = std::vector<SElement, SAllocator<SElement>>;

    /// One node. Children are null until an element is routed through them.
    struct SKdNode
    {
        ElementArray elements;
        f32 split = 0.0f;
        SKdNode* lower = nullptr;
        SKdNode* upper = nullptr;
        u8 axis = 0;
    };

    /// A squared distance to an element; ordered by distance so a priority queue keeps the
    /// farthest on top.
    struct SKdDistance
    {
        f32 distanceSq;
        const SElement* element;
        bool operator<(const SKdDistance& o) const { return distanceSq < o.distanceSq; }
    };
    using DistanceQueue = std::priority_queue<SKdDistance, std::vector<SKdDistance>>;

    /// A tree over region whose elements are stored depth levels below the root.
    CKdTree(const aabbox3df& region, u32 depth);
    CKdTree(const CKdTree&) = delete;
    CKdTree& operator=(const CKdTree&) = delete;

    /// Adds the element at the storage depth and counts it.
    void addElem(const SElement& element);
    /// Removes every stored element equal to element (same id and box); returns how many.
    u32 removeElem(const SElement& element);
    /// The stored element whose centre is farthest from the region's centre (first found on
    /// ties); null for an empty tree. The pointer is valid until the tree changes.
    const SElement* findFarthestElem() const;
    /// Appends up to k stored elements nearest to element, farthest of them first. The
    /// element itself is included when it is stored.
    void findKNearest(u32 k, const SElement& element, ElementArray& output) const;

    /// Number of elements added and not removed.
    u32 getElementCount() const { return m_elementCount; }
    u32 getDepth() const { return m_depth; }
    const aabbox3df& getRegion() const { return m_region; }
    const SKdNode& getRoot() const { return m_root; }

    /// Routes element down remaining levels below node, creating children on the way; region
    /// is the node's part of the tree's region. Does not count the element.
    void addElemInternal(const SElement& element, SKdNode& node, u32 remaining, aabbox3df region);
    /// Removes every equal element from the node its centre leads to; returns how many and
    /// lowers the element count by that.
    u32 removeElemInternal(const SElement& element, SKdNode& node);
    /// Depth-first search of the farthest element below node against a running maximum.
    void findFarthestElemInternal(const SElement*& result, f32& maximum, const SKdNode* node) const;
    /// Recursive k-nearest search below node; remaining counts free slots of the queue and
    /// worst is the largest queued distance.
    void findKNearestElemsInternal(u32& remaining, const SElement& element, DistanceQueue& queue,
                                   const SKdNode* node, f32& worst) const;

private:
    SKdNode m_root;
    boost::object_pool<SKdNode, memory::SFerrixPoolAllocator> m_nodePool;
    u32 m_depth;
    aabbox3df m_region;
    u32 m_elementCount = 0;
};

}  // namespace ferrix::core
