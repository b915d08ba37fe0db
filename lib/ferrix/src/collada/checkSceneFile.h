#pragma once

#include "ferrix/collada/SCollada.h"

namespace ferrix::res
{
class File;
}

namespace ferrix::collada
{

/// The deepest node hierarchy construction walks; deeper files are refused.
constexpr core::u32 MAX_NODE_DEPTH = 256;
/// The most additional slots a modular skin instance may ask for.
constexpr core::u32 MAX_ADDITIONAL_SLOTS = 256;

/// True when every library of root lies inside file, and with them every list nested in an
/// effect (techniques, passes, binds, parameters) or a material (set parameters); otherwise logs
/// the first list whose count runs past its block, naming the file, and returns false.
[[nodiscard]] bool checkLibraries(const res::File& file, const SCollada& root);

/// True when the node trees under nodes can be walked: every child and instance list, every
/// geometry, controller or emitter instance's material list with its vertex bindings, every
/// emitter's force list, and every modular skin's category and module lists lie inside file (and
/// its additional slots stay few), no node is its own ancestor, no tree is deeper than
/// MAX_NODE_DEPTH and the walk visits no more nodes than the file has room for. Otherwise logs the
/// defect, naming the file, and returns false.
[[nodiscard]] bool checkNodeTree(const res::File& file, const vector<SNode>& nodes);

}  // namespace ferrix::collada
