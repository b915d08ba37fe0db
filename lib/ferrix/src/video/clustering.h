#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/core/aabbox3d.h"
#include "ferrix/core/types.h"
#include "ferrix/core/vector3d.h"

#include <map>
#include <utility>
#include <vector>

// Spatial clustering of a draw's triangles for the batching driver: each triangle is given as
// (number, box) and each cluster is the list of triangle numbers it holds.

namespace ferrix::video
{

using STriangleRecord = std::pair<core::u32, core::aabbox3df>;
using TriangleArray = std::vector<STriangleRecord, core::SAllocator<STriangleRecord>>;
using IndexList = std::vector<core::u32, core::SAllocator<core::u32>>;
using ClusterMap = std::map<core::u32, IndexList, std::less<core::u32>,
                            core::SAllocator<std::pair<const core::u32, IndexList>>>;

/// Clusters by grid cell of each box centre (cell numbers truncated toward zero); the key is
/// the hash of the three cell numbers written in decimal one after the other.
void spatialGridClustering(ClusterMap& clusters, const TriangleArray& triangles,
                           const core::vector3df& cellSize);
/// Clusters of up to verticesPerCluster / 3 + 1 triangles, seeded from the triangle farthest
/// from box's centre inwards, keys 0, 1, 2, …
void kdTreeClustering(ClusterMap& clusters, const TriangleArray& triangles,
                      core::u32 verticesPerCluster, const core::aabbox3df& box);
/// The key of a cell text (hash of its characters as signed bytes).
core::u32 hashCellText(const char* text);

}  // namespace ferrix::video
