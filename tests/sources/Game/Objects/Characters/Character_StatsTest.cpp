// Stat points, health and mana, experience and levels of characters made from the sample rows;
// the kills of the sample dungeon's monsters level the hero up through the experience share.
#include "Core/Device/Device.h"
#include "Core/TrophyManager/TrophyManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/SaveGames/SavegameManager.h"
#include "support/CharacterRows.h"
#include "support/CharacterWorld.h"
#include "support/FakeDevicePlatform.h"
#include "support/RecordingCharacterHooks.h"
#include "support/SampleLevelWorld.h"
#include "support/SaveFolder.h"

#include "Netlink/COnline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{

constexpr std::int32_t STATS_LEVEL = 19;
constexpr std::int32_t STATS_XP = 33;
constexpr std::int32_t MAX_XP = 34;
constexpr std::int32_t STATS_HP = 36;
constexpr std::int32_t MAX_HP = 38;
constexpr std::int32_t REGEN_HP = 39;
constexpr std::int32_t REGEN_MP = 44;
constexpr std::int32_t MP = 41;
constexpr std::int32_t MAX_MP = 43;
constexpr std::int32_t STAT_POINTS = 148;
constexpr std::int32_t ENDURANCE = 151;
constexpr std::int32_t STATS_SKILL_POINTS = 157;
constexpr std::int32_t BONUS_XP = 200;

class Character_StatsTest : public CharacterWorld
{
protected:
    Character_StatsTest() { m_hero = MakeLocalHero(); }
    /// Experience in whole points.
    static std::int32_t Points(const Character& c) { return c.PROPS_Get(STATS_XP) >> 8; }

    Character* m_hero = nullptr;
};

TEST_F(Character_StatsTest, StatPointsAreSpentOneAtATimeAndComeBackOnlyAsSpent)
{
    ASSERT_NE(m_hero, nullptr);
    ASSERT_EQ(m_hero->PROPS_GetInt(STAT_POINTS), 10) << "5 from the row, 5 for level 1";
    const std::int32_t maxHP = m_hero->PROPS_Get(MAX_HP);
    const std::int32_t endurance = m_hero->PROPS_GetInt(ENDURANCE);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_TRUE(m_hero->IncStatEnd());
    }
    EXPECT_FALSE(m_hero->IncStatEnd()) << "no point left";
    EXPECT_FALSE(m_hero->IncStatStr());
    EXPECT_EQ(m_hero->PROPS_GetInt(STAT_POINTS), 0);
    EXPECT_EQ(m_hero->PROPS_GetInt(ENDURANCE), endurance + 10);
    EXPECT_EQ(m_hero->PROPS_Get(MAX_HP), maxHP + 10 * 5) << "endurance raises the maximum";

    const std::int32_t saves = m_hero->m_saveCount;
    EXPECT_FALSE(m_hero->ResetStatsChange(0, 0, -1, 0)) << "a negative amount";
    EXPECT_FALSE(m_hero->ResetStatsChange(1, 0, 0, 0)) << "more than was spent";
    EXPECT_EQ(m_hero->PROPS_GetInt(STAT_POINTS), 0);
    EXPECT_EQ(m_hero->m_saveCount, saves);
    EXPECT_TRUE(m_hero->ResetStatsChange(0, 0, 4, 0));
    EXPECT_EQ(m_hero->PROPS_GetInt(STAT_POINTS), 4);
    EXPECT_EQ(m_hero->PROPS_GetInt(ENDURANCE), endurance + 6);
    m_hero->ResetStats();
    EXPECT_EQ(m_hero->PROPS_GetInt(STAT_POINTS), 10);
    EXPECT_EQ(m_hero->PROPS_GetInt(ENDURANCE), endurance);
    EXPECT_EQ(m_hero->PROPS_Get(MAX_HP), maxHP);
    EXPECT_EQ(m_hero->m_saveCount, saves + 2);
    EXPECT_FALSE(MakeCharacter("goblin", "Goblin")->ModifyCharProps(ENDURANCE, 256))
        << "players only";
    EXPECT_FALSE(m_hero->ModifyCharProps(ENDURANCE, -256));
    EXPECT_TRUE(m_hero->ModifyCharProps(ENDURANCE, 512));
    EXPECT_EQ(m_hero->PROPS_GetInt(ENDURANCE), endurance + 2);
}

TEST_F(Character_StatsTest, RegenerationStopsAtTheMaximumAndPercentagesSurviveAZeroMaximum)
{
    const std::int32_t maxHP = m_hero->PROPS_Get(MAX_HP);
    m_hero->PROPS_Set(STATS_HP, 1000);
    m_hero->RegenHP(500);
    EXPECT_EQ(m_hero->PROPS_Get(STATS_HP), 1500);
    m_hero->RegenHP(0x7FFFFFFF);
    EXPECT_EQ(m_hero->PROPS_Get(STATS_HP), maxHP) << "capped, without overflow";
    m_hero->PROPS_Set(STATS_HP, 1000);
    m_hero->RegenHP(-1);
    EXPECT_EQ(m_hero->PROPS_Get(STATS_HP), maxHP);
    EXPECT_FLOAT_EQ(m_hero->GetHPPercent(), 1.0f);

    {
        // A negative regeneration refills at the next tick.
        const ScopedRowValue hpRegen(m_hero->GetCharacterRow(), REGEN_HP, -256);
        const ScopedRowValue mpRegen(m_hero->GetCharacterRow(), REGEN_MP, -256);
        m_hero->UpdateBaseProperties(m_hero->GetCharacterRow());
        m_hero->PROPS_Set(STATS_HP, 10);
        m_hero->PROPS_Set(MP, 10);
        m_hero->RegenTick(false);
        EXPECT_EQ(m_hero->PROPS_Get(STATS_HP), maxHP);
        EXPECT_EQ(m_hero->PROPS_Get(MP), m_hero->PROPS_Get(MAX_MP));
    }
    const ScopedRowValue noMana(Row("Goblin"), MAX_MP, 0);
    Character* goblin = MakeCharacter("goblin", "Goblin");
    ASSERT_EQ(goblin->PROPS_Get(MAX_MP), 0);
    EXPECT_EQ(goblin->GetMPPercent(), 0.0f) << "not a division by zero";

    m_hero->PROPS_Set(MP, 1000);
    EXPECT_FALSE(m_hero->HasMana(-1));
    EXPECT_FALSE(m_hero->UseMana(-256)) << "a negative cost would give mana";
    EXPECT_FALSE(m_hero->UseMana(1001));
    EXPECT_TRUE(m_hero->HasMana(1000));
    EXPECT_TRUE(m_hero->UseMana(600));
    EXPECT_EQ(m_hero->PROPS_Get(MP), 400);
}

TEST_F(Character_StatsTest, ExperienceLevelsUpWithACarryThatNeverChains)
{
    struct Case
    {
        const char* name;
        std::int32_t grantPoints;
        std::int32_t level;
        std::int32_t xpPoints;
    };
    // Level 1 needs 50 points, level 2 needs 100.
    for (const Case& c :
         {Case{"below", 49, 1, 49}, Case{"exactly the requirement", 50, 2, 0},
          Case{"carry kept", 70, 2, 20}, Case{"carry past the next requirement", 250, 2, 99}})
    {
        Character* hero = Character::CreatePlayer(0, 0, 0, "PlayerCharacter_9", false, false);
        ASSERT_EQ(hero->GetLevel(), 1) << c.name;
        ASSERT_EQ(hero->PROPS_GetInt(MAX_XP), 50) << c.name;
        EXPECT_TRUE(hero->_GiveXP(c.grantPoints * 256, true)) << c.name;
        EXPECT_EQ(hero->GetLevel(), c.level) << c.name;
        EXPECT_EQ(Points(*hero), c.xpPoints) << c.name;
        EXPECT_EQ(hero->m_xpStatistic, c.grantPoints) << c.name;
        hero->Delete();
        RemoveDeleted({hero});
    }
}

TEST_F(Character_StatsTest, ExperienceIsRefusedWhereTheGameGivesNone)
{
    Character* goblin = MakeCharacter("goblin", "Goblin");
    EXPECT_FALSE(goblin->_GiveXP(256, false)) << "not a player";
    EXPECT_FALSE(m_hero->_GiveXP(-256, false)) << "negative";
    m_level.SetGameType(1);
    EXPECT_FALSE(m_hero->_GiveXP(256, false)) << "another game type";
    m_level.SetGameType(0);
    EXPECT_EQ(Points(*m_hero), 0);

    m_level.m_difficulty = 1;
    EXPECT_TRUE(m_hero->_GiveXP(40 * 256, false));
    EXPECT_EQ(Points(*m_hero), 1) << "a difficulty not unlocked gives one point";
    m_level.m_difficulty = 0;

    {
        const ScopedRowValue bonus(m_hero->GetCharacterRow(), BONUS_XP, 10 * 256);
        m_hero->UpdateBaseProperties(m_hero->GetCharacterRow());
        EXPECT_TRUE(m_hero->_GiveXP(100, false));
        EXPECT_EQ(m_hero->m_lastXPGain, 109) << "the bonus of property 200";
    }

    m_hero->PROPS_AddInt(STATS_LEVEL, 49);
    ASSERT_EQ(m_hero->GetLevel(), 50);
    EXPECT_FALSE(m_hero->_GiveXP(256, false)) << "the maximum level";
    m_hero->LevelUp(0);
    EXPECT_EQ(m_hero->GetLevel(), 50);
}

TEST_F(Character_StatsTest, ALevelUpRebuildsTheSheetRefillsSavesAndRewards)
{
    TrophyManager::CreateInstance();
    Singleton<VisualFXManager>::s_inst.ClearPlayedSets();
    m_hero->PROPS_Set(STATS_HP, 100);
    const std::int32_t saves = m_hero->m_saveCount;
    m_hero->LevelUp(7);
    EXPECT_EQ(m_hero->GetLevel(), 2);
    EXPECT_EQ(Points(*m_hero), 7);
    EXPECT_EQ(m_hero->PROPS_GetInt(MAX_XP), 100);
    EXPECT_EQ(m_hero->PROPS_GetInt(STAT_POINTS), 15);
    EXPECT_EQ(m_hero->PROPS_GetInt(STATS_SKILL_POINTS), 2)
        << "1 from the row, 2 for level 2, less skill 0";
    EXPECT_EQ(m_hero->PROPS_Get(STATS_HP), m_hero->PROPS_Get(MAX_HP));
    EXPECT_EQ(m_hero->SG_GetPlayerLevel(), 2);
    EXPECT_EQ(m_hero->m_saveCount, saves + 1);
    ASSERT_FALSE(Singleton<VisualFXManager>::s_inst.GetPlayedSets().empty());
    EXPECT_EQ(Singleton<VisualFXManager>::s_inst.GetPlayedSets().back().set, 135);

    m_hero->PROPS_AddInt(STATS_LEVEL, 7);
    EXPECT_TRUE(TrophyManager::s_instance->m_unlocked.empty());
    m_hero->LevelUp(0);
    EXPECT_EQ(TrophyManager::s_instance->m_unlocked,
              std::set<int>{Arrays::GetMemberIDByString<Arrays::TrophyTable>("epic_lvl10")});
    TrophyManager::DeleteInstance();
}

TEST_F(Character_StatsTest, TutorialsOfLevelUpFairyAndPotionShowOnceOfflineOnTheFirstDifficulty)
{
    const testing_support::SaveFolder folder;
    FakeDevicePlatform platform;
    Device::SetPlatform(&platform);
    SavegameManager settings;
    settings.loadSettings(true);
    settings.loadSettings(false);
    Singleton<Application>::s_inst.m_settings = &settings;
    constexpr std::size_t FAIRY_TUTORIAL = 2;
    constexpr std::size_t LEVEL_UP_TUTORIAL = 5;
    constexpr std::size_t POTION_TUTORIAL = 4;
    const auto reachLevel = [this](std::int32_t level)
    {
        return [this, level]
        {
            m_hero->PROPS_AddInt(STATS_LEVEL, level - 1 - m_hero->GetLevel());
            m_hero->LevelUp(0);
        };
    };
    const auto fairyState = [this](std::int32_t fairy, std::int32_t state)
    { return [this, fairy, state] { EXPECT_TRUE(m_hero->SetFaeryState(fairy, state)); }; };
    // A hit from full health that leaves percent of the maximum.
    const auto hitTo = [this](std::int32_t percent)
    {
        return [this, percent]
        {
            const std::int32_t max = m_hero->PROPS_Get(MAX_HP);
            m_hero->PROPS_Set(STATS_HP, max);
            m_hero->HitFor(static_cast<unsigned long>(max - max * percent / 100), nullptr);
        };
    };
    const struct
    {
        const char* what;
        bool online;
        std::int32_t difficulty;
        std::function<void()> trigger;
        std::size_t flag;
        bool shown;
    } cases[] = {
        {"level 2 online", true, 0, reachLevel(2), LEVEL_UP_TUTORIAL, false},
        {"level 2 on the second difficulty", false, 1, reachLevel(2), LEVEL_UP_TUTORIAL, false},
        {"level 3", false, 0, reachLevel(3), LEVEL_UP_TUTORIAL, false},
        {"level 2", false, 0, reachLevel(2), LEVEL_UP_TUTORIAL, true},
        {"fairy 2 unlocked online", true, 0, fairyState(2, 1), FAIRY_TUTORIAL, false},
        {"fairy 0 unlocked", false, 0, fairyState(0, 1), FAIRY_TUTORIAL, false},
        {"fairy 2 locked", false, 0, fairyState(2, 0), FAIRY_TUTORIAL, false},
        {"fairy 2 unlocked", false, 0, fairyState(2, 1), FAIRY_TUTORIAL, true},
        {"half health online", true, 0, hitTo(50), POTION_TUTORIAL, false},
        {"half health on the second difficulty", false, 1, hitTo(50), POTION_TUTORIAL, false},
        {"a hit that leaves more than half", false, 0, hitTo(51), POTION_TUTORIAL, false},
        {"half health", false, 0, hitTo(50), POTION_TUTORIAL, true},
    };
    for (const auto& c : cases)
    {
        settings.m_tutorialFlags.fill(1);
        settings.saveSettings();
        GetOnline()->SetIsOnlineGame(c.online);
        PlayerSavegame::m_difficultyLevel = c.difficulty;
        c.trigger();
        std::array<std::uint8_t, SavegameManager::TUTORIAL_FLAG_COUNT> expected;
        expected.fill(1);
        expected[c.flag] = c.shown ? 0 : 1;
        EXPECT_EQ(settings.m_tutorialFlags, expected)
            << c.what << " (the character sheet clears its own flag)";
        SavegameManager stored;
        stored.loadSettings(true);
        stored.loadSettings(false);
        EXPECT_EQ(stored.m_tutorialFlags, settings.m_tutorialFlags) << c.what << ": saved";
    }
    GetOnline()->SetIsOnlineGame(false);
    PlayerSavegame::m_difficultyLevel = 0;
    Singleton<Application>::s_inst.m_settings = nullptr;
    Device::SetPlatform(nullptr);
}

TEST_F(Character_StatsTest, AKillIsSharedBetweenThePlayersNearTheKiller)
{
    // A skeleton (level 2, worth 20) killed by level-1 heroes: 110 percent, 22 points, less 10
    // percent per extra sharer; the integer part plus one each.
    struct Case
    {
        const char* name;
        std::vector<float> distances;
        std::vector<std::int32_t> points;
    };
    const std::vector<Case> cases = {
        {"one player", {0}, {23}},
        {"two players", {0, 30}, {20, 20}},
        {"three players", {0, 30, 30}, {18, 18, 18}},
        {"four players", {0, 30, 30, 30}, {16, 16, 16, 16}},
        {"one of two too far", {0, 500}, {23, 1}},
        {"five players", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
    };
    Character* skeleton = MakeCharacter("skeleton", "Skeleton");
    // The fixture's hero leaves with its player, freed as the cases' heroes are.
    m_players.RemoveAllPlayers();
    RemoveDeleted({m_hero});
    for (const Case& c : cases)
    {
        std::vector<Character*> heroes;
        for (std::size_t i = 0; i < c.distances.size(); ++i)
        {
            Character* hero = Character::CreatePlayer(
                0, 0, 0, ("PlayerCharacter_" + std::to_string(i + 1)).c_str(), false, false);
            hero->SetPosition({c.distances[i], 0, 0}, true);
            m_players.AddPlayer(hero);
            heroes.push_back(hero);
        }
        Character::DistributeXP(heroes.front(), skeleton);
        for (std::size_t i = 0; i < heroes.size(); ++i)
        {
            EXPECT_EQ(Points(*heroes[i]), c.points[i]) << c.name << ", player " << i;
        }
        // The players leave with their heroes.
        m_players.RemoveAllPlayers();
        RemoveDeleted(heroes);
    }
    m_players.RemoveAllPlayers();
}

TEST_F(Character_StatsTest, AKillsExperienceScalesWithTheLevelDifference)
{
    // A skeleton worth 20 points; 10 percent more per level above the hero, 20 less per level
    // below, the difference counted up to maxDiff levels, the percentage held within 20 and
    // maxPct; the integer part plus one.
    Structs::DesignSettings& design = Arrays::DesignSettingsTable::members[0];
    const std::array<float*, 5> fields = {
        &design.XP_LevelBonusScaleFactorPerLevelPct, &design.XP_LevelMalusScaleFactorPerLevelPct,
        &design.XP_LevelScaleFactorMinPct, &design.XP_LevelScaleFactorMaxPct,
        &design.XP_LevelScaleMaxLevelDiff};
    std::array<float, 5> kept{};
    std::transform(fields.begin(), fields.end(), kept.begin(), [](float* f) { return *f; });
    design.XP_LevelBonusScaleFactorPerLevelPct = 10;
    design.XP_LevelMalusScaleFactorPerLevelPct = 20;
    design.XP_LevelScaleFactorMinPct = 20;
    struct Case
    {
        const char* name;
        std::int32_t hero, monster;
        float maxDiff, maxPct;
        std::int32_t points;
    };
    const Case cases[] = {
        {"the same level", 2, 2, 5, 150, 21},
        {"one level above", 1, 2, 5, 150, 23},
        {"three levels above", 1, 4, 5, 150, 27},
        {"two levels below", 4, 2, 5, 150, 13},
        {"far below: the least share", 12, 2, 5, 150, 5},
        {"far above: the difference counted up to its cap", 1, 9, 3, 150, 27},
        {"far above: the percentage held", 1, 9, 5, 125, 26},
    };
    Character* skeleton = MakeCharacter("skeleton", "Skeleton");
    for (const Case& c : cases)
    {
        design.XP_LevelScaleMaxLevelDiff = c.maxDiff;
        design.XP_LevelScaleFactorMaxPct = c.maxPct;
        SetCurrentValue(*m_hero, STATS_LEVEL, c.hero << 8);
        m_hero->PROPS_Set(STATS_XP, 0);
        SetCurrentValue(*skeleton, STATS_LEVEL, c.monster << 8);
        Character::DistributeXP(m_hero, skeleton);
        EXPECT_EQ(Points(*m_hero), c.points) << c.name;
        EXPECT_EQ(m_hero->GetLevel(), c.hero) << c.name;
    }
    for (std::size_t i = 0; i < fields.size(); ++i)
    {
        *fields[i] = kept[i];
    }
}

class Character_StatsDungeonTest : public SampleLevelWorld
{
};

TEST_F(Character_StatsDungeonTest, KillingTheDungeonsMonstersRaisesTheHerosLevel)
{
    ASSERT_TRUE(LoadLevel("data/scene/dungeon_crypt.mlx", "MagePlayerBase"));
    Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    const std::int32_t maxHP = hero->PROPS_Get(MAX_HP);
    // Each monster of level 2 is worth 20 points, 23 for a level-1 hero; 50 make level 2. The
    // points the hero gets float over the monster.
    const RecordingCharacterHooks hooks;
    for (const char* monster : {"skeleton_01", "skeleton_02"})
    {
        Character::DistributeXP(hero, Named<Character>(monster));
        EXPECT_EQ(hero->GetLevel(), 1) << monster;
    }
    const std::vector<RecordingCharacterHooks::Call> texts = hooks.Of("Amount");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].style, "anim_sct_xp");
    EXPECT_EQ(texts[0].value, 23);
    EXPECT_EQ(texts[0].stringId, (19 << 16) | 139);
    EXPECT_EQ(texts[0].argb, 0xFF0ED98Au);
    EXPECT_EQ(hero->PROPS_Get(STATS_XP) >> 8, 46);
    // The spider falls to the hero's blow: the hit kills it and the kill shares its points.
    Character* spider = Named<Character>("spider_01");
    ASSERT_NE(spider, nullptr);
    Character::AttackResult blow;
    blow.damage = spider->PROPS_Get(STATS_HP) + 256;
    Character::F_ApplyResult(blow, hero, spider, false);
    ASSERT_TRUE(spider->IsDead());
    EXPECT_EQ(hero->GetLevel(), 2);
    EXPECT_EQ(hero->PROPS_Get(STATS_XP) >> 8, 19);
    EXPECT_EQ(hero->PROPS_GetInt(MAX_XP), 100);
    EXPECT_EQ(hero->PROPS_GetInt(STAT_POINTS), 15);
    EXPECT_TRUE(hero->IncStatEnd());
    EXPECT_GT(hero->PROPS_Get(MAX_HP), maxHP);
    // The king (level 5, worth 200) is one level-up only, whatever its worth.
    Character::DistributeXP(hero, Named<Character>("skeleton_king"));
    EXPECT_EQ(hero->GetLevel(), 3);
    EXPECT_EQ(hero->PROPS_Get(STATS_XP) >> 8, 149);
}

}  // namespace
