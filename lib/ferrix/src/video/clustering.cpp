#include "clustering.h"

#include "ferrix/core/CKdTree.h"

#include <bit>
#include <cstdio>

namespace ferrix::video
{

core::u32 hashCellText(const char* text)
{
    core::u32 h = 0;
    for (const char* c = text; *c != '\0'; ++c)
    {
        const core::s8 ch = static_cast<core::s8>(*c);
        h ^= h * 64u + h / 4u + 0x9E3779B9u + static_cast<core::u32>(static_cast<core::s32>(ch));
    }
    return h;
}

void spatialGridClustering(ClusterMap& clusters, const TriangleArray& triangles,
                           const core::vector3df& cellSize)
{
    char text[48];
    for (const STriangleRecord& t : triangles)
    {
        const core::vector3df centre = t.second.getCenter();
        const long cx = static_cast<long>(centre.x / cellSize.x);
        const long cy = static_cast<long>(centre.y / cellSize.y);
        const long cz = static_cast<long>(centre.z / cellSize.z);
        std::snprintf(text, sizeof(text), "%ld%ld%ld", cx, cy, cz);
        clusters[hashCellText(text)].push_back(t.first);
    }
}

void kdTreeClustering(ClusterMap& clusters, const TriangleArray& triangles,
                      core::u32 verticesPerCluster, const core::aabbox3df& box)
{
    if (verticesPerCluster == 0)
    {
        return;
    }
    const core::u32 quotient = 3 * static_cast<core::u32>(triangles.size()) / verticesPerCluster;
    const core::u32 depth = static_cast<core::u32>(std::bit_width(quotient));
    core::CKdTree tree(box, depth);
    for (const STriangleRecord& t : triangles)
    {
        tree.addElem(t);
    }
    const core::u32 neighbours = verticesPerCluster / 3;
    core::CKdTree::ElementArray nearest;
    for (core::u32 key = 0; tree.getElementCount() != 0; ++key)
    {
        const core::CKdTree::SElement* farthest = tree.findFarthestElem();
        if (farthest == nullptr)
        {
            break;
        }
        const core::CKdTree::SElement seed = *farthest;
        if (tree.removeElem(seed) == 0)
        {
            break;
        }
        IndexList& cluster = clusters[key];
        cluster.push_back(seed.first);
        nearest.clear();
        tree.findKNearest(neighbours, seed, nearest);
        for (const core::CKdTree::SElement& e : nearest)
        {
            cluster.push_back(e.first);
            (void)tree.removeElem(e);
        }
    }
}

}  // namespace ferrix::video
