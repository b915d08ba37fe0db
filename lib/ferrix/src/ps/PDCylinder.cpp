#include "ferrix/ps/PDCylinder.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/ps/PSRandom.h"

#include <cmath>

namespace ferrix::ps
{

namespace
{

constexpr core::f64 PI_DOUBLE = 3.141592653589793;
constexpr core::f32 PI_FLOAT = 3.1415927f;

}  // namespace

PDCylinder::PDCylinder(core::f32 height, core::f32 radius)
    : outerRadius(radius),
      innerRadius(0.0f),
      outerRadiusSq(radius * radius),
      innerRadiusSq(0.0f),
      thickness(radius),
      cylinderHeight(height)
{
    buildAxes();
    measure = static_cast<core::f32>(static_cast<core::f64>(radius * radius) * PI_DOUBLE) *
              std::sqrt(axis.dotProduct(axis));
}

void PDCylinder::buildAxes()
{
    basePoint = core::vector3df(0.0f, -0.5f * cylinderHeight, 0.0f);
    axis = core::vector3df(0.0f, cylinderHeight, 0.0f);
    const core::f32 lengthSq = axis.dotProduct(axis);
    invAxisLengthSq = lengthSq != 0.0f ? 1.0f / lengthSq : 0.0f;
    const core::vector3df n = axis * std::sqrt(invAxisLengthSq);
    const core::vector3df e = std::fabs(n.x) > 0.999f ? core::vector3df(0.0f, 1.0f, 0.0f)
                                                      : core::vector3df(1.0f, 0.0f, 0.0f);
    radialU = e - n * n.dotProduct(e);
    radialU.normalize();
    // radialU x n (crossProduct gives its argument crossed with this vector).
    radialV = n.crossProduct(radialU);
}

bool PDCylinder::within(const core::vector3df& p) const
{
    const core::vector3df d = p - basePoint;
    const core::f32 t = d.dotProduct(axis) * invAxisLengthSq;
    if (t < 0.0f || t > 1.0f)
    {
        return false;
    }
    const core::f32 r = (d - axis * t).getLengthSQ();
    return innerRadiusSq <= r && r <= outerRadiusSq;
}

core::vector3df PDCylinder::generate(PSRandom& random) const
{
    const core::f32 t = random.frand();
    const core::f32 angle = (random.frand() * 2.0f) * PI_FLOAT;
    const core::f32 radius = innerRadius + random.frand() * thickness;
    return basePoint + axis * t + radialU * (radius * std::cos(angle)) +
           radialV * (radius * std::sin(angle));
}

void PDCylinder::transform(const core::CMatrix4<core::f32>& world)
{
    buildAxes();
    world.transformVect(basePoint);
    world.rotateVect(axis);
    world.rotateVect(radialU);
    world.rotateVect(radialV);
}

std::unique_ptr<PDomain> PDCylinder::copy() const
{
    return std::unique_ptr<PDomain>(new (memory::EMH_DEFAULT) PDCylinder(*this));
}

}  // namespace ferrix::ps
