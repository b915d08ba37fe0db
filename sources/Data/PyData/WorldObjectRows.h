#pragma once

#include "Data/PyData/PyDataStructs_world_objects.h"

#include <cstdint>
#include <span>
#include <string>

/// What the rows of the world-object, projectile and spawn-group tables mean to the objects that
/// use them: scene-file overrides, the effects a projectile plays when it ends, the damage of a
/// hit, what a trigger plate counts and the draw of a spawn wave. The records only hold values;
/// these functions read them. Row numbers from scripts are checked with Arrays::RowAt. Main
/// thread only.
namespace WorldObjectRows
{

/// The folder that containers, traps and trigger objects load their object scripts from.
inline constexpr const char OBJECT_SCRIPT_FOLDER[] = "data/scripts/objects/";
/// The projectile Timer that stands for the length of the first clip of the projectile's model.
inline constexpr std::int32_t TIMER_OF_FIRST_CLIP = -666;
/// The trigger plate Behavior that keeps a plate activated once it has been activated.
inline constexpr std::int32_t PLATE_BEHAVIOR_STAYS_ACTIVATED = 5;
/// Milliseconds after which a spawn wave that found no usable spot is tried again.
inline constexpr std::int32_t SPAWN_RETRY_DELAY_MS = 1000;

/// Whether a row's Script names an object script: false for null or an empty name.
bool HasScript(const char* script);

/// The scene file that replaces the level's file of an object whose row has the given Visual:
/// the Name of that row of Arrays::GameObjectDict; null for -1 or a row outside the table, when
/// the object keeps the level's file. Owned by the table.
const char* VisualSceneFile(std::int32_t visual);

// ---- Countdowns ----

/// One update of the period countdown of a timer trap, a projectile trap (Delay) or a spawn group.
struct CountdownStep
{
    std::int32_t remainingMs = 0;  ///< the countdown after the update
    bool fires = false;            ///< whether the trap activates or shoots, or the wave comes
};

/// The countdown falls by frameMs; once it is no longer above 0 it fires and starts again at
/// delayMs, unless busy (a timer trap whose activation is not over), when it waits at 0.
CountdownStep StepCountdown(std::int32_t remainingMs, std::uint32_t frameMs, std::int32_t delayMs,
                            bool busy);

// ---- Projectiles ----

/// The scene file of a projectile's visual (its row of Arrays::ProjectileDict); null when Model
/// is negative or outside the table, when the projectile has no visual. Owned by the table.
const char* ProjectileModelFile(const Structs::Projectile& projectile);

/// A projectile's lifetime in milliseconds: Timer, or for TIMER_OF_FIRST_CLIP the length of the
/// first clip of its model (firstClipMs), or 0 when it has no model.
std::int32_t ProjectileLifetimeMs(const Structs::Projectile& projectile, std::int32_t firstClipMs);

/// Whether a projectile at distance (from the point where it was shot) has reached MaxDistance;
/// never for a negative MaxDistance.
bool ReachedMaxDistance(const Structs::Projectile& projectile, float distance);

/// A projectile's speed after one update of frameMs milliseconds: VelocityDamping per second.
float DampedVelocity(const Structs::Projectile& projectile, float velocity, std::uint32_t frameMs);

/// How a projectile ended.
enum class ProjectileEnd
{
    EXPIRED,        ///< Timer ran out, no speed left, MaxDistance reached or ended by a hit handler
    HIT_CHARACTER,  ///< hit a character
    HIT_OTHER,      ///< hit anything else, or the ground stopped it
    LEFT_THE_LEVEL,  ///< left every room of the level
};

/// An effect set (row of Arrays::AnimatedEffectTable) and a sound (row of Arrays::Sounds); -1
/// for each that is not played.
struct ProjectileEffects
{
    std::int32_t effect = -1;
    std::int32_t sound = -1;
};

/// The effect set and sound a projectile plays where it ends: ObjectImpact* fall back on Impact*
/// when ObjectImpactSFX is -1 (both) or only ObjectImpactFX is -1 (the effect).
ProjectileEffects EffectsOfEnd(const Structs::Projectile& projectile, ProjectileEnd end);

// ---- Damage sources ----

/// Whether hits of the source are blocked by, and start, the victim's immunity timer of their
/// damage type: ImmunityDelay not 0 and Damage 0 or more.
bool GrantsImmunity(const Structs::GameObjectDamage& source);

/// Whether the damage of a hit takes a draw of the game's random sequence: not when Max + 1 is
/// Min, nor when Max lies further below Min (the data then has no range to draw from).
bool DamageTakesDraw(const Structs::GameObjectDamage& source);

/// The damage of one hit, from Min to Max both included, given the draw (ignored when
/// DamageTakesDraw is false, the damage then being Min).
std::int32_t DamageOfHit(const Structs::GameObjectDamage& source, std::uint32_t draw);

/// Whether a trap hit that does damage puts the victim into its hurt reaction: its property
/// Hurt_Resist_Chance (24.8 fixed point) is below the trap's HurtChance (whole units).
bool CausesHurtReaction(std::int32_t hurtChance, std::int32_t hurtResistChance);

// ---- Trigger plates ----

/// What stands inside a plate's zone at one update.
struct PlateZoneContents
{
    std::uint32_t objects = 0;        ///< every object inside the zone
    std::uint32_t players = 0;        ///< the players inside the zone
    std::uint32_t nonCharacters = 0;  ///< the objects inside that are not characters
    /// The rows of Arrays::LiftableObjects of the liftable objects inside the zone.
    std::span<const std::int32_t> liftableRows;
};

/// The activating contacts a plate of this row counts among the zone's contents (see TriggerType);
/// 0 for a TriggerType outside 0 to 4.
std::uint32_t PlateContacts(const Structs::TriggerPlate& plate, const PlateZoneContents& zone);

/// The number of contacts that activates the plate: 1 for TriggerType 1, playersInGame for 2,
/// the plate's level property number_of_objects (numberOfObjects) otherwise.
std::uint32_t PlateContactsNeeded(const Structs::TriggerPlate& plate, std::uint32_t numberOfObjects,
                                  std::uint32_t playersInGame);

/// Whether a plate of this row, once activated, stays activated and is no longer updated.
bool PlateStaysActivated(const Structs::TriggerPlate& plate);

// ---- Spawn groups ----

/// The sum of the Prob of a group's entries; a wave spawns nothing when it is below 1.
std::int64_t SpawnWeightSum(const Structs::SpawnGroup& group);

/// The entry a wave draws, given a draw of the game's random sequence: the draw is reduced
/// modulo the weight sum and the entries' Prob are subtracted in order until it falls below 0.
/// -1 when the group has no entry or a weight sum below 1, or no entry is reached.
std::int32_t DrawSpawnEntry(const Structs::SpawnGroup& group, std::uint32_t draw);

/// The number of characters an entry spawns when usableSpots spots are usable: Qty, at most one
/// per spot, and none for a Qty below 1.
std::uint32_t SpawnCount(const Structs::SpawnInfo& entry, std::uint32_t usableSpots);

/// The most characters of the group of SpawnGroups row groupRow alive at once: the MaxAlive of
/// the first SpawnGroupCaps row naming the group; 0 (no cap: the group spawns every period)
/// when no row names it or its MaxAlive is below 1.
std::uint32_t SpawnCap(std::int32_t groupRow);

/// The name of the number-th spawned character: "Spawn_%05u".
std::string SpawnName(std::uint32_t number);

}  // namespace WorldObjectRows
