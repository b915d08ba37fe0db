#include "ferrix/ps/PDSphere.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/ps/PSRandom.h"

#include <algorithm>
#include <cmath>

namespace ferrix::ps
{

namespace
{

constexpr core::f64 FOUR_PI = 12.566370614359172;
constexpr core::f64 FOUR_THIRDS_PI = 4.1887903296220665;

core::f32 ballVolume(core::f32 r)
{
    return static_cast<core::f32>(static_cast<core::f64>(r * r) * FOUR_THIRDS_PI *
                                  static_cast<core::f64>(r));
}

}  // namespace

PDSphere::PDSphere(const core::vector3df& centre, core::f32 radiusA, core::f32 radiusB)
    : center(centre),
      outerRadius(std::max(radiusA, radiusB)),
      innerRadius(std::min(radiusA, radiusB)),
      outerRadiusSq(outerRadius * outerRadius),
      innerRadiusSq(innerRadius * innerRadius),
      thickness(outerRadius - innerRadius),
      measure(radiusA == radiusB
                  ? static_cast<core::f32>(FOUR_PI * static_cast<core::f64>(outerRadiusSq))
                  : ballVolume(outerRadius) - ballVolume(innerRadius)),
      thinShell(radiusA == radiusB)
{
}

bool PDSphere::within(const core::vector3df& p) const
{
    const core::f32 d = p.getDistanceFromSQ(center);
    return innerRadiusSq <= d && d <= outerRadiusSq;
}

core::vector3df PDSphere::generate(PSRandom& random) const
{
    core::vector3df v;
    core::f32 lengthSq = 0.0f;
    do
    {
        const core::f32 u1 = random.frand();
        const core::f32 u2 = random.frand();
        const core::f32 u3 = random.frand();
        v = core::vector3df(u1, u2, u3) - vHalf;
        lengthSq = v.dotProduct(v);
    } while (lengthSq > 0.25f);
    if (lengthSq != 0.0f)
    {
        v *= 1.0f / std::sqrt(lengthSq);
    }
    const core::f32 r = thinShell ? outerRadius : innerRadius + random.frand() * thickness;
    return center + v * r;
}

void PDSphere::transform(const core::CMatrix4<core::f32>& world)
{
    center = world.getTranslation();
}

std::unique_ptr<PDomain> PDSphere::copy() const
{
    return std::unique_ptr<PDomain>(new (memory::EMH_DEFAULT) PDSphere(*this));
}

}  // namespace ferrix::ps
