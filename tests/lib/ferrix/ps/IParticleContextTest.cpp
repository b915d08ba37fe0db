#include "ferrix/ps/IParticleContext.h"

#include "ps/particleSystemTesting.h"

#include <gtest/gtest.h>

using namespace ferrix;
using Context = ps::IParticleContext<ps::SParticle>;
using ferrix::ps::PBillboardSystem;
using testing_support::set;
using testing_support::step;

TEST(IParticleContext, HashesNamesWithSignedCharacters)
{
    EXPECT_EQ(Context::hashString(""), 0u);
    // One character c: c + 0x9E3779B9, a byte above 0x7F counting as negative.
    EXPECT_EQ(Context::hashString("A"), 0x41u + 0x9E3779B9u);
    EXPECT_EQ(Context::hashString("\xff"), 0x9E3779B8u);
    // Two characters: the second mixes in the shifted first hash.
    const core::u32 h = 0x41u + 0x9E3779B9u;
    EXPECT_EQ(Context::hashString("AB"), h ^ (0x42u + 0x9E3779B9u + (h << 6) + (h >> 2)));
    EXPECT_NE(Context::hashString("BirthRate"), Context::hashString("birthrate"));
}

TEST(IParticleContext, OwnersFindModelParametersByNameAndTheFirstRegistrationStays)
{
    PBillboardSystem system;
    EXPECT_EQ(system.getParameter("BirthRate"), &system.birthRate);
    EXPECT_EQ(system.parameterMap.at(Context::hashString("BirthRate")), &system.birthRate);
    EXPECT_EQ(system.getParameter("MaxParticles"), &system.maxParticles);
    EXPECT_EQ(system.getParameter("AnimationDatabase"), &system.animationDatabase);
    EXPECT_EQ(system.getParameter("DiffuseColorTrack"), &system.diffuseColorTrack);
    EXPECT_EQ(system.getParameter("NoSuchParameter"), nullptr);

    float other = 0.0f;
    system.registerPParameter(other, "BirthRate");
    EXPECT_EQ(system.getParameter("BirthRate"), &system.birthRate);
    set(system, "BirthRate", 7.5f);
    EXPECT_EQ(system.birthRate, 7.5f);
}
