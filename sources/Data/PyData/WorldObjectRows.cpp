#include "Data/PyData/WorldObjectRows.h"

#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"

#include <algorithm>
#include <cstdio>

namespace WorldObjectRows
{

bool HasScript(const char* script)
{
    return script != nullptr && script[0] != '\0';
}

const char* VisualSceneFile(std::int32_t visual)
{
    const Structs::ColladaFile* file = Arrays::RowAt<Arrays::GameObjectDict>(visual);
    return file != nullptr ? file->Name : nullptr;
}

// ---- Countdowns ----

CountdownStep StepCountdown(std::int32_t remainingMs, std::uint32_t frameMs, std::int32_t delayMs,
                            bool busy)
{
    // A long frame cannot wrap the countdown round to a large positive value.
    const std::int64_t left = static_cast<std::int64_t>(remainingMs) - frameMs;
    if (left > 0)
    {
        return {static_cast<std::int32_t>(left), false};
    }
    if (busy)
    {
        return {0, false};
    }
    return {delayMs, true};
}

// ---- Projectiles ----

const char* ProjectileModelFile(const Structs::Projectile& projectile)
{
    const Structs::ColladaFile* file = Arrays::RowAt<Arrays::ProjectileDict>(projectile.Model);
    return file != nullptr ? file->Name : nullptr;
}

std::int32_t ProjectileLifetimeMs(const Structs::Projectile& projectile, std::int32_t firstClipMs)
{
    if (projectile.Timer != TIMER_OF_FIRST_CLIP)
    {
        return projectile.Timer;
    }
    return projectile.Model >= 0 ? firstClipMs : 0;
}

bool ReachedMaxDistance(const Structs::Projectile& projectile, float distance)
{
    return projectile.MaxDistance >= 0.0f && distance >= projectile.MaxDistance;
}

float DampedVelocity(const Structs::Projectile& projectile, float velocity, std::uint32_t frameMs)
{
    return velocity - projectile.VelocityDamping * static_cast<float>(frameMs) / 1000.0f;
}

ProjectileEffects EffectsOfEnd(const Structs::Projectile& projectile, ProjectileEnd end)
{
    switch (end)
    {
        case ProjectileEnd::EXPIRED:
            return {projectile.ExpireFX, projectile.ExpireSFX};
        case ProjectileEnd::HIT_CHARACTER:
            return {projectile.ImpactFX, projectile.ImpactSFX};
        case ProjectileEnd::HIT_OTHER:
            if (projectile.ObjectImpactSFX == -1)
            {
                return {projectile.ImpactFX, projectile.ImpactSFX};
            }
            if (projectile.ObjectImpactFX == -1)
            {
                return {projectile.ImpactFX, projectile.ObjectImpactSFX};
            }
            return {projectile.ObjectImpactFX, projectile.ObjectImpactSFX};
        case ProjectileEnd::LEFT_THE_LEVEL:
            break;
    }
    return {};
}

// ---- Damage sources ----

namespace
{

/// The number of values from Min to Max; 0 or less when Max is below Min.
std::int64_t DamageSpan(const Structs::GameObjectDamage& source)
{
    return static_cast<std::int64_t>(source.Max) - source.Min + 1;
}

}  // namespace

bool GrantsImmunity(const Structs::GameObjectDamage& source)
{
    return source.ImmunityDelay != 0 && source.Damage >= 0;
}

bool DamageTakesDraw(const Structs::GameObjectDamage& source)
{
    return DamageSpan(source) > 0;
}

std::int32_t DamageOfHit(const Structs::GameObjectDamage& source, std::uint32_t draw)
{
    const std::int64_t span = DamageSpan(source);
    if (span <= 0)
    {
        return source.Min;
    }
    return static_cast<std::int32_t>(source.Min + static_cast<std::int64_t>(draw) % span);
}

bool CausesHurtReaction(std::int32_t hurtChance, std::int32_t hurtResistChance)
{
    return static_cast<std::int64_t>(hurtResistChance) <
           static_cast<std::int64_t>(hurtChance) * 256;
}

// ---- Trigger plates ----

std::uint32_t PlateContacts(const Structs::TriggerPlate& plate, const PlateZoneContents& zone)
{
    switch (plate.TriggerType)
    {
        case 0:
            return zone.objects;
        case 1:
        case 2:
            return zone.players;
        case 3:
            return zone.nonCharacters;
        case 4:
            return std::find(zone.liftableRows.begin(), zone.liftableRows.end(),
                             plate.SpecificObject) != zone.liftableRows.end()
                       ? 1
                       : 0;
        default:
            return 0;
    }
}

std::uint32_t PlateContactsNeeded(const Structs::TriggerPlate& plate, std::uint32_t numberOfObjects,
                                  std::uint32_t playersInGame)
{
    switch (plate.TriggerType)
    {
        case 1:
            return 1;
        case 2:
            return playersInGame;
        default:
            return numberOfObjects;
    }
}

bool PlateStaysActivated(const Structs::TriggerPlate& plate)
{
    return plate.Behavior == PLATE_BEHAVIOR_STAYS_ACTIVATED;
}

// ---- Spawn groups ----

std::int64_t SpawnWeightSum(const Structs::SpawnGroup& group)
{
    std::int64_t sum = 0;
    for (std::uint32_t i = 0; i < group.SpawnsSize; ++i)
    {
        sum += group.Spawns[i].Prob;
    }
    return sum;
}

std::int32_t DrawSpawnEntry(const Structs::SpawnGroup& group, std::uint32_t draw)
{
    const std::int64_t sum = SpawnWeightSum(group);
    if (group.SpawnsSize == 0 || sum < 1)
    {
        return -1;
    }
    std::int64_t rest = static_cast<std::int64_t>(draw) % sum;
    for (std::uint32_t i = 0; i < group.SpawnsSize; ++i)
    {
        rest -= group.Spawns[i].Prob;
        if (rest < 0)
        {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

std::uint32_t SpawnCount(const Structs::SpawnInfo& entry, std::uint32_t usableSpots)
{
    if (entry.Qty < 1)
    {
        return 0;
    }
    return std::min(static_cast<std::uint32_t>(entry.Qty), usableSpots);
}

std::uint32_t SpawnCap(std::int32_t groupRow)
{
    for (std::int32_t row = 0; const auto* cap = Arrays::RowAt<Arrays::SpawnGroupCaps>(row); ++row)
    {
        if (cap->Group == groupRow)
        {
            return static_cast<std::uint32_t>(std::max(cap->MaxAlive, 0));
        }
    }
    return 0;
}

std::string SpawnName(std::uint32_t number)
{
    char name[32];
    std::snprintf(name, sizeof(name), "Spawn_%05u", number);
    return name;
}

}  // namespace WorldObjectRows
