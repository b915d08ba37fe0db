#include "ferrix/ps/PDBox.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/ps/PSRandom.h"

#include <algorithm>

namespace ferrix::ps
{

PDBox::PDBox(core::f32 width, core::f32 height, core::f32 depth)
    : minCorner(-0.5f * width, -0.5f * height, -0.5f * depth),
      maxCorner(0.5f * width, 0.5f * height, 0.5f * depth),
      extent(width, height, depth),
      measure(width + height + depth),
      dimensions(width, height, depth),
      edgeX(width, 0.0f, 0.0f),
      edgeY(0.0f, height, 0.0f),
      edgeZ(0.0f, 0.0f, depth)
{
}

PDBox::PDBox(const core::vector3df& a, const core::vector3df& b)
    : minCorner(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)),
      maxCorner(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)),
      extent(maxCorner - minCorner),
      measure(extent.x + extent.y + extent.z),
      dimensions(extent),
      edgeX(extent.x, 0.0f, 0.0f),
      edgeY(0.0f, extent.y, 0.0f),
      edgeZ(0.0f, 0.0f, extent.z)
{
}

bool PDBox::within(const core::vector3df& p) const
{
    return minCorner.x <= p.x && p.x <= maxCorner.x && minCorner.y <= p.y && p.y <= maxCorner.y &&
           minCorner.z <= p.z && p.z <= maxCorner.z;
}

core::vector3df PDBox::generate(PSRandom& random) const
{
    const core::f32 u1 = random.frand();
    const core::f32 u2 = random.frand();
    const core::f32 u3 = random.frand();
    return minCorner + edgeX * u1 + edgeY * u2 + edgeZ * u3;
}

void PDBox::transform(const core::CMatrix4<core::f32>& world)
{
    world.transformVect(minCorner, dimensions * -0.5f);
    world.transformVect(maxCorner, dimensions * 0.5f);
    edgeX = core::vector3df(dimensions.x, 0.0f, 0.0f);
    edgeY = core::vector3df(0.0f, dimensions.y, 0.0f);
    edgeZ = core::vector3df(0.0f, 0.0f, dimensions.z);
    world.rotateVect(edgeX);
    world.rotateVect(edgeY);
    world.rotateVect(edgeZ);
    extent = maxCorner - minCorner;
}

std::unique_ptr<PDomain> PDBox::copy() const
{
    return std::unique_ptr<PDomain>(new (memory::EMH_DEFAULT) PDBox(*this));
}

}  // namespace ferrix::ps
