#include "ferrix/ps/PEmitterModel.h"

#include "ps/particleSystemTesting.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ferrix;
using ferrix::ps::PBillboardSystem;
using testing_support::set;
using testing_support::step;

namespace
{

/// Bounds of the points a domain may give.
struct SBounds
{
    core::vector3df min;
    core::vector3df max;
    /// For round domains: the largest distance from centre, in the xz plane when planar.
    core::vector3df centre;
    float radius;
    bool planar;
};

bool inside(const core::vector3df& p, const SBounds& b)
{
    constexpr float E = 1e-4f;
    const bool box = b.min.x - E <= p.x && p.x <= b.max.x + E && b.min.y - E <= p.y &&
                     p.y <= b.max.y + E && b.min.z - E <= p.z && p.z <= b.max.z + E;
    core::vector3df d = p - b.centre;
    if (b.planar)
    {
        d.y = 0.0f;
    }
    return box && (b.radius < 0.0f || d.getLength() <= b.radius + E);
}

}  // namespace

TEST(PEmitterModel, PointsStayInsideTheirDomainAlsoWhenTheWorldMoves)
{
    struct Case
    {
        const char* name;
        core::s32 type;
        float width, height, radius;
        core::vector3df translation;
        SBounds bounds;
    };
    const core::vector3df none(0, 0, 0);
    const Case cases[] = {
        {"box", 0, 2, 4, 6, none, {{-1, -2, -3}, {1, 2, 3}, none, -1, false}},
        {"moved box", 0, 2, 4, 6, {10, 0, 0}, {{9, -2, -3}, {11, 2, 3}, none, -1, false}},
        {"sphere", 1, 0, 0, 2, none, {{-2, -2, -2}, {2, 2, 2}, none, 2, false}},
        {"moved sphere", 1, 0, 0, 2, {0, 5, 0}, {{-2, 3, -2}, {2, 7, 2}, {0, 5, 0}, 2, false}},
        {"point sphere", 1, 0, 0, 0, {1, 2, 3}, {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, 0, false}},
        {"cylinder", 2, 0, 4, 1, none, {{-1, -2, -1}, {1, 2, 1}, none, 1, true}},
        {"moved cylinder", 2, 0, 4, 1, {3, 1, -2}, {{2, -1, -3}, {4, 3, -1}, {3, 1, -2}, 1, true}},
        {"unknown type", 7, 2, 4, 6, {10, 0, 0}, {{9, -2, -3}, {11, 2, 3}, none, -1, false}},
    };
    for (const Case& c : cases)
    {
        PBillboardSystem system;
        set(system, "BirthRate", 1000.0f);
        set(system, "MaxParticles", 0);
        set(system, "Life", 10.0f);
        set(system, "EmitterType", c.type);
        set(system, "Width", c.width);
        set(system, "Height", c.height);
        set(system, "RadiusLength", c.radius);
        core::CMatrix4<float> world;
        world.setTranslation(c.translation);
        system.worldMatrix = &world;
        system.init();
        step(system, 1.0f);
        ASSERT_EQ(system.particles.size(), 1000u) << c.name;
        core::vector3df low = system.particles[0].position;
        core::vector3df high = low;
        for (const ps::SParticle& p : system.particles)
        {
            ASSERT_TRUE(inside(p.position, c.bounds))
                << c.name << " at " << p.position.x << ", " << p.position.y << ", " << p.position.z;
            ASSERT_TRUE(system.domain->within(p.position)) << c.name;
            low = core::vector3df(std::min(low.x, p.position.x), std::min(low.y, p.position.y),
                                  std::min(low.z, p.position.z));
            high = core::vector3df(std::max(high.x, p.position.x), std::max(high.y, p.position.y),
                                   std::max(high.z, p.position.z));
        }
        // The points fill the domain rather than a corner of it.
        const core::vector3df span = c.bounds.max - c.bounds.min;
        EXPECT_GE(high.x - low.x, 0.8f * span.x) << c.name;
        EXPECT_GE(high.y - low.y, 0.8f * span.y) << c.name;
        EXPECT_GE(high.z - low.z, 0.8f * span.z) << c.name;
        EXPECT_EQ(system.domain->getType(), c.type == 7 ? 0 : c.type) << c.name;
    }
}

TEST(PEmitterModel, LocalSpaceKeepsTheDomainAtTheEmitter)
{
    PBillboardSystem system;
    set(system, "BirthRate", 100.0f);
    set(system, "MaxParticles", 0);
    set(system, "Life", 10.0f);
    core::CMatrix4<float> world;
    world.setTranslation({50, 0, 0});
    system.worldMatrix = &world;
    system.localSpace = true;
    system.init();
    step(system, 1.0f);
    for (const ps::SParticle& p : system.particles)
    {
        ASSERT_LE(std::fabs(p.position.x), 1.0f);
    }
}

TEST(PEmitterModel, TheDomainIsPlacedEvenWhenNothingIsBorn)
{
    PBillboardSystem system;
    set(system, "BirthRate", 0.0f);
    core::CMatrix4<float> world;
    world.setTranslation({0, 0, 8});
    system.worldMatrix = &world;
    system.init();
    step(system, 1.0f);
    EXPECT_TRUE(system.domain->within({0, 0, 8}));
    EXPECT_FALSE(system.domain->within({0, 0, 0}));
}
