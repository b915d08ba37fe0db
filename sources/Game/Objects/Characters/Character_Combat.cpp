#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Data/PyData/WorldObjectRows.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Utils/Assert.h"
#include "Utils/ProfilingContext.h"
#include "Utils/Random.h"

#include <algorithm>
#include <cstdint>

// Design note. An attack is rolled from Random::s_seed in a fixed order of draws (to-hit and
// its dodge draw, block, critical, hurt, push, stun, fear, slow, then the damage ranges); loot,
// AI and effects draw from the same sequence, so the order is part of the game. The markers one
// resolution shares (attacker, defender, level difference, critical, blocked, hand, skill) live
// in a Resolution on the stack rather than in file statics. Values are 24.8 fixed point; sums
// that may leave 32 bits are taken in 64 bits and narrowed once, checked.

namespace
{

constexpr std::int32_t ONE = 256;
constexpr std::int32_t ELEMENT_COUNT = 5;
constexpr std::uint32_t NO_HIT_ROLL = 98;
constexpr std::uint32_t SURE_HIT_ROLL = 50;
constexpr std::int32_t STATE_STUNNED = 9;

// Attack-request bits.
constexpr std::uint32_t A_WEAPON_HIT = (1u << 0) | (1u << 2);
constexpr std::uint32_t A_SPELL_HIT = (1u << 1) | (1u << 3);
constexpr std::uint32_t A_BLOCK = 1u << 4;
constexpr std::uint32_t A_WEAPON_CRIT = 1u << 5;
constexpr std::uint32_t A_SPELL_CRIT = 1u << 6;
constexpr std::uint32_t A_WEAPON_DAMAGE = 1u << 17;
constexpr std::uint32_t A_SPELL_DAMAGE = 1u << 18;
constexpr std::uint32_t A_FIXED_DAMAGE = 1u << 19;
constexpr std::uint32_t A_BLOOD = 1u << 21;
constexpr std::uint32_t A_OFF_HAND = 1u << 26;
constexpr std::uint32_t A_SKILL = 1u << 27;
constexpr std::uint32_t A_SPELL = 1u << 28;
constexpr std::uint32_t A_DOT = 1u << 29;
constexpr std::uint32_t MASK_WEAPON = A_WEAPON_HIT | A_BLOCK | A_WEAPON_CRIT | (1u << 7) |
                                      (1u << 9) | (1u << 11) | (1u << 13) | (1u << 15) |
                                      A_WEAPON_DAMAGE | A_BLOOD;
constexpr std::uint32_t MASK_RANGED = A_SPELL_HIT | A_SPELL_CRIT | (1u << 8) | (1u << 10) |
                                      (1u << 12) | (1u << 14) | (1u << 16) | A_SPELL_DAMAGE;

/// A chance test: its request bit for kind 0 (kind 2 is the next bit), the chance properties of
/// both kinds, the defender's resistance and the outcome bit it sets.
struct ChanceTest
{
    std::uint32_t kind0Bit;
    std::int32_t chance0;
    std::int32_t chance2;
    std::int32_t resist;
    std::uint8_t result;
    bool slow;
};
constexpr ChanceTest HURT{1u << 7, 135, 182, 134, Character::RESULT_HURT, false};
constexpr ChanceTest PUSH{1u << 9, 137, 183, 136, Character::RESULT_PUSH, false};
constexpr ChanceTest STUN{1u << 11, 139, 184, 138, Character::RESULT_STUN, false};
constexpr ChanceTest FEAR{1u << 13, 142, 186, 141, Character::RESULT_FEAR, false};
constexpr ChanceTest SLOW{1u << 15, 145, 188, 144, 0, true};

/// What one resolution shares between its steps.
struct Resolution
{
    Character::AttackResult& result;
    const Character& a;
    const Character& d;
    std::int32_t dlevel;
    bool critical = false;
    bool blocked = false;
    bool offHand = false;
    bool skill = false;

    std::int32_t A(std::int32_t id) const { return a.PROPS_Get(id); }
    std::int32_t D(std::int32_t id) const { return d.PROPS_Get(id); }
};

std::int32_t Narrow(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

std::uint32_t PercentRoll()
{
    return Random::Draw(false) % 100;
}

/// A range roll over span; 0 (no draw) when min equals max.
std::int32_t RangeRoll(std::int32_t min, std::int32_t max)
{
    if (max == min)
    {
        return 0;
    }
    const auto span = static_cast<std::uint32_t>(max - min);
    return span == 0 ? 0 : static_cast<std::int32_t>(Random::Draw(false) % span);
}

/// The percentage of an elemental damage a resistance (whole percent) lets through, 0 to 100.
/// Proportional, so every resistance counts, not only whole hundreds.
std::int64_t ResistanceShare(const Resolution& r, std::int32_t element)
{
    return 100 - std::clamp<std::int64_t>(r.D(PROP_RESISTANCE_FIRST + element) >> 8, 0, 100);
}

bool ValidElement(std::int32_t element)
{
    return element >= 0 && element < ELEMENT_COUNT;
}

/// Miss or dodge of a to-hit roll r (24.8 percent) of kind 0 (weapon) or 2 (spell, ranged).
void MissOrDodge(Resolution& r, int kind, std::int64_t roll, std::int32_t element)
{
    const std::uint32_t dodgeRoll = PercentRoll();
    if (kind != 0 && kind != 2)
    {
        return;
    }
    if (roll >= NO_HIT_ROLL * ONE)
    {
        r.result.results |= Character::RESULT_MISS;
        return;
    }
    if (roll < SURE_HIT_ROLL * ONE)
    {
        return;
    }
    std::int64_t toHit = 75LL * ONE + 2LL * r.dlevel;
    if (kind == 0)
    {
        toHit += (static_cast<std::int64_t>(std::max(r.A(PROP_RATING_ATTACK), ONE)) -
                  r.D(PROP_RATING_DEFENSE)) *
                     51 >>
                 8;
    }
    else
    {
        std::int64_t rating =
            r.A(PROP_SPELL_RATING_ATTACK) - static_cast<std::int64_t>(r.D(PROP_SPELL_RATING_DODGE));
        if (ValidElement(element))
        {
            rating += r.A(PROP_SPELL_RATING_ELEMENT_FIRST + element);
        }
        toHit += 2 * rating;
    }
    if (roll >= toHit)
    {
        r.result.results |= Character::RESULT_MISS;
    }
    else if (kind == 0 && static_cast<std::int64_t>(dodgeRoll) * ONE <
                              static_cast<std::int64_t>(r.D(PROP_RATING_DODGE)) - r.dlevel)
    {
        r.result.results |= Character::RESULT_DODGE;
    }
}

/// Kind 0 or 2 of a chance test, by the request bits; -1 when neither bit is set.
int KindOf(std::uint32_t flags, std::uint32_t kind0Bit)
{
    return (flags & kind0Bit) != 0 ? 0 : (flags & (kind0Bit << 1)) != 0 ? 2 : -1;
}

bool PassesChance(const Resolution& r, const ChanceTest& test, int kind, std::uint32_t roll)
{
    if (kind != 0 && kind != 2)
    {
        return false;
    }
    const std::int64_t chance = r.A(kind == 0 ? test.chance0 : test.chance2);
    if (chance <= 0)
    {
        return false;
    }
    const std::int64_t resist = r.D(test.resist);
    std::int64_t threshold = 0;
    if (test.slow)
    {
        const auto first = static_cast<std::int64_t>(static_cast<float>(chance) +
                                                     0.125f * static_cast<float>(r.A(PROP_LEVEL)));
        threshold = static_cast<std::int64_t>(static_cast<float>(first - resist) -
                                              0.125f * static_cast<float>(r.D(PROP_LEVEL)));
    }
    else
    {
        threshold = chance + 5LL * r.A(PROP_LEVEL) - resist - 5LL * r.D(PROP_LEVEL);
    }
    return static_cast<std::int64_t>(roll) * ONE < threshold;
}

void RollChance(Resolution& r, const ChanceTest& test, std::uint32_t roll)
{
    if (PassesChance(r, test, KindOf(r.result.attackFlags, test.kind0Bit), roll))
    {
        if (test.slow)
        {
            r.result.moreResults |= Character::MORE_SLOW;
        }
        else
        {
            r.result.results |= test.result;
        }
    }
}

std::int32_t AtLeastOnePoint(std::int64_t damage)
{
    return damage < 1 ? ONE : Narrow(damage);
}

void DamageOverTime(Resolution& r)
{
    const std::int32_t duration = r.A(r.skill ? PROP_SKILL_DOT_DURATION : PROP_DOT_DURATION);
    if (duration <= 0)
    {
        return;
    }
    const std::int32_t min = r.A(r.skill ? PROP_SKILL_DOT_MIN : PROP_DOT_MIN);
    const std::int32_t max = r.A(r.skill ? PROP_SKILL_DOT_MAX : PROP_DOT_MAX);
    std::int64_t dmg = static_cast<std::int64_t>(min) + RangeRoll(min, max);
    std::int32_t element = -1;
    if (r.skill)
    {
        element = r.A(PROP_SKILL_DOT_ELEMENT) >> 8;
        if (ValidElement(element))
        {
            dmg = std::max<std::int64_t>(dmg - r.D(PROP_RESISTANCE_FIRST + element), 0);
        }
    }
    r.result.dotDuration = duration;
    r.result.dotDamage = Narrow(dmg);
    r.result.dotElement = element;
}

void Leech(Resolution& r, std::int64_t damage)
{
    r.result.leechHP = Narrow((damage * r.A(PROP_LEECH_HP) >> 8) / 100);
    r.result.leechMP = Narrow((damage * r.A(PROP_LEECH_MP) >> 8) / 100);
}

void WeaponDamage(Resolution& r, const Character& defender)
{
    std::int32_t min = r.offHand ? r.A(PROP_DAMAGE_MIN_OFF) : r.A(PROP_DAMAGE_MIN_MAIN);
    std::int32_t max = r.offHand ? r.A(PROP_DAMAGE_MAX_OFF) : r.A(PROP_DAMAGE_MAX_MAIN);
    const std::int32_t element =
        (r.offHand ? r.A(PROP_ELEMENT_TYPE_OFF) : r.A(PROP_ELEMENT_TYPE_MAIN)) >> 8;
    if (r.skill)
    {
        min = r.A(PROP_SKILL_MIN);
        max = r.A(PROP_SKILL_MAX);
    }
    min = std::max(min, 0);
    max = std::max(max, 0);
    std::int64_t damage = static_cast<std::int64_t>(RangeRoll(min, max)) + min;
    if (defender.SM_GetState() == STATE_STUNNED)
    {
        damage += r.A(PROP_BONUS_STUNNED);
    }
    if (r.D(PROP_TARGET_RANK_LIMIT) < r.A(PROP_TARGET_RANK))
    {
        damage += r.A(PROP_BONUS_SNEAKING);
    }
    damage += static_cast<std::int64_t>(r.a.m_consecutiveHits) * r.A(PROP_BONUS_COMBO);
    if (r.blocked)
    {
        damage = damage * r.D(PROP_BLOCK_MITIGATION) >> 8;
    }
    if (r.critical)
    {
        damage += max;
    }
    damage -= static_cast<std::int64_t>(r.D(PROP_PHYSICAL_ARMOR)) * 25 >> 8;
    damage = AtLeastOnePoint(damage);
    if (!r.skill)
    {
        Leech(r, damage);
    }
    r.result.element = element;
    if (ValidElement(element))
    {
        const std::int32_t emin =
            r.offHand ? r.A(PROP_ELEMENT_MIN_OFF) : r.A(PROP_ELEMENT_MIN_MAIN);
        const std::int32_t emax =
            r.offHand ? r.A(PROP_ELEMENT_MAX_OFF) : r.A(PROP_ELEMENT_MAX_MAIN);
        if (emin >= 0 && emax >= 0)
        {
            const std::int64_t roll = RangeRoll(emin, emax);
            damage += (roll + emin) * ResistanceShare(r, element) / 100;
            damage = AtLeastOnePoint(damage);
        }
    }
    r.result.damage = Narrow(damage);
    DamageOverTime(r);
}

void SpellDamage(Resolution& r)
{
    std::int32_t min = r.skill ? r.A(PROP_SKILL_MIN) : r.A(PROP_DAMAGE_MIN_MAIN);
    std::int32_t max = r.skill ? r.A(PROP_SKILL_MAX) : r.A(PROP_DAMAGE_MAX_MAIN);
    const std::int32_t element = r.skill ? r.result.element : r.A(PROP_ELEMENT_TYPE_MAIN) >> 8;
    r.result.element = element;
    std::int64_t damage = 0;
    if (min != 0 || max != 0)
    {
        min = std::max(min, 0);
        max = std::max(max, 0);
        damage = static_cast<std::int64_t>(RangeRoll(min, max)) + min;
        if (ValidElement(element))
        {
            const std::int64_t share = ResistanceShare(r, element);
            damage =
                share <= 0
                    ? ONE
                    : AtLeastOnePoint((r.A(PROP_SPELL_DAMAGE_ELEMENT_FIRST + element) + damage) *
                                      share / 100);
        }
        if (r.critical)
        {
            damage += max;
        }
        damage -= static_cast<std::int64_t>(r.D(PROP_MAGICAL_ARMOR)) * 51 >> 8;
        damage = AtLeastOnePoint(damage);
    }
    r.result.damage = Narrow(damage);
    if (r.skill)
    {
        DamageOverTime(r);
    }
    else
    {
        Leech(r, damage);
    }
}

}  // namespace

// ---- Formula operations ----

void Character::F_MeleeAttack(AttackResult& result, Character* attacker, Character* defender,
                              bool offHand, bool ranged)
{
    ASSERT(attacker != nullptr && "attacker");
    ASSERT(defender != nullptr && "defender");
    if (attacker == nullptr || defender == nullptr)
    {
        return;
    }
    const std::int32_t weaponType = attacker->GetEquippedWeaponCategory(offHand ? 2 : 1);
    if (ranged)
    {
        const std::int32_t cleanUp = Arrays::GetMemberIDByString<Arrays::ClassTable>("SnS_CleanUp");
        if (cleanUp >= 0)
        {
            attacker->PROPS_ApplyClass(cleanUp, false);
        }
    }
    const std::uint32_t flags = (ranged ? MASK_RANGED : MASK_WEAPON) | (offHand ? A_OFF_HAND : 0);
    _F_CalculateResult(result, attacker, defender, flags, weaponType, -1, 0);
}

void Character::F_SpellAttack(AttackResult& result, Character* attacker, Character* defender,
                              std::int32_t element, std::uint32_t extraFlags)
{
    ASSERT(attacker != nullptr && "attacker");
    ASSERT(defender != nullptr && "defender");
    _F_CalculateResult(result, attacker, defender, extraFlags | MASK_RANGED | A_SPELL, -1, element,
                       0);
}

void Character::F_SkillAttack(AttackResult& result, Character* attacker, Character* defender,
                              std::uint32_t flags, std::int32_t element)
{
    ASSERT(attacker != nullptr && "attacker");
    ASSERT(defender != nullptr && "defender");
    const std::int32_t weaponType =
        attacker != nullptr ? attacker->GetEquippedWeaponCategory((flags & A_OFF_HAND) != 0 ? 2 : 1)
                            : -1;
    _F_CalculateResult(result, attacker, defender, flags | A_SKILL, weaponType, element, 0);
}

void Character::F_DotAttack(AttackResult& result, Character* attacker, Character* defender,
                            std::int32_t damage, std::int32_t element)
{
    ASSERT(attacker != nullptr && "attacker");
    ASSERT(defender != nullptr && "defender");
    _F_CalculateResult(result, attacker, defender, A_FIXED_DAMAGE | A_DOT, -1, element, damage);
}

void Character::F_GOAttack(AttackResult& result, GameObject* object, Character* defender,
                           std::int32_t damagerRow, std::int32_t hurtPower)
{
    (void)object;
    result = AttackResult{};
    result.damage = 0;
    const Structs::GameObjectDamage* row = Arrays::RowAt<Arrays::GameObjectDamager>(damagerRow);
    if (row == nullptr || defender == nullptr)
    {
        return;
    }
    const std::uint32_t draw = WorldObjectRows::DamageTakesDraw(*row) ? Random::Draw(false) : 0;
    result.element = row->Type;
    if (row->ImmunityDelay != 0 && row->Damage >= 0)
    {
        TimerUtil* immunity = defender->GetImmunityTimer(row->Damage);
        if (immunity != nullptr && immunity->GetRemainingTime() > 0)
        {
            return;
        }
        if (immunity != nullptr)
        {
            immunity->Start(row->ImmunityDelay);
        }
    }
    result.damage =
        Narrow(static_cast<std::int64_t>(WorldObjectRows::DamageOfHit(*row, draw)) * ONE);
    if (result.damage > 0 &&
        WorldObjectRows::CausesHurtReaction(hurtPower, defender->PROPS_Get(HURT.resist)))
    {
        result.results |= RESULT_HURT;
    }
}

// ---- Roll sequence ----

void Character::_F_CalculateResult(AttackResult& result, Character* attacker, Character* defender,
                                   std::uint32_t attackFlags, std::int32_t weaponType,
                                   std::int32_t element, std::int32_t fixedValue)
{
    const ProfilingScope scope("Character::_F_CalculateResult");
    result = AttackResult{};
    result.attackFlags = attackFlags;
    result.weaponType = weaponType;
    result.element = element;
    if (attacker == nullptr || defender == nullptr)
    {
        return;
    }
    Resolution r{result, *attacker, *defender,
                 Narrow(static_cast<std::int64_t>(attacker->PROPS_Get(PROP_LEVEL)) -
                        defender->PROPS_Get(PROP_LEVEL))};
    r.offHand = (attackFlags & A_OFF_HAND) != 0;
    r.skill = (attackFlags & A_SKILL) != 0;

    if ((attackFlags & A_WEAPON_HIT) != 0)
    {
        MissOrDodge(r, 0, static_cast<std::int64_t>(PercentRoll()) * ONE, element);
    }
    else if ((attackFlags & A_SPELL_HIT) != 0)
    {
        MissOrDodge(r, 2, static_cast<std::int64_t>(PercentRoll()) * ONE, element);
    }
    if (result.Has(RESULT_MISS) || result.Has(RESULT_DODGE))
    {
        return;
    }
    if ((attackFlags & A_BLOCK) != 0)
    {
        const std::uint32_t roll = PercentRoll();
        std::int64_t chance = static_cast<std::int64_t>(r.D(PROP_RATING_BLOCK)) - r.dlevel;
        if (defender->HasShield())
        {
            chance += r.D(PROP_RATING_BLOCK_SHIELD);
        }
        if (roll < NO_HIT_ROLL && static_cast<std::int64_t>(roll) * ONE < chance)
        {
            result.results |= RESULT_BLOCK;
            r.blocked = true;
        }
    }
    bool critRolled = false;
    std::uint32_t critRoll = 0;
    if ((attackFlags & A_WEAPON_CRIT) != 0)
    {
        critRoll = PercentRoll();
        critRolled = true;
        r.critical = critRoll < NO_HIT_ROLL &&
                     static_cast<std::int64_t>(critRoll) * ONE <
                         static_cast<std::int64_t>(r.A(PROP_RATING_CRITICAL)) + r.dlevel;
    }
    else if ((attackFlags & A_SPELL_CRIT) != 0)
    {
        critRoll = PercentRoll();
        critRolled = true;
        r.critical = static_cast<std::int64_t>(critRoll) * ONE <
                     static_cast<std::int64_t>(r.A(PROP_SPELL_RATING_CRITICAL)) + r.dlevel;
    }
    if (r.critical)
    {
        result.results |= RESULT_CRITICAL;
    }
    if (KindOf(attackFlags, HURT.kind0Bit) >= 0)
    {
        RollChance(r, HURT, critRolled ? critRoll : PercentRoll());
    }
    for (const ChanceTest* test : {&PUSH, &STUN, &FEAR, &SLOW})
    {
        if (KindOf(attackFlags, test->kind0Bit) >= 0)
        {
            RollChance(r, *test, PercentRoll());
        }
    }
    if ((attackFlags & A_WEAPON_DAMAGE) != 0)
    {
        WeaponDamage(r, *defender);
    }
    else if ((attackFlags & A_SPELL_DAMAGE) != 0)
    {
        SpellDamage(r);
    }
    else if ((attackFlags & A_FIXED_DAMAGE) != 0)
    {
        result.damage = fixedValue;
    }
}

// ---- Range ----

bool Character::CanRangeAttack(int& min, int& max, int& projectile) const
{
    if (PROPS_Get(PROP_RANGE_PROJECTILE) < 0)
    {
        return ItemInventory::CanRangeAttack(min, max, projectile);
    }
    min = PROPS_Get(PROP_RANGE_MIN) >> 8;
    max = PROPS_Get(PROP_RANGE_MAX) >> 8;
    projectile = PROPS_Get(PROP_RANGE_PROJECTILE);
    return true;
}

bool Character::CanRangeAttack() const
{
    return PROPS_Get(PROP_RANGE_PROJECTILE) >= 0 || ItemInventory::CanRangeAttack();
}
