#include "ferrix/os/Randomizer.h"
#include "ferrix/scene/IParticleAttractionAffector.h"
#include "ferrix/scene/IParticleFadeOutAffector.h"
#include "ferrix/scene/IParticleGravityAffector.h"
#include "ferrix/scene/IParticleRotationAffector.h"
#include "ferrix/scene/IParticleSizeAffector.h"
#include "ferrix/scene/IParticleSpinAffector.h"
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

constexpr float EPS = 1e-4f;

void expectNear(const vector3df& a, const vector3df& b)
{
    EXPECT_NEAR(a.x, b.x, EPS);
    EXPECT_NEAR(a.y, b.y, EPS);
    EXPECT_NEAR(a.z, b.z, EPS);
}

SParticle particleAt(const vector3df& position, core::u32 startTime = 0, core::u32 endTime = 0)
{
    SParticle p{};
    p.position = position;
    p.startTime = startTime;
    p.endTime = endTime;
    return p;
}

TEST(CParticleAffectorsTest, AttractionTakesItsOwnTimeFromTheSecondCallOnAndOnlyOnItsAxes)
{
    const auto attract =
        createParticleAttractionAffector(vector3df(0, 0, 0), 2.0f, true, true, true, true);
    SParticle p[2] = {particleAt(vector3df(10, 0, 0)), particleAt(vector3df(0, 0, 0))};
    attract->affect(1000, p, 2);
    expectNear(p[0].position, vector3df(10, 0, 0));
    // 500 ms at 2 units per second toward the origin; the particle on the point stays.
    attract->affect(1500, p, 2);
    expectNear(p[0].position, vector3df(9, 0, 0));
    expectNear(p[1].position, vector3df(0, 0, 0));
    // Shared by a second node: the same time again moves nothing.
    attract->affect(1500, p, 2);
    expectNear(p[0].position, vector3df(9, 0, 0));

    // Disabled, it still takes the time: re-enabled, the next step spans one update only.
    attract->setEnabled(false);
    attract->affect(10000, p, 2);
    expectNear(p[0].position, vector3df(9, 0, 0));
    attract->setEnabled(true);
    attract->affect(10500, p, 2);
    expectNear(p[0].position, vector3df(8, 0, 0));

    // Repelling on Y only: X and Z never change.
    const auto repel =
        createParticleAttractionAffector(vector3df(0, 0, 0), 4.0f, false, false, true, false);
    SParticle q = particleAt(vector3df(3, 4, 0));
    repel->affect(1, &q, 1);
    repel->affect(1001, &q, 1);
    expectNear(q.position, vector3df(3, 4 + 4 * 0.8f, 0));
}

TEST(CParticleAffectorsTest, FadeOutBlendsOnlyInsideItsWindow)
{
    const SColor start(255, 200, 100, 0);
    const SColor target(0, 0, 0, 255);
    const auto fade = createParticleFadeOutAffector(target, 1000);
    struct SCase
    {
        core::u32 endTime;
        SColor expected;
    };
    const core::u32 now = 5000;
    const SCase cases[] = {
        {now, target},                           // no time left: exactly the target
        {now + 1000, start},                     // exactly the fade time left: unchanged
        {now + 2000, start},                     // more life than the window
        {now - 1, start},                        // expired: a huge remainder, unchanged
        {now + 500, SColor(127, 100, 50, 127)},  // halfway, truncated
    };
    for (const SCase& c : cases)
    {
        SParticle p{};
        p.endTime = c.endTime;
        p.startColor = start;
        p.color = start;
        fade->affect(now, &p, 1);
        EXPECT_EQ(p.color, c.expected) << c.endTime;
    }
    // A fade time of 0 is taken as 1 ms.
    EXPECT_EQ(createParticleFadeOutAffector(target, 0)->getFadeOutTime(), 1.0f);
}

TEST(CParticleAffectorsTest, GravityBendsFromTheGravityAtBirthBackToTheStartVector)
{
    const auto gravity = createParticleGravityAffector(vector3df(0, -1, 0), 1000);
    SParticle p[3] = {particleAt({}, 5000), particleAt({}, 4500), particleAt({}, 3000)};
    for (SParticle& q : p)
    {
        q.startVector = vector3df(1, 0, 0);
    }
    gravity->affect(5000, p, 3);
    expectNear(p[0].vector, vector3df(0, -1, 0));
    expectNear(p[1].vector, vector3df(0.5f, -0.5f, 0));
    expectNear(p[2].vector, vector3df(1, 0, 0));
}

TEST(CParticleAffectorsTest, RotationTurnsAboutThePivotAtDegreesPerSecond)
{
    const vector3df pivot(5, 5, 5);
    const auto rotate = createParticleRotationAffector(vector3df(0, 90, 0), pivot);
    SParticle p = particleAt(pivot + vector3df(1, 0, 0));
    rotate->affect(2000, &p, 1);
    expectNear(p.position, pivot + vector3df(1, 0, 0));
    rotate->affect(3000, &p, 1);
    expectNear(p.position, pivot + vector3df(0, 0, 1));
}

TEST(CParticleAffectorsTest, SizeGrowsInShrinksOutAndVariesBelowTheTarget)
{
    const auto size = createParticleSizeAffector(8.0f, 0.0f, 1000, 200);
    // Age 250 of 1000 ms growth; then a particle inside both windows takes the fade.
    SParticle p[2] = {particleAt({}, 750, 5000), particleAt({}, 900, 1100)};
    size->affect(1000, p, 2);
    EXPECT_FLOAT_EQ(p[0].size, 2.0f);
    EXPECT_FLOAT_EQ(p[1].size, 8.0f * 100.0f / 200.0f);
    // Outside both windows and without variation: exactly the target.
    SParticle grown = particleAt({}, 0, 100000);
    size->affect(50000, &grown, 1);
    EXPECT_FLOAT_EQ(grown.size, 8.0f);

    // 50 percent: the full size lies from 50.01 to 100 percent of the target, drawn at birth.
    const auto varied = createParticleSizeAffector(10.0f, 50.0f, 0, 0);
    os::Randomizer::Seed = 12345;
    for (int i = 0; i < 200; ++i)
    {
        SParticle q = particleAt({}, 7, 100000);
        varied->affect(7, &q, 1);
        EXPECT_GE(q.sizeVariation, 0.0f);
        EXPECT_LT(q.sizeVariation, 50.0f);
        EXPECT_GE(q.size, 5.0009f);
        EXPECT_LE(q.size, 10.0f);
        // Later updates keep the variation drawn at birth.
        const float variation = q.sizeVariation;
        varied->affect(8, &q, 1);
        EXPECT_EQ(q.sizeVariation, variation);
    }
}

TEST(CParticleAffectorsTest, SpinTurnsOncePerPeriod)
{
    const auto spin = createParticleSpinAffector(1000, 0.0f);
    SParticle p[3] = {particleAt({}, 750), particleAt({}, 0), particleAt({}, 1000)};
    spin->affect(1000, p, 3);
    EXPECT_NEAR(p[0].spinAngle, 3.14159274f / 2.0f, 1e-6f);
    EXPECT_EQ(p[1].spinAngle, 0.0f);
    EXPECT_EQ(p[2].spinAngle, 0.0f);
    // A period below 1 ms leaves the angle at 0.
    const auto quick = createParticleSpinAffector(1, 50.0f);
    os::Randomizer::Seed = 99;
    SParticle q = particleAt({}, 10);
    quick->affect(10, &q, 1);
    quick->affect(11, &q, 1);
    EXPECT_EQ(q.spinAngle, 0.0f);
    EXPECT_EQ(createParticleSpinAffector(0, 0.0f)->getSpinTime(), 1000.0f);
}

TEST(CParticleAffectorsTest, AttributesRoundTripAndStopAtTheFirstNameThatDoesNotMatch)
{
    const auto attributes = adopt(new io::CAttributes());
    createParticleFadeOutAffector(SColor(1, 2, 3, 4), 300)->serializeAttributes(attributes.get());
    createParticleGravityAffector(vector3df(1, 2, 3), 400)->serializeAttributes(attributes.get());
    createParticleSizeAffector(2.0f, 3.0f, 4, 5)->serializeAttributes(attributes.get());
    createParticleSpinAffector(600, 7.0f)->serializeAttributes(attributes.get());
    ASSERT_EQ(attributes->getAttributeCount(), 10);

    const auto fade = createParticleFadeOutAffector(SColor(0u), 1000);
    EXPECT_EQ(fade->deserializeAttributes(0, attributes.get()), 2);
    EXPECT_EQ(fade->getTargetColor(), SColor(1, 2, 3, 4));
    EXPECT_EQ(fade->getFadeOutTime(), 300.0f);

    const auto gravity = createParticleGravityAffector(vector3df(0, 0, 0), 1000);
    // At "TimeForceLost" nothing is read; at "Gravity" followed by it, both.
    EXPECT_EQ(gravity->deserializeAttributes(3, attributes.get()), 3);
    EXPECT_EQ(gravity->getTimeForceLost(), 1000.0f);
    EXPECT_EQ(gravity->deserializeAttributes(2, attributes.get()), 4);
    EXPECT_EQ(gravity->getGravity(), vector3df(1, 2, 3));
    EXPECT_EQ(gravity->getTimeForceLost(), 400.0f);

    const auto size = createParticleSizeAffector(1.0f, 0.0f, 1000, 0);
    EXPECT_EQ(size->deserializeAttributes(4, attributes.get()), 8);
    EXPECT_EQ(size->getTargetSize(), 2.0f);
    EXPECT_EQ(size->getVariation(), 3.0f);
    EXPECT_EQ(size->getGrowForTime(), 4.0f);
    EXPECT_EQ(size->getFadeForTime(), 5.0f);

    const auto spin = createParticleSpinAffector(1000, 0.0f);
    EXPECT_EQ(spin->deserializeAttributes(8, attributes.get()), 10);
    EXPECT_EQ(spin->getSpinTime(), 600.0f);
    EXPECT_EQ(spin->getVariation(), 7.0f);

    // Gravity followed by a name of another kind: only the gravity is taken.
    const auto partial = adopt(new io::CAttributes());
    partial->addVector3d("Gravity", vector3df(0, -5, 0));
    partial->addFloat("SpinTime", 9.0f);
    EXPECT_EQ(gravity->deserializeAttributes(0, partial.get()), 1);
    EXPECT_EQ(gravity->getGravity(), vector3df(0, -5, 0));
    EXPECT_EQ(gravity->getTimeForceLost(), 400.0f);
}

}  // namespace
