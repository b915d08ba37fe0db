#include "Data/PyData/PyDataStructs_world_objects.h"

#include "Data/PyData/FixtureRows.h"
#include "Data/PyData/PyDataTables.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace FixtureRows
{

template <>
std::vector<Field<Structs::ColladaFile>> FieldsOf()
{
    using C = Structs::ColladaFile;
    return {String<C>("Name", &C::NameLength, &C::Name)};
}

template <>
std::vector<Field<Structs::DestructibleContainer>> FieldsOf()
{
    using D = Structs::DestructibleContainer;
    return {Scalar<D>("AirResist", &D::AirResist),
            Scalar<D>("DamageReduction", &D::DamageReduction),
            Scalar<D>("EarthResist", &D::EarthResist),
            Scalar<D>("Effect", &D::Effect),
            Scalar<D>("FireResist", &D::FireResist),
            Scalar<D>("HitPoints", &D::HitPoints),
            Scalar<D>("InteractSound", &D::InteractSound),
            Scalar<D>("KeepSolid", &D::KeepSolid),
            Scalar<D>("LightningResist", &D::LightningResist),
            Scalar<D>("Loot", &D::Loot),
            String<D>("Script", &D::ScriptLength, &D::Script),
            Scalar<D>("TrapChance", &D::TrapChance),
            Scalar<D>("TrapType", &D::TrapType),
            Scalar<D>("Visual", &D::Visual),
            Scalar<D>("WaterResist", &D::WaterResist)};
}

template <>
std::vector<Field<Structs::OpenableContainer>> FieldsOf()
{
    using O = Structs::OpenableContainer;
    return {Scalar<O>("Effect", &O::Effect),
            Scalar<O>("InteractSound", &O::InteractSound),
            Scalar<O>("KeepSolid", &O::KeepSolid),
            Scalar<O>("Loot", &O::Loot),
            String<O>("Script", &O::ScriptLength, &O::Script),
            Scalar<O>("TrapChance", &O::TrapChance),
            Scalar<O>("TrapType", &O::TrapType),
            Scalar<O>("Visual", &O::Visual)};
}

template <>
std::vector<Field<Structs::Door>> FieldsOf()
{
    using D = Structs::Door;
    return {String<D>("Script", &D::ScriptLength, &D::Script),
            Scalar<D>("SoundClose", &D::SoundClose), Scalar<D>("SoundOpen", &D::SoundOpen),
            Scalar<D>("Visual", &D::Visual)};
}

template <>
std::vector<Field<Structs::LiftableObject>> FieldsOf()
{
    return {Scalar<Structs::LiftableObject>("Visual", &Structs::LiftableObject::Visual)};
}

template <>
std::vector<Field<Structs::TriggerObject>> FieldsOf()
{
    using T = Structs::TriggerObject;
    return {Scalar<T>("InteractionType", &T::InteractionType),
            String<T>("Script", &T::ScriptLength, &T::Script), Scalar<T>("Sound", &T::Sound),
            Scalar<T>("Visual", &T::Visual)};
}

template <>
std::vector<Field<Structs::TriggerPlate>> FieldsOf()
{
    using P = Structs::TriggerPlate;
    return {Scalar<P>("Behavior", &P::Behavior),
            Scalar<P>("IsActive", &P::IsActive),
            Scalar<P>("SoundOff", &P::SoundOff),
            Scalar<P>("SoundOn", &P::SoundOn),
            Scalar<P>("SpecificObject", &P::SpecificObject),
            Scalar<P>("TriggerType", &P::TriggerType),
            Scalar<P>("Visual", &P::Visual)};
}

template <>
std::vector<Field<Structs::TriggerTrap>> FieldsOf()
{
    using T = Structs::TriggerTrap;
    return {Scalar<T>("Damage", &T::Damage), Scalar<T>("HurtChance", &T::HurtChance),
            String<T>("Script", &T::ScriptLength, &T::Script), Scalar<T>("Sound", &T::Sound),
            Scalar<T>("Visual", &T::Visual)};
}

template <>
std::vector<Field<Structs::TimerTrap>> FieldsOf()
{
    using T = Structs::TimerTrap;
    return {
        Scalar<T>("Damage", &T::Damage),         Scalar<T>("Delay", &T::Delay),
        Scalar<T>("HurtChance", &T::HurtChance), String<T>("Script", &T::ScriptLength, &T::Script),
        Scalar<T>("Sound", &T::Sound),           Scalar<T>("Visual", &T::Visual)};
}

template <>
std::vector<Field<Structs::ProjectileTrap>> FieldsOf()
{
    using T = Structs::ProjectileTrap;
    return {
        Scalar<T>("Damage", &T::Damage),         Scalar<T>("Delay", &T::Delay),
        Scalar<T>("HurtChance", &T::HurtChance), Scalar<T>("IsActive", &T::IsActive),
        Scalar<T>("Projectile", &T::Projectile), String<T>("Script", &T::ScriptLength, &T::Script),
        Scalar<T>("Sound", &T::Sound),           Scalar<T>("Visual", &T::Visual)};
}

template <>
std::vector<Field<Structs::ExplosiveTrap>> FieldsOf()
{
    using T = Structs::ExplosiveTrap;
    return {Scalar<T>("Damage", &T::Damage), Scalar<T>("Effect", &T::Effect),
            String<T>("Script", &T::ScriptLength, &T::Script), Scalar<T>("Visual", &T::Visual)};
}

template <>
std::vector<Field<Structs::GameObjectDamage>> FieldsOf()
{
    using D = Structs::GameObjectDamage;
    return {Scalar<D>("Damage", &D::Damage), Scalar<D>("ImmunityDelay", &D::ImmunityDelay),
            Scalar<D>("Max", &D::Max), Scalar<D>("Min", &D::Min), Scalar<D>("Type", &D::Type)};
}

template <>
std::vector<Field<Structs::Projectile>> FieldsOf()
{
    using P = Structs::Projectile;
    return {Scalar<P>("Dedicated", &P::Dedicated),
            Scalar<P>("DisappearOnHit", &P::DisappearOnHit),
            Scalar<P>("ExpireFX", &P::ExpireFX),
            Scalar<P>("ExpireSFX", &P::ExpireSFX),
            Scalar<P>("FriendlyFire", &P::FriendlyFire),
            Scalar<P>("ImpactFX", &P::ImpactFX),
            Scalar<P>("ImpactSFX", &P::ImpactSFX),
            Scalar<P>("IsLaser", &P::IsLaser),
            Scalar<P>("IsMagic", &P::IsMagic),
            Scalar<P>("MaxDistance", &P::MaxDistance),
            Scalar<P>("MaxRotation", &P::MaxRotation),
            Scalar<P>("Model", &P::Model),
            Scalar<P>("ObjectImpactFX", &P::ObjectImpactFX),
            Scalar<P>("ObjectImpactSFX", &P::ObjectImpactSFX),
            Scalar<P>("StayOnFloor", &P::StayOnFloor),
            Scalar<P>("TargetLock", &P::TargetLock),
            Scalar<P>("TimeBetweenHit", &P::TimeBetweenHit),
            Scalar<P>("Timer", &P::Timer),
            Scalar<P>("Velocity", &P::Velocity),
            Scalar<P>("VelocityDamping", &P::VelocityDamping)};
}

template <>
std::vector<Field<Structs::SpawnInfo>> FieldsOf()
{
    using S = Structs::SpawnInfo;
    return {Scalar<S>("Char", &S::Char), Scalar<S>("Prob", &S::Prob), Scalar<S>("Qty", &S::Qty)};
}

template <>
std::vector<Field<Structs::SpawnGroup>> FieldsOf()
{
    using G = Structs::SpawnGroup;
    return {Scalar<G>("ActiveSpotOnly", &G::ActiveSpotOnly), Scalar<G>("Delay", &G::Delay),
            RecordArray<Structs::SpawnInfo, G>("Spawns", &G::SpawnsSize, &G::Spawns)};
}

}  // namespace FixtureRows

namespace
{

using namespace RecordTestSupport;

/// The name table of a type as strings.
template <class T>
std::vector<std::string> Names()
{
    return std::vector<std::string>(std::begin(T::m_dataNames), std::end(T::m_dataNames));
}

TEST(PyDataStructsWorldObjectsTest, RecordSizesAndNameTables)
{
    const std::vector<RecordSize> rows = {
        SizeOf<Structs::ColladaFile>("ColladaFile", 4, 1),
        SizeOf<Structs::DestructibleContainer>("DestructibleContainer", 57, 15),
        SizeOf<Structs::OpenableContainer>("OpenableContainer", 29, 8),
        SizeOf<Structs::Door>("Door", 16, 4),
        SizeOf<Structs::LiftableObject>("LiftableObject", 4, 1),
        SizeOf<Structs::TriggerObject>("TriggerObject", 16, 4),
        SizeOf<Structs::TriggerPlate>("TriggerPlate", 25, 7),
        SizeOf<Structs::TriggerTrap>("TriggerTrap", 20, 5),
        SizeOf<Structs::TimerTrap>("TimerTrap", 24, 6),
        SizeOf<Structs::ProjectileTrap>("ProjectileTrap", 29, 8),
        SizeOf<Structs::ExplosiveTrap>("ExplosiveTrap", 16, 4),
        SizeOf<Structs::GameObjectDamage>("GameObjectDamage", 20, 5),
        SizeOf<Structs::Projectile>("Projectile", 59, 20),
        SizeOf<Structs::SpawnInfo>("SpawnInfo", 12, 3),
        SizeOf<Structs::SpawnGroup>("SpawnGroup", 9, 3),
        SizeOf<Structs::SpawnGroupCap>("SpawnGroupCap", 8, 2),
        SizeOf<Structs::TileOffset>("TileOffset", 4, 2),
        SizeOf<Structs::TileOffsetList>("TileOffsetList", 4, 1),
        SizeOf<Structs::Pos3D>("Pos3D", 12, 3),
    };
    ExpectRecordSizes(rows);
    for (const RecordSize& row : rows)
    {
        SCOPED_TRACE(row.type);
        // One named slot per field, in the ASCII order of the names.
        for (std::size_t i = 0; i < row.names.size(); ++i)
        {
            EXPECT_FALSE(row.names[i].empty());
            if (i > 0)
            {
                EXPECT_LT(row.names[i - 1], row.names[i]) << row.names[i];
            }
        }
    }
    EXPECT_EQ(Names<Structs::GameObjectVisual>(),
              (std::vector<std::string>{"AppearAnim", "DisappearAnim", "IdleActiveAnim", "IdleAnim",
                                        "Palette", "ResID", "Sound"}));
    EXPECT_EQ(Names<Structs::SceneFile>(), std::vector<std::string>{"Name"});
    EXPECT_EQ(Structs::GetMemberIDByString<Structs::Projectile>("TimeBetweenHit"), 16);
    EXPECT_EQ(Structs::GetMemberIDByString<Structs::Projectile>("Timer"), 17);
    EXPECT_EQ(Structs::GetMemberIDByString<Structs::TriggerPlate>("Visual"), 6);
    EXPECT_EQ(Structs::GetMemberIDByString<Structs::TriggerTrap>(""), -1);
}

TEST(PyDataStructsWorldObjectsTest, AContainerReadsItsGoldenBytes)
{
    Bytes bytes;
    for (std::uint32_t v = 1; v <= 7; ++v)
    {
        Append32(bytes, v);  // AirResist .. InteractSound
    }
    bytes.push_back(1);            // KeepSolid: byte 28
    Append32(bytes, 9);            // LightningResist: from byte 29
    Append32(bytes, 10);           // Loot
    AppendString(bytes, "ab");     // Script
    Append32(bytes, 12);           // TrapChance
    Append32(bytes, 13);           // TrapType
    Append32(bytes, 0xffffffffu);  // Visual
    Append32(bytes, 15);           // WaterResist
    ASSERT_EQ(bytes.size(), 59u);
    BytesStream stream(bytes);
    Structs::DestructibleContainer box;
    ASSERT_TRUE(box.read(&stream));
    EXPECT_EQ(stream.tell(), 59u);
    EXPECT_EQ(box.InteractSound, 7);
    EXPECT_TRUE(box.KeepSolid);
    EXPECT_EQ(box.LightningResist, 9);
    EXPECT_EQ(box.Loot, 10);
    ASSERT_EQ(box.ScriptLength, 2u);
    EXPECT_STREQ(box.Script, "ab");
    EXPECT_EQ(box.TrapType, 13);
    EXPECT_EQ(box.Visual, -1);
    EXPECT_EQ(box.WaterResist, 15);
    box.finalize();
    box.finalize();
    EXPECT_EQ(box.Script, nullptr);

    // A script of length 0 reads as an empty string, not as a missing one.
    Bytes door;
    AppendString(door, "");
    Append32(door, 4);
    Append32(door, 5);
    Append32(door, 6);
    BytesStream doorStream(door);
    Structs::Door gate;
    ASSERT_TRUE(gate.read(&doorStream));
    ASSERT_NE(gate.Script, nullptr);
    EXPECT_STREQ(gate.Script, "");
    EXPECT_EQ(gate.SoundClose, 4);
    EXPECT_EQ(gate.Visual, 6);
}

TEST(PyDataStructsWorldObjectsTest, AProjectileAndAPlatePackTheirOneByteFields)
{
    Bytes bytes = {1, 0};                               // Dedicated, DisappearOnHit
    Append32(bytes, 3);                                 // ExpireFX
    Append32(bytes, 4);                                 // ExpireSFX
    bytes.push_back(1);                                 // FriendlyFire: byte 10
    Append32(bytes, 6);                                 // ImpactFX
    Append32(bytes, 7);                                 // ImpactSFX
    bytes.push_back(0);                                 // IsLaser
    bytes.push_back(1);                                 // IsMagic
    Append32(bytes, 0xbf800000u);                       // MaxDistance -1.0
    Append32(bytes, 11);                                // MaxRotation
    Append32(bytes, 0xfffffffeu);                       // Model -2
    Append32(bytes, 13);                                // ObjectImpactFX
    Append32(bytes, 0xffffffffu);                       // ObjectImpactSFX
    bytes.push_back(1);                                 // StayOnFloor
    bytes.push_back(0);                                 // TargetLock
    Append32(bytes, 250);                               // TimeBetweenHit
    Append32(bytes, static_cast<std::uint32_t>(-666));  // Timer
    Append32(bytes, 0x41480000u);                       // Velocity 12.5
    Append32(bytes, 0x3fc00000u);                       // VelocityDamping 1.5
    ASSERT_EQ(bytes.size(), 59u);
    BytesStream stream(bytes);
    Structs::Projectile shot;
    ASSERT_TRUE(shot.read(&stream));
    EXPECT_TRUE(shot.Dedicated);
    EXPECT_FALSE(shot.DisappearOnHit);
    EXPECT_TRUE(shot.FriendlyFire);
    EXPECT_EQ(shot.ImpactSFX, 7);
    EXPECT_TRUE(shot.IsMagic);
    EXPECT_EQ(shot.MaxDistance, -1.0f);
    EXPECT_EQ(shot.Model, -2);
    EXPECT_EQ(shot.ObjectImpactSFX, -1);
    EXPECT_TRUE(shot.StayOnFloor);
    EXPECT_EQ(shot.TimeBetweenHit, 250);
    EXPECT_EQ(shot.Timer, -666);
    EXPECT_EQ(shot.Velocity, 12.5f);
    EXPECT_EQ(shot.VelocityDamping, 1.5f);

    Bytes plate;
    Append32(plate, 5);  // Behavior
    plate.push_back(1);  // IsActive
    for (std::uint32_t v : {0xffffffffu, 2u, 1u, 4u, 3u})
    {
        Append32(plate, v);  // SoundOff, SoundOn, SpecificObject, TriggerType, Visual
    }
    BytesStream plateStream(plate);
    Structs::TriggerPlate pad;
    ASSERT_TRUE(pad.read(&plateStream));
    EXPECT_EQ(plateStream.tell(), 25u);
    EXPECT_TRUE(pad.IsActive);
    EXPECT_EQ(pad.SoundOff, -1);
    EXPECT_EQ(pad.SpecificObject, 1);
    EXPECT_EQ(pad.TriggerType, 4);
    EXPECT_EQ(pad.Visual, 3);
}

TEST(PyDataStructsWorldObjectsTest, ListsOwnTheirElementsAndCountsAreBounded)
{
    Bytes group = {1};
    Append32(group, 8000);  // Delay
    Append32(group, 2);     // Spawns
    for (std::uint32_t v : {4u, 3u, 2u, 5u, 1u, 0u})
    {
        Append32(group, v);
    }
    BytesStream stream(group);
    Structs::SpawnGroup spawns;
    ASSERT_TRUE(spawns.read(&stream));
    EXPECT_EQ(stream.tell(), 9u + 24u);
    EXPECT_TRUE(spawns.ActiveSpotOnly);
    EXPECT_EQ(spawns.Delay, 8000);
    ASSERT_EQ(spawns.SpawnsSize, 2u);
    EXPECT_EQ(spawns.Spawns[0].Char, 4);
    EXPECT_EQ(spawns.Spawns[1].Prob, 1);
    EXPECT_EQ(spawns.Spawns[1].Qty, 0);
    spawns.finalize();
    EXPECT_EQ(spawns.Spawns, nullptr);
    EXPECT_EQ(spawns.SpawnsSize, 0u);

    // A count that the bytes left cannot hold fails instead of allocating for it.
    Bytes tooMany = {0};
    Append32(tooMany, 0);
    Append32(tooMany, 3);
    Append32(tooMany, 1);
    BytesStream shortStream(tooMany);
    EXPECT_FALSE(spawns.read(&shortStream));
    spawns.finalize();

    Bytes tiles;
    Append32(tiles, 2);
    tiles.insert(tiles.end(), {0xff, 0xff, 2, 0, 3, 0, 0xfc, 0xff});
    BytesStream tileStream(tiles);
    Structs::TileOffsetList offsets;
    ASSERT_TRUE(offsets.read(&tileStream));
    ASSERT_EQ(offsets.list_entriesSize, 2u);
    EXPECT_EQ(offsets.list_entries[0].X, -1);
    EXPECT_EQ(offsets.list_entries[1].Y, -4);
    offsets.finalize();

    Bytes point;
    for (std::uint32_t v : {0x3f800000u, 0xc0000000u, 0x40400000u})
    {
        Append32(point, v);
    }
    BytesStream pointStream(point);
    Structs::Pos3D offset;
    ASSERT_TRUE(offset.read(&pointStream));
    EXPECT_EQ(offset.x, 1.0f);
    EXPECT_EQ(offset.y, -2.0f);
    EXPECT_EQ(offset.z, 3.0f);
}

class PyDataStructsWorldObjectsFixtureTest : public FixtureRows::LoadedFixture
{
};

TEST_F(PyDataStructsWorldObjectsFixtureTest, EveryTableLoadsAndAgreesWithItsRows)
{
    for (const char* data :
         {"game_objects", "projectiles", "spawn_groups", "character_models_dictionary",
          "animations_dictionary", "effects_dictionary", "projectiles_dictionary",
          "game_objects_dictionary"})
    {
        EXPECT_TRUE(Loaded(data)) << data << ": " << m_output;
    }
    FixtureRows::ExpectEveryFieldChecked<Structs::ColladaFile>();
    FixtureRows::ExpectEveryFieldChecked<Structs::DestructibleContainer>();
    FixtureRows::ExpectEveryFieldChecked<Structs::OpenableContainer>();
    FixtureRows::ExpectEveryFieldChecked<Structs::Door>();
    FixtureRows::ExpectEveryFieldChecked<Structs::LiftableObject>();
    FixtureRows::ExpectEveryFieldChecked<Structs::TriggerObject>();
    FixtureRows::ExpectEveryFieldChecked<Structs::TriggerPlate>();
    FixtureRows::ExpectEveryFieldChecked<Structs::TriggerTrap>();
    FixtureRows::ExpectEveryFieldChecked<Structs::TimerTrap>();
    FixtureRows::ExpectEveryFieldChecked<Structs::ProjectileTrap>();
    FixtureRows::ExpectEveryFieldChecked<Structs::ExplosiveTrap>();
    FixtureRows::ExpectEveryFieldChecked<Structs::GameObjectDamage>();
    FixtureRows::ExpectEveryFieldChecked<Structs::Projectile>();
    FixtureRows::ExpectEveryFieldChecked<Structs::SpawnInfo>();
    FixtureRows::ExpectEveryFieldChecked<Structs::SpawnGroup>();

    using FixtureRows::ExpectTableMatches;
    using FixtureRows::ReadSource;
    const FixtureRows::Json objects = ReadSource("game_objects");
    ExpectTableMatches<Arrays::DestructibleContainers>(objects, m_values);
    ExpectTableMatches<Arrays::Doors>(objects, m_values);
    ExpectTableMatches<Arrays::ExplosiveTraps>(objects, m_values);
    ExpectTableMatches<Arrays::GameObjectDamager>(objects, m_values);
    ExpectTableMatches<Arrays::LiftableObjects>(objects, m_values);
    ExpectTableMatches<Arrays::OpenableContainers>(objects, m_values);
    ExpectTableMatches<Arrays::ProjectileTraps>(objects, m_values);
    ExpectTableMatches<Arrays::TimerTraps>(objects, m_values);
    ExpectTableMatches<Arrays::TriggerObjects>(objects, m_values);
    ExpectTableMatches<Arrays::TriggerPlates>(objects, m_values);
    ExpectTableMatches<Arrays::TriggerTraps>(objects, m_values);
    ExpectTableMatches<Arrays::ProjectileTable>(ReadSource("projectiles"), m_values);
    ExpectTableMatches<Arrays::SpawnGroups>(ReadSource("spawn_groups"), m_values);
    ExpectTableMatches<Arrays::ModelDict>(ReadSource("character_models_dictionary"), m_values);
    ExpectTableMatches<Arrays::AnimDict>(ReadSource("animations_dictionary"), m_values);
    ExpectTableMatches<Arrays::EffectDict>(ReadSource("effects_dictionary"), m_values);
    ExpectTableMatches<Arrays::ProjectileDict>(ReadSource("projectiles_dictionary"), m_values);
    ExpectTableMatches<Arrays::GameObjectDict>(ReadSource("game_objects_dictionary"), m_values);
}

TEST_F(PyDataStructsWorldObjectsFixtureTest, RowsAreFoundByNameAndKeepTheirReferences)
{
    struct Case
    {
        const char* className;
        const char* memberName;
        std::int32_t id;
    };
    const Case cases[] = {
        {"Doors", "door_gate", 1},
        {"TriggerPlates", "plate_idol", 1},
        {"SpawnGroups", "empty", 2},
        {"ProjectileTable", "laser", 2},
        {"GameObjectDamager", "fire_jet", 1},
        {"GameObjectDict", "spikes", 3},
        {"GameObjectDict", "Spikes", -1},
        {"TriggerPlate", "SpecificObject", 4},
        {"GameObjectDamage", "ImmunityDelay", 1},
        {"SpawnGroup", "Spawns", 2},
        {"TileOffsetList", "list_entries", 0},
        {"SpawnInfo", "Char", -1},  // held only inside other records: no lookup
        {"Pos3D", "x", -1},
        {"GameObjectVisual", "Palette", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.className) + "." + c.memberName);
        EXPECT_EQ(m_arrays.GetOID(c.className, c.memberName), c.id);
    }

    // A plate that waits for a liftable object names that object's row.
    const Structs::TriggerPlate& plate = Arrays::TriggerPlates::members[1];
    EXPECT_EQ(plate.SpecificObject, m_arrays.GetOID("LiftableObjects", "idol"));
    // A trap's damage and projectile are rows of their tables.
    const Structs::ProjectileTrap& wall = Arrays::ProjectileTraps::members[0];
    EXPECT_EQ(wall.Damage, m_arrays.GetOID("GameObjectDamager", "spikes"));
    EXPECT_EQ(wall.Projectile, m_arrays.GetOID("ProjectileTable", "arrow"));
    // The unsigned immunity length keeps values past the signed range.
    EXPECT_EQ(Arrays::GameObjectDamager::members[2].ImmunityDelay, 4000000000u);
    EXPECT_EQ(Arrays::SpawnGroups::members[2].SpawnsSize, 0u);
}

}  // namespace
