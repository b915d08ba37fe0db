#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/types.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/video/SColorf.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::video
{

/// Kinds of lights.
enum E_LIGHT_TYPE
{
    ELT_POINT = 0,
    ELT_SPOT = 1,
    ELT_DIRECTIONAL = 2,
    ELT_AMBIENT = 3
};

/// A light, held through boost::intrusive_ptr: the count starts at 0 and releasing the last
/// reference destroys it. Its settings are public fields.
class CLight : public IReferenceCounted
{
public:
    CLight() : IReferenceCounted(0) {}

    /// A new light with the default settings.
    static boost::intrusive_ptr<CLight> allocate() { return new CLight(); }

    /// An E_LIGHT_TYPE.
    core::u16 Type = ELT_POINT;
    SColorf AmbientColor{0.0f, 0.0f, 0.0f, 1.0f};
    SColorf DiffuseColor{1.0f, 1.0f, 1.0f, 1.0f};
    SColorf SpecularColor{1.0f, 1.0f, 1.0f, 1.0f};
    /// Constant, linear and quadratic attenuation.
    core::vector3df Attenuation{1.0f, 0.0f, 0.0f};
    /// Unlimited by default.
    core::f32 Radius = 3.4028235e38f;
    /// Spot cutoff in degrees.
    core::f32 OuterCone = 45.0f;
    core::f32 InnerCone = 0.0f;
    /// Spot exponent.
    core::f32 Falloff = 2.0f;
    bool CastShadows = false;
};

}  // namespace ferrix::video
