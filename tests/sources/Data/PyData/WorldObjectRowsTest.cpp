#include "Data/PyData/WorldObjectRows.h"

#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using namespace WorldObjectRows;

void SetEffects(Structs::Projectile& shot, std::int32_t objectFX, std::int32_t objectSFX)
{
    shot.ExpireFX = 1;
    shot.ExpireSFX = 2;
    shot.ImpactFX = 3;
    shot.ImpactSFX = 4;
    shot.ObjectImpactFX = objectFX;
    shot.ObjectImpactSFX = objectSFX;
}

TEST(WorldObjectRowsTest, AProjectilesEndChoosesItsEffects)
{
    struct Case
    {
        const char* what;
        std::int32_t objectFX;
        std::int32_t objectSFX;
        ProjectileEnd end;
        std::int32_t effect;
        std::int32_t sound;
    };
    const Case cases[] = {
        {"expired", 5, 6, ProjectileEnd::EXPIRED, 1, 2},
        {"hit a character", 5, 6, ProjectileEnd::HIT_CHARACTER, 3, 4},
        {"hit an object", 5, 6, ProjectileEnd::HIT_OTHER, 5, 6},
        {"hit an object without its own sound", 5, -1, ProjectileEnd::HIT_OTHER, 3, 4},
        {"hit an object without its own effect", -1, 6, ProjectileEnd::HIT_OTHER, 3, 6},
        {"hit an object without either", -1, -1, ProjectileEnd::HIT_OTHER, 3, 4},
        {"left the level", 5, 6, ProjectileEnd::LEFT_THE_LEVEL, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Structs::Projectile shot;
        SetEffects(shot, c.objectFX, c.objectSFX);
        const ProjectileEffects effects = EffectsOfEnd(shot, c.end);
        EXPECT_EQ(effects.effect, c.effect);
        EXPECT_EQ(effects.sound, c.sound);
    }
}

TEST(WorldObjectRowsTest, CountdownsFireOnceTheyRunOutAndWaitWhileBusy)
{
    struct Case
    {
        const char* what;
        std::int32_t remaining;
        std::uint32_t frame;
        bool busy;
        std::int32_t after;
        bool fires;
    };
    const Case cases[] = {
        {"still running", 3000, 16, false, 2984, false},
        {"runs out exactly", 16, 16, false, 500, true},
        {"a spawn group's first update", 0, 16, false, 500, true},
        {"runs out while busy", 10, 16, true, 0, false},
        {"waits at 0 while busy", 0, 16, true, 0, false},
        {"a long frame at the lowest value", INT32_MIN, 0xffffffffu, false, 500, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const CountdownStep step = StepCountdown(c.remaining, c.frame, 500, c.busy);
        EXPECT_EQ(step.remainingMs, c.after);
        EXPECT_EQ(step.fires, c.fires);
    }
}

TEST(WorldObjectRowsTest, AProjectilesLifetimeDistanceAndSpeed)
{
    Structs::Projectile shot;
    shot.Timer = TIMER_OF_FIRST_CLIP;
    shot.Model = 0;
    EXPECT_EQ(ProjectileLifetimeMs(shot, 1200), 1200);
    shot.Model = -2;  // no visual: such a projectile expires at once
    EXPECT_EQ(ProjectileLifetimeMs(shot, 1200), 0);
    shot.Timer = 0;
    EXPECT_EQ(ProjectileLifetimeMs(shot, 1200), 0);
    shot.Timer = 3000;
    EXPECT_EQ(ProjectileLifetimeMs(shot, 1200), 3000);

    shot.MaxDistance = 0.0f;
    EXPECT_TRUE(ReachedMaxDistance(shot, 0.0f));
    shot.MaxDistance = -1.0f;
    EXPECT_FALSE(ReachedMaxDistance(shot, 1.0e9f));
    shot.MaxDistance = 100.0f;
    EXPECT_FALSE(ReachedMaxDistance(shot, 99.5f));
    EXPECT_TRUE(ReachedMaxDistance(shot, 100.0f));

    shot.VelocityDamping = 2.0f;
    EXPECT_FLOAT_EQ(DampedVelocity(shot, 10.0f, 250), 9.5f);
}

TEST(WorldObjectRowsTest, ADamageSourcesHitAndImmunity)
{
    struct Case
    {
        std::int32_t damageType;
        std::uint32_t immunity;
        std::int32_t min;
        std::int32_t max;
        std::uint32_t draw;
        bool grants;
        bool draws;
        std::int32_t damage;
    };
    const Case cases[] = {
        {1, 1500, 8, 12, 7, true, true, 10},  // 8 + 7 % 5
        {1, 1500, 8, 12, 4, true, true, 12},
        {0, 1, 20, 20, 123, true, true, 20},  // Min equal to Max
        {2, 0, 5, 4, 9, false, false, 5},     // Max + 1 equal to Min: no draw
        {-1, 900, 9, 2, 3, false, false, 9},  // a range below Min gives Min
        {-1, 900, -3, 3, 14000000, false, true, -3 + 14000000 % 7},
        {0, 100, INT32_MIN, INT32_MAX, 0xffffffffu, true, true, INT32_MAX},  // no overflow
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        Structs::GameObjectDamage source;
        source.Damage = c.damageType;
        source.ImmunityDelay = c.immunity;
        source.Min = c.min;
        source.Max = c.max;
        EXPECT_EQ(GrantsImmunity(source), c.grants);
        EXPECT_EQ(DamageTakesDraw(source), c.draws);
        EXPECT_EQ(DamageOfHit(source, c.draw), c.damage);
        EXPECT_GE(DamageOfHit(source, c.draw), c.min);
    }

    // Hurt_Resist_Chance is 24.8 fixed point, HurtChance whole units.
    EXPECT_TRUE(CausesHurtReaction(25, 24 * 256 + 255));
    EXPECT_FALSE(CausesHurtReaction(25, 25 * 256));
    EXPECT_FALSE(CausesHurtReaction(0, 0));
    EXPECT_TRUE(CausesHurtReaction(INT32_MAX, INT32_MAX));
}

TEST(WorldObjectRowsTest, ATriggerPlateCountsWhatItsTypeAsksFor)
{
    const std::vector<std::int32_t> liftables = {0, 3};
    PlateZoneContents zone;
    zone.objects = 5;
    zone.players = 2;
    zone.nonCharacters = 3;
    zone.liftableRows = liftables;
    struct Case
    {
        std::int32_t type;
        std::int32_t specificObject;
        std::uint32_t contacts;
        std::uint32_t needed;  // number_of_objects 4, three players in the game
    };
    const Case cases[] = {
        {0, -1, 5, 4}, {1, -1, 2, 1}, {2, -1, 2, 3}, {3, -1, 3, 4},
        {4, 3, 1, 4},  {4, 1, 0, 4},  {5, 3, 0, 4},  {-1, 3, 0, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        Structs::TriggerPlate plate;
        plate.TriggerType = c.type;
        plate.SpecificObject = c.specificObject;
        EXPECT_EQ(PlateContacts(plate, zone), c.contacts);
        EXPECT_EQ(PlateContactsNeeded(plate, 4, 3), c.needed);
    }
    Structs::TriggerPlate plate;
    plate.Behavior = 5;
    EXPECT_TRUE(PlateStaysActivated(plate));
    plate.Behavior = 1;
    EXPECT_FALSE(PlateStaysActivated(plate));
}

TEST(WorldObjectRowsTest, ASpawnWaveDrawsByWeight)
{
    Structs::SpawnInfo entries[3];
    entries[0].Prob = 3;
    entries[0].Qty = 2;
    entries[1].Prob = 0;
    entries[1].Qty = 5;
    entries[2].Prob = 1;
    entries[2].Qty = 0;
    Structs::SpawnGroup group;
    group.Spawns = entries;
    group.SpawnsSize = 3;
    EXPECT_EQ(SpawnWeightSum(group), 4);
    const std::int32_t expected[] = {0, 0, 0, 2, 0, 0};
    for (std::uint32_t draw = 0; draw < std::size(expected); ++draw)
    {
        EXPECT_EQ(DrawSpawnEntry(group, draw), expected[draw]) << draw;
    }
    EXPECT_EQ(SpawnCount(entries[0], 1), 1u);  // one character per usable spot
    EXPECT_EQ(SpawnCount(entries[0], 5), 2u);
    EXPECT_EQ(SpawnCount(entries[2], 5), 0u);
    entries[2].Qty = -4;
    EXPECT_EQ(SpawnCount(entries[2], 5), 0u);

    // Weights that sum to 0 draw nothing; neither does a group without entries.
    entries[0].Prob = 0;
    entries[2].Prob = 0;
    EXPECT_EQ(DrawSpawnEntry(group, 0), -1);
    group.SpawnsSize = 0;
    EXPECT_EQ(DrawSpawnEntry(group, 0), -1);
    group.Spawns = nullptr;

    EXPECT_EQ(SpawnName(1), "Spawn_00001");
    EXPECT_EQ(SpawnName(123456), "Spawn_123456");
}

TEST(WorldObjectRowsTest, ScenesAndScriptsComeFromTheLoadedRows)
{
    using namespace RecordTestSupport;
    ASSERT_TRUE(ReadFixtureTables<Arrays::GameObjectDict>("game_objects_dictionary"));
    ASSERT_TRUE(ReadFixtureTables<Arrays::ProjectileDict>("projectiles_dictionary"));
    EXPECT_STREQ(VisualSceneFile(1), "data/3D/GameObjects/barrel.bdae");
    EXPECT_EQ(VisualSceneFile(-1), nullptr);  // the level's file stays
    EXPECT_EQ(VisualSceneFile(static_cast<std::int32_t>(Arrays::GameObjectDict::size)), nullptr);
    Structs::Projectile shot;
    shot.Model = 1;
    EXPECT_STREQ(ProjectileModelFile(shot), "data/3D/projectiles/fireball.bdae");
    shot.Model = -2;
    EXPECT_EQ(ProjectileModelFile(shot), nullptr);
    FreeTables<Arrays::GameObjectDict, Arrays::ProjectileDict>();
    // Released tables give no row whatever size they had.
    EXPECT_EQ(Arrays::RowAt<Arrays::GameObjectDict>(0), nullptr);
    EXPECT_EQ(VisualSceneFile(0), nullptr);

    EXPECT_TRUE(HasScript("lever"));
    EXPECT_FALSE(HasScript(""));
    EXPECT_FALSE(HasScript(nullptr));
    EXPECT_STREQ(OBJECT_SCRIPT_FOLDER, "data/scripts/objects/");
}

}  // namespace
