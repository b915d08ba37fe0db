#pragma once

#include "ferrix/core/types.h"

namespace ferrix::scene
{

/// The pass a node registers for with CSceneManager::registerNodeForRendering; each pass fills
/// one render list, drawn in the order camera, light, sky box, solid, shadow, post-shadow,
/// transparent. RENDER_PASS_NONE is the current pass whenever no list is being drawn.
enum E_SCENE_NODE_RENDER_PASS : core::u32
{
    /// The active camera only; registration order.
    RENDER_PASS_CAMERA = 0,
    /// Lights; nearest first, cut to the driver's dynamic-light count.
    RENDER_PASS_LIGHT = 1,
    /// Registration order.
    RENDER_PASS_SKY_BOX = 2,
    /// The transparent list when the material's first pass blends, else the solid list.
    RENDER_PASS_AUTOMATIC = 3,
    /// Layer, then material, then vertex count.
    RENDER_PASS_SOLID = 4,
    /// Render data ascending, drawn with colour writes off, then one shadow quad.
    RENDER_PASS_SHADOW = 5,
    /// Render data ascending.
    RENDER_PASS_POST_SHADOW = 6,
    /// Drawn into each shadow-receiver target; registration order.
    RENDER_PASS_SHADOW_CASTER = 7,
    /// Layer, then farthest first, then material; the solid list while compiling.
    RENDER_PASS_TRANSPARENT = 8,
    RENDER_PASS_NONE = 9
};

}  // namespace ferrix::scene
