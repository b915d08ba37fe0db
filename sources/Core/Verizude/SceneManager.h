#pragma once

#include "ferrix/core/vector3d.h"

#include <boost/intrusive_ptr.hpp>

#include <string>

namespace ferrix::scene
{
class ISceneNode;
}
namespace ferrix::video
{
class CMaterial;
}

/// The game's side of the scene: finding the materials of a model by name and setting the
/// colour effects of the game's own materials. Main thread only.
class SceneManager
{
public:
    /// The first material of the mesh nodes under start (start included; mesh, then skinned,
    /// then modular skinned nodes, each depth first) whose name begins with name (prefix) or
    /// equals it; null when start is null or nothing matches.
    static boost::intrusive_ptr<ferrix::video::CMaterial> GetMaterial(
        ferrix::scene::ISceneNode* start, const std::string& name, bool prefix);
    /// The same; null for a null name.
    static boost::intrusive_ptr<ferrix::video::CMaterial> GetMaterial(
        ferrix::scene::ISceneNode* start, const char* name, bool prefix);
    /// Sets "Object_Color", "Object_Saturation" and "Object_Alpha" of a colour-effect material
    /// (renderer "HV_Diffuse", "HV_ColorEffects" or "HV_Xray"; material named "HV_...",
    /// "CE_..." or "XR_..."); a value of -0.5 or less (colour: its x) leaves its parameter as
    /// it is. Other materials and parameters the renderer lacks are left alone.
    static void SetMaterialEffects(ferrix::video::CMaterial* material,
                                   const ferrix::core::vector3d<float>& colour, float saturation,
                                   float alpha);
};
