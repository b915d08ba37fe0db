// The projectile pools: filled while the level loads, grown only when every object is in use,
// and the laser beam that hurts again once per interval while it stays in contact.
#include "Game/Objects/Projectiles/ProjectileManager.h"

#include "Data/PyData/PyDataTables.h"
#include "Game/Objects/Projectiles/LaserTypeProjectile.h"
#include "support/ProjectileWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using ProjectileManagerTest = ProjectileWorld;

std::vector<std::string> Names(const std::vector<Projectile*>& objects)
{
    std::vector<std::string> names;
    for (const Projectile* p : objects)
    {
        names.push_back(p != nullptr ? p->GetName() : "null");
    }
    return names;
}

TEST_F(ProjectileManagerTest, PoolsHoldFiveAfterPreCacheAndGrowOnlyWhenFull)
{
    Character* archer = Fighter("archer", 0, 0, SampleFaction::PLAYERS);
    m_pool.PreCache();
    for (const bool laser : {false, true})
    {
        EXPECT_EQ(m_pool.GetPoolSize(laser), 5u);
        EXPECT_EQ(m_pool.GetInUseCount(laser), 0u);
    }
    const std::vector<std::int32_t>& toLoad = Singleton<VisualFXManager>::s_inst.GetFXToLoad();
    const std::int32_t impact =
        Arrays::AnimatedEffectTable::members
            [Arrays::ProjectileTable::members[SampleProjectiles::ARROW].ImpactFX]
                .Steps[0]
                .File;
    EXPECT_EQ(std::count(toLoad.begin(), toLoad.end(), impact), 1)
        << "impact effects are queued for loading";

    std::vector<Projectile*> arrows;
    for (int i = 0; i < 6; ++i)
    {
        arrows.push_back(m_pool.Spawn(SampleProjectiles::ARROW, archer, nullptr, nullptr, nullptr,
                                      nullptr, false));
    }
    // The object returned last is tried first; the sixth is a new one.
    EXPECT_EQ(Names(arrows),
              (std::vector<std::string>{"Projectile_004", "Projectile_000", "Projectile_001",
                                        "Projectile_002", "Projectile_003", "Projectile_005"}));
    EXPECT_EQ(m_pool.GetPoolSize(false), 6u);

    // A returned object is the next one handed out.
    m_pool.DeSpawn(arrows[2], false);
    EXPECT_FALSE(arrows[2]->IsVisible());
    EXPECT_EQ(
        m_pool.Spawn(SampleProjectiles::ARROW, archer, nullptr, nullptr, nullptr, nullptr, false),
        arrows[2]);

    // Rows take the pool of their kind.
    Projectile* beam = m_pool.Spawn(SampleProjectiles::FROST_BEAM, archer, nullptr, nullptr,
                                    nullptr, nullptr, false);
    ASSERT_NE(beam, nullptr);
    // The launches of one owner are counted apart from the others'.
    Character* other = Fighter("other", 100, 0, SampleFaction::PLAYERS);
    ASSERT_NE(
        m_pool.Spawn(SampleProjectiles::ARROW, other, nullptr, nullptr, nullptr, nullptr, false),
        nullptr);
    EXPECT_EQ(m_pool.GetInUseCount(false), 7u);
    EXPECT_EQ(m_pool.GetInUseCount(false, archer), 6u);
    EXPECT_EQ(m_pool.GetInUseCount(false, other), 1u);
    EXPECT_EQ(m_pool.GetInUseCount(true, other), 0u);
    EXPECT_EQ(beam->GetType(), ObjectBase::GO_LASER_PROJECTILE);
    EXPECT_EQ(beam->GetName(), "LTProjectile_004");
    EXPECT_EQ(arrows[0]->GetType(), ObjectBase::GO_PROJECTILE);

    // Refusals: an id outside the table, an object the pool does not hold.
    EXPECT_EQ(m_pool.Spawn(-1, archer, nullptr, nullptr, nullptr, nullptr, false), nullptr);
    EXPECT_EQ(m_pool.Spawn(static_cast<int>(Arrays::ProjectileTable::size), archer, nullptr,
                           nullptr, nullptr, nullptr, 0.0f),
              nullptr);
    m_pool.DeSpawn(beam, false);
    EXPECT_TRUE(beam->IsVisible()) << "a laser is not in the plain pool";

    // After a flush the numbering goes on.
    m_pool.Flush();
    EXPECT_EQ(m_pool.GetPoolSize(false), 0u);
    EXPECT_EQ(m_pool.GetPoolSize(true), 0u);
    EXPECT_FALSE(arrows[0]->IsVisible());
    Projectile* next =
        m_pool.Spawn(SampleProjectiles::ARROW, archer, nullptr, nullptr, nullptr, nullptr, false);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetName(), "Projectile_007");
}

TEST_F(ProjectileManagerTest, APooledObjectRemovedByTheObjectManagerIsDroppedFromItsPool)
{
    // A level object may be removed behind the pool's back: the pool never hands it out again,
    // returns nothing through it, and flushes without touching it.
    Character* archer = Fighter("archer", 0, 0, SampleFaction::PLAYERS);
    m_pool.PreCache();
    Projectile* first =
        m_pool.Spawn(SampleProjectiles::ARROW, archer, nullptr, nullptr, nullptr, nullptr, false);
    ASSERT_NE(first, nullptr);
    m_pool.DeSpawn(first, false);
    const std::string removedName = first->GetName();
    m_manager.Remove(ObjectHandle(first));
    first = nullptr;

    std::vector<Projectile*> arrows;
    for (int i = 0; i < 5; ++i)
    {
        arrows.push_back(m_pool.Spawn(SampleProjectiles::ARROW, archer, nullptr, nullptr, nullptr,
                                      nullptr, false));
    }
    EXPECT_EQ(m_pool.GetPoolSize(false), 5u) << "four kept and one new";
    for (const Projectile* p : arrows)
    {
        ASSERT_NE(p, nullptr);
        EXPECT_NE(p->GetName(), removedName);
    }
    EXPECT_EQ(m_pool.GetInUseCount(false), 5u);
    m_manager.Remove(ObjectHandle(arrows[1]));
    m_pool.Flush();
    EXPECT_EQ(m_pool.GetPoolSize(false), 0u);
}

TEST_F(ProjectileManagerTest, AnAngledLaunchTurnsTheOwnersFacing)
{
    Character* archer = Fighter("archer", 0, 0, SampleFaction::PLAYERS);
    Projectile* p =
        m_pool.Spawn(SampleProjectiles::ARROW, archer, nullptr, nullptr, nullptr, nullptr, 90.0f);
    ASSERT_NE(p, nullptr);
    // Facing +x turned by 90 degrees heads for +y.
    EXPECT_NEAR(p->GetDestination().x, 0, 0.5f);
    EXPECT_NEAR(p->GetDestination().y, Projectile::AHEAD_DISTANCE, 0.5f);
}

/// The times (ms of the flight) at which a beam's end callback ran.
struct Beam
{
    const std::uint32_t* clock;
    std::vector<std::uint32_t> calls;
};

int OnBeamContact(Projectile* p, void* data)
{
    (void)p;
    auto* beam = static_cast<Beam*>(data);
    beam->calls.push_back(*beam->clock);
    return 0;
}

TEST_F(ProjectileManagerTest, ALaserHurtsOncePerIntervalWhileInContactUntilItsLifetimeEnds)
{
    const Structs::Projectile& row =
        Arrays::ProjectileTable::members[SampleProjectiles::FROST_BEAM];
    ASSERT_FALSE(row.DisappearOnHit);
    ASSERT_EQ(row.TimeBetweenHit, 500);
    Character* mage = Fighter("mage", 0, 0, SampleFaction::PLAYERS);
    // A golem so wide that the beam stays inside it for over a second.
    Fighter("golem", 1000, 0, SampleFaction::MONSTERS, 1600);
    std::uint32_t clock = 0;
    Beam beam{&clock, {}};
    Projectile* p = m_pool.Spawn(SampleProjectiles::FROST_BEAM, mage, nullptr, nullptr,
                                 &OnBeamContact, &beam, false);
    ASSERT_NE(p, nullptr);
    auto* laser = static_cast<LaserTypeProjectile*>(p);
    EXPECT_EQ(laser->GetOwner(), nullptr) << "a beam keeps its launcher apart";
    EXPECT_EQ(laser->GetLaserOwner(), mage);
    while (clock < 4000 && !p->IsDead())
    {
        Frames(1);
        clock += FRAME_MS;
    }
    ASSERT_GE(beam.calls.size(), 3u);
    // The first contact calls at once; later ones wait the interval while the beam is inside
    // the golem (until about 1800 ms; the end of the beam calls once more).
    EXPECT_LT(beam.calls[0], 300u);
    for (std::size_t i = 1; i < beam.calls.size() && beam.calls[i] < 1900; ++i)
    {
        EXPECT_GE(beam.calls[i] - beam.calls[i - 1], 500u);
        EXPECT_LE(beam.calls[i] - beam.calls[i - 1], 500u + 2 * FRAME_MS);
    }
    EXPECT_EQ(laser->GetTarget()->GetName(), "golem") << "the touched object became the target";
    // The lifetime (3000 ms) ends the beam and the pool takes it back.
    EXPECT_TRUE(p->IsDead());
    EXPECT_NEAR(clock, 3000, 3 * FRAME_MS);
    EXPECT_EQ(m_pool.GetInUseCount(true), 0u);
}

}  // namespace
