#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/vector3d.h"

#include <memory>

namespace ferrix::ps
{

class PSRandom;

/// An emission domain: a shape that draws random points from a system's generator and can be
/// placed by a world matrix. Types: 0 box, 1 sphere, 2 cylinder.
class PDomain
{
public:
    /// Whether point lies in the domain, bounds included.
    virtual bool within(const core::vector3df& point) const = 0;
    /// A random point of the domain, drawn from random.
    virtual core::vector3df generate(PSRandom& random) const = 0;
    /// Places the domain, built in its own space, by world.
    virtual void transform(const core::CMatrix4<core::f32>& world) = 0;
    /// The domain's measure as built (see each domain).
    virtual core::f32 size() const = 0;
    virtual core::s32 getType() const = 0;
    /// A new domain of the same class with the same fields (engine allocation); the caller owns
    /// it.
    virtual std::unique_ptr<PDomain> copy() const = 0;
    virtual ~PDomain() = default;
};

/// (0.5, 0.5, 0.5).
inline constexpr core::vector3df vHalf{0.5f, 0.5f, 0.5f};

}  // namespace ferrix::ps
