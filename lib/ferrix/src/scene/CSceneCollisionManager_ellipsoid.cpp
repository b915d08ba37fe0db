#include "ferrix/scene/ITriangleSelector.h"
#include "scene/CSceneCollisionManager.h"

#include <cmath>
#include <cstring>
#include <limits>

// Movement of an ellipsoid through triangles: the world is scaled by 1 / radius so that the
// ellipsoid becomes a unit sphere, the sphere is swept along the velocity against every
// triangle near the movement, and on a hit it stops short of the contact by the sliding value
// and continues along the plane tangent at the contact point, at most six steps per pass.

namespace ferrix::scene
{

namespace
{

/// The hit distance while no triangle is hit yet.
constexpr core::f32 NO_HIT_DISTANCE = std::numeric_limits<core::f32>::max();
constexpr core::s32 MAX_SLIDE_DEPTH = 5;
constexpr core::f32 PARALLEL_TOLERANCE = 1e-6f;

bool isSignBitSet(core::f32 value)
{
    core::u32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return (bits & 0x80000000u) != 0;
}

core::vector3df componentProduct(const core::vector3df& a, const core::vector3df& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

core::vector3df componentQuotient(const core::vector3df& a, const core::vector3df& b)
{
    return {a.x / b.x, a.y / b.y, a.z / b.z};
}

/// Whether q, a point of the triangle's plane, lies inside the triangle (barycentric signs).
bool isPointInTriangle(const core::vector3df& q, const core::triangle3df& t)
{
    const core::vector3df e1 = t.pointB - t.pointA;
    const core::vector3df e2 = t.pointC - t.pointA;
    const core::f32 a = e1.dotProduct(e1);
    const core::f32 b = e1.dotProduct(e2);
    const core::f32 c = e2.dotProduct(e2);
    const core::vector3df p = q - t.pointA;
    const core::f32 u = p.dotProduct(e1);
    const core::f32 w = p.dotProduct(e2);
    const core::f32 x = u * c - w * b;
    const core::f32 y = w * a - u * b;
    const core::f32 z = x + y - (a * c - b * b);
    return isSignBitSet(z) && !isSignBitSet(x) && !isSignBitSet(y);
}

/// The lowest root of alpha·r² + beta·r + gamma in (0, limit); false when there is none.
bool getLowestRoot(core::f32 alpha, core::f32 beta, core::f32 gamma, core::f32 limit,
                   core::f32& root)
{
    const core::f32 discriminant = beta * beta - 4.0f * alpha * gamma;
    if (discriminant < 0.0f)
    {
        return false;
    }
    const core::f32 s = std::sqrt(discriminant);
    core::f32 r1 = (-beta - s) / (2.0f * alpha);
    core::f32 r2 = (-beta + s) / (2.0f * alpha);
    if (r1 > r2)
    {
        std::swap(r1, r2);
    }
    if (r1 > 0.0f && r1 < limit)
    {
        root = r1;
        return true;
    }
    if (r2 > 0.0f && r2 < limit)
    {
        root = r2;
        return true;
    }
    return false;
}

}  // namespace

core::vector3df CSceneCollisionManager::getCollisionResultPosition(
    ITriangleSelector* selector, const core::vector3df& ellipsoidPosition,
    const core::vector3df& ellipsoidRadius, const core::vector3df& ellipsoidVelocity,
    core::triangle3df& outTriangle, bool& outFalling, core::f32 slidingValue,
    const core::vector3df& gravity)
{
    return collideEllipsoidWithWorld(selector, ellipsoidPosition, ellipsoidRadius,
                                     ellipsoidVelocity, slidingValue, gravity, outTriangle,
                                     outFalling);
}

core::vector3df CSceneCollisionManager::collideEllipsoidWithWorld(
    ITriangleSelector* selector, const core::vector3df& position, const core::vector3df& radius,
    const core::vector3df& velocity, core::f32 slidingValue, const core::vector3df& gravity,
    core::triangle3df& outTriangle, bool& outFalling)
{
    if (selector == nullptr || radius.x == 0.0f || radius.y == 0.0f || radius.z == 0.0f)
    {
        return position;
    }
    SCollisionData d;
    d.worldPosition = position;
    d.worldVelocity = velocity;
    d.radius = radius;
    d.hitDistance = NO_HIT_DISTANCE;
    d.selector = selector;
    d.closeDistance = slidingValue;
    core::vector3df final = collideWithWorld(0, d, componentQuotient(position, radius),
                                             componentQuotient(velocity, radius));
    outFalling = false;
    if (gravity != core::vector3df(0.0f, 0.0f, 0.0f))
    {
        d.worldPosition = componentProduct(final, radius);
        d.worldVelocity = gravity;
        d.hitCount = 0;
        final = collideWithWorld(0, d, final, componentQuotient(gravity, radius));
        outFalling = d.hitCount == 0;
    }
    if (d.hitCount != 0)
    {
        outTriangle.set(componentProduct(d.hitTriangle.pointA, radius),
                        componentProduct(d.hitTriangle.pointB, radius),
                        componentProduct(d.hitTriangle.pointC, radius));
    }
    return componentProduct(final, radius);
}

core::vector3df CSceneCollisionManager::collideWithWorld(core::s32 depth, SCollisionData& d,
                                                         const core::vector3df& position,
                                                         const core::vector3df& velocity)
{
    if (depth > MAX_SLIDE_DEPTH)
    {
        return position;
    }
    d.velocity = velocity;
    d.velocityDirection = velocity;
    d.velocityDirection.normalize();
    d.startPoint = position;
    d.hit = false;
    d.hitDistance = NO_HIT_DISTANCE;

    core::aabbox3df box(d.worldPosition);
    box.addInternalPoint(d.worldPosition + d.worldVelocity);
    box.minEdge -= d.radius;
    box.maxEdge += d.radius;

    const core::s32 total = d.selector->getTriangleCount();
    Triangles.resize(static_cast<std::size_t>(total));
    const core::f32 scaleElements[16] = {1.0f / d.radius.x,
                                         0.0f,
                                         0.0f,
                                         0.0f,
                                         0.0f,
                                         1.0f / d.radius.y,
                                         0.0f,
                                         0.0f,
                                         0.0f,
                                         0.0f,
                                         1.0f / d.radius.z,
                                         0.0f,
                                         0.0f,
                                         0.0f,
                                         0.0f,
                                         1.0f};
    core::matrix4 scale(core::matrix4::EM4CONST_NOTHING);
    scale.setM(scaleElements);
    core::s32 count = 0;
    d.selector->getTriangles(Triangles.data(), total, count, box, &scale);
    for (core::s32 i = 0; i < count; ++i)
    {
        testTriangleIntersection(d, Triangles[static_cast<std::size_t>(i)]);
    }
    if (!d.hit)
    {
        return position + velocity;
    }

    const core::vector3df destination = position + velocity;
    core::vector3df newPosition = position;
    if (d.hitDistance >= d.closeDistance)
    {
        core::vector3df v = velocity;
        v.setLength(d.hitDistance - d.closeDistance);
        newPosition = d.startPoint + v;
        v.normalize();
        d.hitPoint -= v * d.closeDistance;
    }
    core::vector3df slideNormal = newPosition - d.hitPoint;
    slideNormal.normalize();
    const core::vector3df newDestination =
        destination -
        slideNormal * (slideNormal.dotProduct(destination) - slideNormal.dotProduct(d.hitPoint));
    const core::vector3df newVelocity = newDestination - d.hitPoint;
    if (newVelocity.getLength() < d.closeDistance)
    {
        return newPosition;
    }
    return collideWithWorld(depth + 1, d, newPosition, newVelocity);
}

void CSceneCollisionManager::testTriangleIntersection(SCollisionData& d,
                                                      const core::triangle3df& triangle)
{
    core::vector3df n = triangle.getNormal();
    n.normalize();
    if (n.dotProduct(d.velocityDirection) > 0.0f)
    {
        return;
    }
    const core::f32 dist = n.dotProduct(d.startPoint) - n.dotProduct(triangle.pointA);
    const core::f32 nv = n.dotProduct(d.velocity);
    bool embedded = false;
    core::f32 t0;
    core::f32 t1;
    if (std::fabs(nv) <= PARALLEL_TOLERANCE)
    {
        if (std::fabs(dist) >= 1.0f)
        {
            return;
        }
        embedded = true;
        t0 = 0.0f;
        t1 = 1.0f;
    }
    else
    {
        t0 = (-1.0f - dist) / nv;
        t1 = (1.0f - dist) / nv;
        if (t1 < t0)
        {
            std::swap(t0, t1);
        }
        if (t0 > 1.0f || t1 < 0.0f)
        {
            return;
        }
        t0 = t0 < 0.0f ? 0.0f : (t0 > 1.0f ? 1.0f : t0);
        t1 = t1 < 0.0f ? 0.0f : (t1 > 1.0f ? 1.0f : t1);
    }

    bool found = false;
    core::f32 t = 1.0f;
    core::vector3df point;
    if (!embedded)
    {
        const core::vector3df q = d.startPoint - n + d.velocity * t0;
        if (isPointInTriangle(q, triangle))
        {
            found = true;
            t = t0;
            point = q;
        }
    }
    if (!found)
    {
        const core::f32 velocitySQ = d.velocity.getLengthSQ();
        for (const core::vector3df* corner : {&triangle.pointA, &triangle.pointB, &triangle.pointC})
        {
            core::f32 root;
            if (getLowestRoot(velocitySQ, 2.0f * d.velocity.dotProduct(d.startPoint - *corner),
                              corner->getDistanceFromSQ(d.startPoint) - 1.0f, t, root))
            {
                t = root;
                found = true;
                point = *corner;
                break;
            }
        }
        const core::vector3df* edges[3][2] = {{&triangle.pointA, &triangle.pointB},
                                              {&triangle.pointB, &triangle.pointC},
                                              {&triangle.pointC, &triangle.pointA}};
        for (const auto& edgeEnds : edges)
        {
            const core::vector3df edge = *edgeEnds[1] - *edgeEnds[0];
            const core::vector3df toBase = *edgeEnds[0] - d.startPoint;
            const core::f32 el = edge.dotProduct(edge);
            const core::f32 ev = edge.dotProduct(d.velocity);
            const core::f32 eb = edge.dotProduct(toBase);
            core::f32 root;
            if (!getLowestRoot(el * -velocitySQ + ev * ev,
                               el * (2.0f * d.velocity.dotProduct(toBase)) - 2.0f * ev * eb,
                               el * (1.0f - toBase.dotProduct(toBase)) + eb * eb, t, root))
            {
                continue;
            }
            const core::f32 f = (ev * root - eb) / el;
            if (f >= 0.0f && f <= 1.0f)
            {
                t = root;
                found = true;
                point = *edgeEnds[0] + edge * f;
            }
        }
    }
    if (!found)
    {
        return;
    }
    const core::f32 distance = t * d.velocity.getLength();
    if (!d.hit || distance < d.hitDistance)
    {
        d.hitDistance = distance;
        d.hitPoint = point;
        d.hit = true;
        d.hitTriangle = triangle;
        ++d.hitCount;
    }
}

}  // namespace ferrix::scene
