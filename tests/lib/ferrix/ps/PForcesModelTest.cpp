#include "ferrix/ps/PForcesModel.h"

#include "ferrix/ps/PDeflector.h"
#include "ferrix/ps/PGravity.h"

#include "ps/forceTesting.h"

#include <gtest/gtest.h>

#include <string>

using namespace ferrix;
using testing_support::placeParticles;

namespace
{

/// A force that appends its name to a shared log when applied and when deleted.
class LoggingForce final : public ps::PForce<ps::SParticle>
{
public:
    LoggingForce(const void* id, core::s32 priority, std::string name, std::string& log)
        : PForce(id, priority), m_name(std::move(name)), m_log(log)
    {
    }
    ~LoggingForce() override { m_log += "~" + m_name + " "; }
    void apply(ps::IParticleContext<ps::SParticle>::ParticleItt,
               ps::IParticleContext<ps::SParticle>::ParticleItt,
               ps::IParticleContext<ps::SParticle>*) override
    {
        m_log += m_name + " ";
    }

private:
    std::string m_name;
    std::string& m_log;
};

struct ForcesFixture : ::testing::Test
{
    core::s32 add(int id, core::s32 priority, const char* name)
    {
        return system.addPForce(std::make_unique<LoggingForce>(&ids[id], priority, name, log));
    }
    std::string applied()
    {
        log.clear();
        system.applyPForces(system.particles.begin(), system.particles.end());
        return log;
    }

    int ids[8] = {};
    std::string log;
    ps::PBillboardSystem system;
};

}  // namespace

TEST_F(ForcesFixture, DeflectorsActAfterFieldsAndEqualPrioritiesKeepTheirOrder)
{
    EXPECT_EQ(add(0, ps::EFP_DEFLECTOR, "d1"), 1);
    add(1, ps::EFP_FIELD, "g1");
    add(2, ps::EFP_DEFLECTOR, "d2");
    add(3, ps::EFP_FIELD, "w1");
    add(4, ps::EFP_FIELD, "g2");
    EXPECT_EQ(applied(), "g1 w1 g2 d1 d2 ");
    EXPECT_FALSE(system.sortPending);
    // More than sixteen forces still keep the order they were added in.
    std::string expected;
    for (int i = 0; i < 20; ++i)
    {
        system.addPForce(
            std::make_unique<LoggingForce>(&ids[5], ps::EFP_FIELD, "f" + std::to_string(i), log));
        expected += "f" + std::to_string(i) + " ";
    }
    EXPECT_EQ(applied(), "g1 w1 g2 " + expected + "d1 d2 ");
}

TEST_F(ForcesFixture, RemovalByIndexOrByPatternDeletesTheHeldForceOnly)
{
    add(0, 0, "a");
    add(1, 0, "b");
    add(2, 0, "c");
    log.clear();
    for (core::s32 index : {-1, 3, 99})
    {
        system.removePForce(index);
    }
    EXPECT_EQ(log, "");
    system.removePForce(0);
    EXPECT_EQ(log, "~a ");

    std::string patternLog;
    {
        const LoggingForce pattern(&ids[2], 5, "pattern", patternLog);
        const LoggingForce stranger(&ids[7], 0, "stranger", patternLog);
        log.clear();
        system.removePForce(&stranger);
        EXPECT_EQ(log, "");
        system.removePForce(&pattern);
        EXPECT_EQ(log, "~c ");
        EXPECT_TRUE(system.sortPending);
        EXPECT_EQ(patternLog, "");
    }
    EXPECT_EQ(applied(), "b ");
}

TEST_F(ForcesFixture, TheSystemDeletesTheForcesItHolds)
{
    std::string deleted;
    {
        ps::PBillboardSystem owner;
        owner.addPForce(std::make_unique<LoggingForce>(&ids[0], 0, "g", deleted));
        owner.addPForce(std::make_unique<LoggingForce>(&ids[1], 1, "d", deleted));
    }
    EXPECT_EQ(deleted, "~g ~d ");
}

TEST(PForcesModel, ADeflectorAddedBeforeGravityStillActsAfterItInTheSameUpdate)
{
    // A particle at rest 0.5 above a deflector can only hit it with the velocity that gravity
    // gives it first in the same update.
    core::CMatrix4<float> gravityAt;
    gravityAt[8] = 0.0f;
    gravityAt[10] = -1.0f;
    ps::SGravityForceParameters gravity{&gravityAt, 10.0f, 0.0f, ps::EFFT_DIRECTIONAL};
    core::CMatrix4<float> deflectorAt;
    ps::SDeflectorForceParameters deflector{&deflectorAt, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 4.0f, 4.0f};
    ps::PBillboardSystem system;
    system.addPForce(
        std::make_unique<ps::PForceProxy<ps::SParticle, ps::PDeflector<ps::SParticle>>>(
            ps::EFP_DEFLECTOR, ps::PDeflector<ps::SParticle>{&deflector, deflectorAt}));
    system.addPForce(std::make_unique<ps::PForceProxy<ps::SParticle, ps::PGravity<ps::SParticle>>>(
        ps::EFP_FIELD, ps::PGravity<ps::SParticle>{&gravity}));
    placeParticles(system, {{0, 0, 0.5f}}, core::vector3df(0, 0, 0), 0.1f);
    system.applyPForces(system.particles.begin(), system.particles.end());
    // Gravity: 10 x 1000 x 0.1 = 1000 down; the deflector bounces it back up.
    EXPECT_FLOAT_EQ(system.particles[0].velocity.z, 1000.0f);
    EXPECT_FLOAT_EQ(system.particles[0].position.z, 0.3f);
    EXPECT_EQ(system.forces[0]->priority, ps::EFP_FIELD);
    EXPECT_EQ(system.forces[0]->id, &gravity);
}
