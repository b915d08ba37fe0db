// Combat resolution on the sample bundle's characters, with Random::s_seed pinned so that the
// first draw of a resolution gives a chosen percent roll: the caps of the to-hit, block and
// critical tests, the damage steps (bonuses, armour floor, proportional resistances, leech,
// damage over time) and the order and count of the draws.
#include "Game/Objects/Characters/Character.h"
#include "Utils/Random.h"
#include "support/CharacterRows.h"
#include "support/CharacterWorld.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace
{

constexpr std::int32_t LEVEL = 19;
constexpr std::int32_t RATING_ATTACK = 50;
constexpr std::int32_t RATING_DODGE = 60;
constexpr std::int32_t RATING_BLOCK = 61;
constexpr std::int32_t RATING_CRITICAL = 63;
constexpr std::int32_t SPELL_RATING_CRITICAL = 165;
constexpr std::int32_t PHYSICAL_ARMOR = 71;
constexpr std::int32_t RESIST_FIRE = 74;
constexpr std::int32_t DAMAGE_MIN = 79;
constexpr std::int32_t DAMAGE_MAX = 80;
constexpr std::int32_t ELEMENT_MIN = 95;
constexpr std::int32_t ELEMENT_MAX = 96;
constexpr std::int32_t ELEMENT_TYPE = 97;
constexpr std::int32_t DOT_MIN = 123;
constexpr std::int32_t DOT_MAX = 124;
constexpr std::int32_t DOT_DURATION = 125;
constexpr std::int32_t BLOCK_MITIGATION = 121;
constexpr std::int32_t LEECH_HP = 132;
constexpr std::int32_t BONUS_COMBO = 94;
constexpr std::int32_t FIRE = 0;

/// The seed whose next draw gives the percent roll.
std::uint32_t SeedForRoll(std::uint32_t roll)
{
    for (std::uint32_t seed = 0;; ++seed)
    {
        if ((seed * 59051u + 177149u) % 14348907u % 100u == roll)
        {
            return seed;
        }
    }
}

class CharacterCombatTest : public CharacterWorld
{
protected:
    /// A character of row rowName whose final sheet holds the given values (each set as a
    /// current value while its recalculation type says so); not owned.
    Character* Fighter(const char* name, const char* rowName,
                       std::initializer_list<std::pair<std::int32_t, std::int32_t>> values)
    {
        constexpr std::int32_t RECALCULATION_ROW = 1;
        constexpr std::int32_t CURRENT = 8;
        Character* c = MakeCharacter(name, rowName);
        for (const auto& [id, value] : values)
        {
            const ScopedRowValue type(RECALCULATION_ROW, id, CURRENT);
            c->PROPS_Set(id, value);
        }
        return c;
    }
    /// Rolls a main-hand weapon blow whose to-hit roll is roll; the draws it took.
    std::uint32_t Blow(Character* a, Character* d, std::uint32_t roll, Character::AttackResult& r)
    {
        Random::s_seed = SeedForRoll(roll);
        const std::uint32_t before = Random::s_debugRandomCounters[0];
        Character::F_MeleeAttack(r, a, d, false, false);
        return Random::s_debugRandomCounters[0] - before;
    }
};

TEST_F(CharacterCombatTest, ToHitCapsAndTheDrawsTheyTake)
{
    // Attack rating far above any defence: every roll below the cap hits.
    Character* hero = Fighter("hero", "KnightPlayerBase", {{RATING_ATTACK, 100000 * 256}});
    Character* goblin = Fighter("goblin", "Goblin", {{RATING_DODGE, 100 * 256}});
    struct Case
    {
        std::uint32_t roll;
        bool miss;
        bool dodge;
        std::uint32_t draws;
    };
    // 98 and 99 always miss and end after the dodge draw; below 50 never dodges; between, a
    // dodge rating of 100 % dodges. A hit draws block, critical, hurt, push, stun, fear,
    // slow and the damage range (1 to 2 points).
    for (const Case& c :
         {Case{98, true, false, 2}, Case{99, true, false, 2}, Case{0, false, false, 9},
          Case{49, false, false, 9}, Case{50, false, true, 2}, Case{97, false, true, 2}})
    {
        Character::AttackResult r;
        EXPECT_EQ(Blow(hero, goblin, c.roll, r), c.draws) << c.roll;
        EXPECT_EQ(r.Has(Character::RESULT_MISS), c.miss) << c.roll;
        EXPECT_EQ(r.Has(Character::RESULT_DODGE), c.dodge) << c.roll;
        EXPECT_EQ(r.damage == -1, c.miss || c.dodge) << "a missed blow keeps damage -1";
        EXPECT_EQ(r.attackFlags & (1u << 17), 1u << 17) << "the weapon mask";
    }
}

TEST_F(CharacterCombatTest, BlockAndWeaponCriticalNeverSucceedOn98Or99ButSpellCriticalCan)
{
    Character* hero = Fighter("hero", "KnightPlayerBase",
                              {{RATING_CRITICAL, 1000 * 256}, {SPELL_RATING_CRITICAL, 1000 * 256}});
    Character* goblin = Fighter("goblin", "Goblin", {{RATING_BLOCK, 1000 * 256}});
    for (std::uint32_t roll = 0; roll < 100; ++roll)
    {
        // Roll the block draw itself: skip the to-hit test (no hit bits) and ask for block
        // and both criticals on their own.
        Character::AttackResult r;
        Random::s_seed = SeedForRoll(roll);
        Character::_F_CalculateResult(r, hero, goblin, 1u << 4, -1, -1, 0);
        EXPECT_EQ(r.Has(Character::RESULT_BLOCK), roll < 98) << roll;
        Random::s_seed = SeedForRoll(roll);
        Character::_F_CalculateResult(r, hero, goblin, 1u << 5, -1, -1, 0);
        EXPECT_EQ(r.Has(Character::RESULT_CRITICAL), roll < 98) << roll;
        Random::s_seed = SeedForRoll(roll);
        Character::_F_CalculateResult(r, hero, goblin, 1u << 6, -1, -1, 0);
        EXPECT_TRUE(r.Has(Character::RESULT_CRITICAL)) << "spell critical has no cap " << roll;
    }
}

TEST_F(CharacterCombatTest, WeaponDamageBonusesArmourFloorResistanceAndLeech)
{
    struct Case
    {
        const char* name;
        std::int32_t min, max, armour, combo, hits, fireMin, fireMax, resist, leech;
        std::int32_t damage;
        std::int32_t mitigation = -1;  // the share a block lets through; -1: no block
    };
    // Damage draws nothing with min = max; armour takes 25/256 of its value; a blow at 0 or
    // below becomes 1 point; fire adds its range times the share the resistance lets through,
    // the resistance held within 0 and 100 percent; a block lets through its mitigation.
    const Case cases[] = {
        {"flat", 10 * 256, 10 * 256, 0, 0, 0, -1, -1, 0, 0, 10 * 256},
        {"combo", 10 * 256, 10 * 256, 0, 256, 3, -1, -1, 0, 0, 13 * 256},
        {"armour", 10 * 256, 10 * 256, 1024 * 256, 0, 0, -1, -1, 0, 0, 256},
        {"fire, no resistance", 10 * 256, 10 * 256, 0, 0, 0, 8 * 256, 8 * 256, 0, 0, 18 * 256},
        {"fire, 50 %", 10 * 256, 10 * 256, 0, 0, 0, 8 * 256, 8 * 256, 50 * 256, 0, 14 * 256},
        {"fire, 99 %", 10 * 256, 10 * 256, 0, 0, 0, 800 * 256, 800 * 256, 99 * 256, 0, 18 * 256},
        {"fire, 100 %", 10 * 256, 10 * 256, 0, 0, 0, 8 * 256, 8 * 256, 100 * 256, 0, 10 * 256},
        {"fire, 150 % heals nothing", 10 * 256, 10 * 256, 0, 0, 0, 8 * 256, 8 * 256, 150 * 256, 0,
         10 * 256},
        {"fire, -50 % adds no more", 10 * 256, 10 * 256, 0, 0, 0, 8 * 256, 8 * 256, -50 * 256, 0,
         18 * 256},
        {"blocked, a quarter through", 12 * 256, 12 * 256, 0, 0, 0, -1, -1, 0, 0, 3 * 256, 64},
        {"blocked, all through", 12 * 256, 12 * 256, 0, 0, 0, -1, -1, 0, 0, 12 * 256, 256},
        {"blocked, then fire", 12 * 256, 12 * 256, 0, 0, 0, 8 * 256, 8 * 256, 0, 0, 14 * 256, 128},
        {"leech 50 %", 10 * 256, 10 * 256, 0, 0, 0, -1, -1, 0, 50 * 256, 10 * 256},
    };
    for (const Case& c : cases)
    {
        const bool fire = c.fireMin >= 0;
        Character* hero = Fighter("hero", "KnightPlayerBase",
                                  {{RATING_ATTACK, 100000 * 256},
                                   {DAMAGE_MIN, c.min},
                                   {DAMAGE_MAX, c.max},
                                   {BONUS_COMBO, c.combo},
                                   {ELEMENT_TYPE, fire ? FIRE * 256 : -256},
                                   {ELEMENT_MIN, c.fireMin},
                                   {ELEMENT_MAX, c.fireMax},
                                   {LEECH_HP, c.leech}});
        const bool block = c.mitigation >= 0;
        Character* goblin = Fighter("goblin", "Goblin",
                                    {{PHYSICAL_ARMOR, c.armour},
                                     {RESIST_FIRE, c.resist},
                                     {RATING_BLOCK, block ? 1000 * 256 : 0},
                                     {BLOCK_MITIGATION, block ? c.mitigation : 0}});
        hero->m_consecutiveHits = static_cast<std::uint16_t>(c.hits);
        Character::AttackResult r;
        // Without a damage range to draw: to-hit, dodge, block, critical, push, stun, fear and
        // slow (the hurt test reuses the critical roll).
        EXPECT_EQ(Blow(hero, goblin, 10, r), 8u) << c.name;
        ASSERT_FALSE(r.Has(Character::RESULT_MISS)) << c.name;
        EXPECT_EQ(r.Has(Character::RESULT_BLOCK), block) << c.name;
        EXPECT_EQ(r.damage, c.damage) << c.name;
        EXPECT_EQ(r.element, fire ? FIRE : -1) << c.name;
        EXPECT_EQ(r.leechHP, (c.damage * c.leech >> 8) / 100) << c.name;
        m_manager.Flush();
    }
}

TEST_F(CharacterCombatTest, DamageOverTimeRollsAfterTheBlowAndLevelsShiftTheChances)
{
    Character* hero = Fighter("hero", "KnightPlayerBase",
                              {{RATING_ATTACK, 100000 * 256},
                               {DOT_MIN, 2 * 256},
                               {DOT_MAX, 2 * 256},
                               {DOT_DURATION, 3000 * 256}});
    Character* goblin = Fighter("goblin", "Goblin", {});
    Character::AttackResult r;
    (void)Blow(hero, goblin, 10, r);
    EXPECT_EQ(r.dotDuration, 3000 * 256);
    EXPECT_EQ(r.dotDamage, 2 * 256);
    EXPECT_EQ(r.dotElement, -1) << "a weapon's damage over time has no element";

    // Ten levels above the defender: a dodge rating of 9 % minus the difference never dodges.
    Character* veteran =
        Fighter("veteran", "KnightPlayerBase", {{RATING_ATTACK, 100000 * 256}, {LEVEL, 11 * 256}});
    Character* nimble = Fighter("nimble", "Goblin", {{RATING_DODGE, 9 * 256}});
    int dodges = 0;
    for (std::uint32_t roll = 50; roll < 98; ++roll)
    {
        (void)Blow(veteran, nimble, roll, r);
        dodges += r.Has(Character::RESULT_DODGE) ? 1 : 0;
    }
    EXPECT_EQ(dodges, 0);
}

TEST_F(CharacterCombatTest, TrapsHitWithinTheirRowAndNotDuringImmunity)
{
    Character* goblin = Fighter("goblin", "Goblin", {});
    const std::int32_t spikes = Arrays::GetMemberIDByString<Arrays::GameObjectDamager>("Spikes");
    ASSERT_GE(spikes, 0);
    Character::AttackResult r;
    Character::F_GOAttack(r, nullptr, goblin, spikes, 40);
    EXPECT_GE(r.damage, 6 * 256);
    EXPECT_LE(r.damage, 12 * 256);
    EXPECT_TRUE(r.Has(Character::RESULT_HURT));
    EXPECT_EQ(r.attackFlags, 0u);
    const std::uint32_t before = Random::s_debugRandomCounters[0];
    Character::F_GOAttack(r, nullptr, goblin, spikes, 40);
    EXPECT_EQ(r.damage, 0) << "within the immunity time";
    EXPECT_EQ(r.results, 0);
    EXPECT_EQ(Random::s_debugRandomCounters[0] - before, 1u) << "the range is drawn anyway";
    Character::F_GOAttack(r, nullptr, goblin, 9999, 40);
    EXPECT_EQ(r.damage, 0) << "a row outside the table";
}

}  // namespace
