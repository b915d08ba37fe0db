#include "ferrix/os/Randomizer.h"
#include "ferrix/scene/IParticleBoxEmitter.h"
#include "ferrix/scene/IParticleCylinderEmitter.h"
#include "ferrix/scene/IParticleMeshEmitter.h"
#include "ferrix/scene/IParticleRingEmitter.h"
#include "ferrix/scene/IParticleSphereEmitter.h"
#include "ferrix/scene/SParticle.h"
#include "io/CAttributes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using namespace ferrix;
using namespace ferrix::scene;
using core::vector3df;
using video::SColor;

const SColor RED(255, 255, 0, 0);
const SColor BLUE(128, 0, 0, 255);

boost::intrusive_ptr<IParticleBoxEmitter> makeBox(core::u32 minRate, core::u32 maxRate,
                                                  core::s32 maxAngle = 0)
{
    return createParticleBoxEmitter(core::aabbox3df(-1, 2, -3, 1, 4, 3), vector3df(0, 1, 0),
                                    minRate, maxRate, RED, BLUE, 2000, 4000, maxAngle);
}

TEST(CParticleEmitterBaseTest, AmountsFollowTheRateOnTheTimeGathered)
{
    struct SCase
    {
        const char* what;
        core::u32 firstMs;
        core::u32 secondMs;
        core::s32 first;
        core::s32 second;
    };
    // Rates 10 and 10: one particle per 100 ms.
    const SCase cases[] = {
        {"2.5 periods round to 3 and the rest is lost", 250, 99, 3, 0},
        {"exactly one period is not yet due", 100, 1, 0, 1},
        {"a long gap gives twice the maximum rate", 5000, 100, 20, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto box = makeBox(10, 10);
        SParticle* out = nullptr;
        EXPECT_EQ(box->emitt(1000, c.firstMs, out), c.first);
        EXPECT_EQ(out != nullptr, c.first != 0);
        EXPECT_EQ(box->emitt(2000, c.secondMs, out), c.second);
    }
    // The point emitter makes one at most, however long the gap, at the origin.
    const auto point =
        createParticlePointEmitter(vector3df(0, 1, 0), 10, 10, RED, RED, 100, 100, 0);
    SParticle* out = nullptr;
    ASSERT_EQ(point->emitt(7, 5000, out), 1);
    EXPECT_EQ(out->position, vector3df(0, 0, 0));
    EXPECT_EQ(point->emitt(8, 50, out), 0);
    // The mesh kind holds its settings but makes nothing.
    const auto mesh = createParticleMeshEmitter(nullptr, true, vector3df(0, 1, 0), 2.0f, 3, true,
                                                10, 10, RED, RED, 100, 100, 0);
    out = nullptr;
    EXPECT_EQ(mesh->emitt(1000, 5000, out), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(mesh->getMBNumber(), 3);
}

TEST(CParticleEmitterBaseTest, NewParticlesTakeDirectionLifeAndColourFromTheirRanges)
{
    os::Randomizer::Seed = 4711;
    const auto box = makeBox(100, 200);
    SParticle* out = nullptr;
    const core::s32 made = box->emitt(500, 1000, out);
    ASSERT_GT(made, 0);
    for (core::s32 i = 0; i < made; ++i)
    {
        const SParticle& p = out[i];
        EXPECT_EQ(p.vector, vector3df(0, 1, 0));
        EXPECT_EQ(p.startVector, p.vector);
        EXPECT_EQ(p.startTime, 500u);
        EXPECT_GE(p.endTime, 2500u);
        EXPECT_LE(p.endTime, 4499u);
        EXPECT_EQ(p.startColor, p.color);
        // Each channel lies between the two start colours.
        EXPECT_GE(p.color.getRed() + p.color.getBlue(), 254u);
        EXPECT_LE(p.color.getRed() + p.color.getBlue(), 255u);
        EXPECT_GE(p.color.getAlpha(), 128u);
        // Inside the box, maximum edges excluded.
        EXPECT_GE(p.position.x, -1.0f);
        EXPECT_LT(p.position.x, 1.0f);
        EXPECT_GE(p.position.y, 2.0f);
        EXPECT_LT(p.position.y, 4.0f);
        EXPECT_GE(p.position.z, -3.0f);
        EXPECT_LT(p.position.z, 3.0f);
    }

    // Equal lifetimes and colours draw nothing for them: with no angle and no shape the point
    // emitter takes a single draw, the colour's.
    const auto point =
        createParticlePointEmitter(vector3df(0, 1, 0), 10, 10, RED, RED, 700, 700, 0);
    os::Randomizer::Seed = 99;
    (void)os::Randomizer::rand();
    const core::s32 expectedSeed = os::Randomizer::Seed;
    os::Randomizer::Seed = 99;
    ASSERT_EQ(point->emitt(10, 200, out), 1);
    EXPECT_EQ(os::Randomizer::Seed, expectedSeed);
    EXPECT_EQ(out->endTime, 710u);
    EXPECT_EQ(out->color, RED);

    // A largest turn of one degree turns each plane by −1 or 0 degrees.
    const auto turned = makeBox(100, 100, 1);
    ASSERT_GT(turned->emitt(0, 1000, out), 0);
    EXPECT_NEAR(out->vector.getLength(), 1.0f, 1e-5f);
    EXPECT_GT(out->vector.y, std::cos(0.0175f * 3.0f));
}

TEST(CParticleEmitterBaseTest, ShapesPlaceParticlesOnTheirCircleBandAndBall)
{
    os::Randomizer::Seed = 1;
    SParticle* out = nullptr;
    const vector3df centre(10, 20, 30);
    const auto outline =
        createParticleCylinderEmitter(centre, 1.0f, vector3df(0, 0, 0), 1.0f, true,
                                      vector3df(0, 1, 0), 100, 100, RED, RED, 100, 100, 0);
    core::s32 made = outline->emitt(0, 1000, out);
    ASSERT_GT(made, 0);
    for (core::s32 i = 0; i < made; ++i)
    {
        EXPECT_FLOAT_EQ(out[i].position.y, centre.y);
        EXPECT_NEAR((out[i].position - centre).getLength(), 1.41421f, 1e-4f);
    }

    const auto ring = createParticleRingEmitter(centre, 2.0f, 1.0f, vector3df(0, 1, 0), 100, 100,
                                                RED, RED, 100, 100, 0);
    made = ring->emitt(0, 1000, out);
    ASSERT_GT(made, 0);
    for (core::s32 i = 0; i < made; ++i)
    {
        EXPECT_FLOAT_EQ(out[i].position.y, centre.y);
        const float distance = (out[i].position - centre).getLength() / 1.41421f;
        EXPECT_GE(distance, 1.5f - 1e-4f);
        EXPECT_LE(distance, 2.5f + 1e-4f);
    }

    const auto sphere = createParticleSphereEmitter(centre, 1.0f, vector3df(0, 1, 0), 100, 100, RED,
                                                    RED, 100, 100, 0);
    made = sphere->emitt(0, 1000, out);
    ASSERT_GT(made, 0);
    float farthest = 0.0f;
    for (core::s32 i = 0; i < made; ++i)
    {
        farthest = std::max(farthest, (out[i].position - centre).getLength());
    }
    EXPECT_LE(farthest, 1.7321f);
    EXPECT_GT(farthest, 1.0f);

    // A flat box emits on its minimum along the flat axis.
    const auto flat = createParticleBoxEmitter(core::aabbox3df(0, 5, 0, 1, 5, 1),
                                               vector3df(0, 1, 0), 10, 10, RED, RED, 100, 100, 0);
    ASSERT_EQ(flat->emitt(0, 120, out), 1);
    EXPECT_EQ(out->position.y, 5.0f);
}

TEST(CParticleEmitterBaseTest, BoxAttributesKeepTheHalfExtentAndReadingClampsTheRanges)
{
    const auto box = createParticleBoxEmitter(core::aabbox3df(0, 0, 0, 4, 2, 6), vector3df(0, 1, 0),
                                              5, 10, RED, BLUE, 100, 200, 7);
    const auto written = adopt(new io::CAttributes());
    written->addInt("Before", 1);
    box->serializeAttributes(written.get());
    EXPECT_EQ(written->getVector3d("Box"), vector3df(2, 1, 3));

    const auto read = makeBox(1, 1);
    EXPECT_EQ(read->deserializeAttributes(0, written.get()), 9);
    EXPECT_EQ(read->getBox(), core::aabbox3df(-2, -1, -3, 2, 1, 3));
    EXPECT_EQ(read->getMinStartColor(), RED);
    EXPECT_EQ(read->getMaxStartColor(), BLUE);
    EXPECT_EQ(read->getMaxAngleDegrees(), 7);

    struct SCase
    {
        core::s32 minRate, maxRate, minLife, maxLife;
        vector3df direction;
        core::u32 expectMinRate, expectMaxRate, expectMaxLife;
        vector3df expectDirection;
    };
    const SCase cases[] = {
        {0, 500, 10, 20, {1, 0, 0}, 1, 200, 20, {1, 0, 0}},
        {50, 20, 3000, 1000, {0, 0, 0}, 20, 20, 3000, {0, 0.01f, 0}},
    };
    for (const SCase& c : cases)
    {
        const auto attributes = adopt(new io::CAttributes());
        attributes->addVector3d("Box", vector3df(0, -1, 2));
        attributes->addVector3d("Direction", c.direction);
        attributes->addInt("MinParticlesPerSecond", c.minRate);
        attributes->addInt("MaxParticlesPerSecond", c.maxRate);
        attributes->addInt("MinLifeTime", c.minLife);
        attributes->addInt("MaxLifeTime", c.maxLife);
        attributes->addInt("MaxAngleDegrees", 0);
        const auto e = makeBox(1, 1);
        EXPECT_EQ(e->deserializeAttributes(0, attributes.get()), 6);
        EXPECT_EQ(e->getMinParticlesPerSecond(), c.expectMinRate);
        EXPECT_EQ(e->getMaxParticlesPerSecond(), c.expectMaxRate);
        EXPECT_EQ(e->getMaxLifeTime(), c.expectMaxLife);
        EXPECT_EQ(e->getDirection(), c.expectDirection);
        // Half extents that are not positive become 1.
        EXPECT_EQ(e->getBox(), core::aabbox3df(-1, -1, -2, 1, 1, 2));
    }
}

}  // namespace
