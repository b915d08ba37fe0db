#pragma once

#include "ferrix/core/types.h"

namespace ferrix::scene
{

/// Packs four characters into a node type code, the first in the lowest byte.
constexpr core::u32 makeSceneNodeTypeCode(char c0, char c1, char c2, char c3)
{
    return static_cast<core::u32>(static_cast<unsigned char>(c0)) |
           (static_cast<core::u32>(static_cast<unsigned char>(c1)) << 8) |
           (static_cast<core::u32>(static_cast<unsigned char>(c2)) << 16) |
           (static_cast<core::u32>(static_cast<unsigned char>(c3)) << 24);
}

/// Node type codes of the engine's own nodes; nodes of other subsystems use further codes of
/// the same form, so any 32-bit value is a valid type.
enum E_SCENE_NODE_TYPE : core::u32
{
    ESNT_UNKNOWN = makeSceneNodeTypeCode('u', 'n', 'k', 'n'),
    ESNT_EMPTY = makeSceneNodeTypeCode('e', 'm', 't', 'y'),
    ESNT_CAMERA = makeSceneNodeTypeCode('c', 'a', 'm', '_'),
    ESNT_LIGHT = makeSceneNodeTypeCode('l', 'g', 'h', 't'),
    ESNT_MESH = makeSceneNodeTypeCode('m', 'e', 's', 'h'),
    ESNT_BILLBOARD = makeSceneNodeTypeCode('b', 'i', 'l', 'l'),
    ESNT_BATCH = makeSceneNodeTypeCode('b', 'a', 's', 'n'),
    ESNT_SCENE_MANAGER = makeSceneNodeTypeCode('s', 'm', 'g', 'r'),
    /// Wildcard of the type searches: matches every node.
    ESNT_ANY = makeSceneNodeTypeCode('a', 'n', 'y', '_')
};

}  // namespace ferrix::scene
