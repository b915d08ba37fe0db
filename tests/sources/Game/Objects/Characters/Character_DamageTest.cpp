// A hero and a skeleton of the sample dungeon's level file fight through the combat resolution
// to a kill: the loot drop, the experience share, the kill counts and the quest events come
// once each, hits on the dead change nothing, and the dead one revives. Then the damage
// trophies, the low-health alarm and the death counts of a player.
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/TrophyManager/TrophyManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestEvents.h"
#include "Game/Quests/QuestSavegame.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "GameTestPaths.h"
#include "support/CharacterWorld.h"
#include "support/ItemDrops.h"
#include "support/RecordingAIScript.h"
#include "support/RecordingCharacterHooks.h"
#include "support/Trophies.h"
#include "support/ZoneWorld.h"

#include "Netlink/COnline.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace
{

constexpr std::int32_t KILL_COUNT = 23;
constexpr std::int32_t DEATH_COUNT = 25;
constexpr std::int32_t XP = 33;
constexpr std::int32_t DAMAGE_HP = 36;
constexpr std::int32_t MAX_HP = 38;

class CharacterDamageTest : public CharacterWorld
{
protected:
    CharacterDamageTest()
    {
        TrophyManager::CreateInstance();
        ResetTrophies();
    }
    ~CharacterDamageTest() override { TrophyManager::DeleteInstance(); }

    /// The objects of the sample dungeon's level file, as the level loader makes them.
    void LoadDungeon()
    {
        const std::string path = std::string(SAMPLE_BUNDLE_DIR) + "/data/scene/dungeon_crypt.mlx";
        TiXmlDocument document(path.c_str());
        ASSERT_TRUE(document.LoadFile()) << path;
        for (const TiXmlElement* element = document.RootElement()->FirstChildElement();
             element != nullptr; element = element->NextSiblingElement())
        {
            const char* gameType = element->Attribute("gametype");
            if (gameType != nullptr && std::strcmp(gameType, "Player") != 0)
            {
                (void)m_manager.LoadFromXML(element, nullptr, {0, 0, 0}, -1);
            }
        }
        InitLevel();
        // The frames in which the characters load their AI scripts.
        Updates(10);
    }
    Character* Named(const char* name)
    {
        return static_cast<Character*>(m_manager.GetObjectByName(name, -1, false).GetObject());
    }
    /// Whether a kill's loot came out since the hero held goldBefore: drops lying around, or
    /// gold the hero took at once.
    static bool Looted(const Character& hero, long long goldBefore)
    {
        return !testing_support::ScopedDropPool::Active().empty() || hero.GetGold() > goldBefore;
    }
    static bool Unlocked(const char* trophy)
    {
        return TrophyManager::s_instance->m_unlocked.count(
                   Arrays::GetMemberIDByString<Arrays::TrophyTable>(trophy)) != 0;
    }
    static void Hit(Character* attacker, Character* defender)
    {
        Character::AttackResult result;
        Character::F_MeleeAttack(result, attacker, defender, false, false);
        Character::F_ApplyResult(result, attacker, defender, false);
    }

    const ScopedRecordingScripts m_scripts;
    RecordingCharacterHooks m_hooks;
    const testing_support::ScopedDropPool m_drops;
};

TEST_F(CharacterDamageTest, AHeroAndASkeletonOfTheDungeonFightToAKill)
{
    LoadDungeon();
    Character* hero = MakeLocalHero();
    Character* skeleton = Named("skeleton_01");
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(skeleton, nullptr);
    EventLog<QE_CharacterEvent> quests;
    for (const int id : {QuestEvent::QE_KILL_ENEMIES, QuestEvent::QE_CLEAR_ENEMIES,
                         QuestEvent::QE_KILL_ENEMY_TEMPLATE, QuestEvent::QE_CLEAR_ENEMY_TEMPLATE})
    {
        ASSERT_TRUE(m_level.Attach(id, &quests, 0));
    }
    const long long goldBefore = hero->GetGold();
    const std::int32_t xpBefore = hero->PROPS_Get(XP);
    int rounds = 0;
    // The knight strikes twice for each blow of the skeleton.
    for (; rounds < 1000 && !skeleton->IsDead() && !hero->IsDead(); ++rounds)
    {
        Hit(hero, skeleton);
        Hit(hero, skeleton);
        if (!skeleton->IsDead())
        {
            Hit(skeleton, hero);
        }
    }
    ASSERT_TRUE(skeleton->IsDead())
        << "after " << rounds << " rounds, hero " << hero->PROPS_Get(DAMAGE_HP) << ", skeleton "
        << skeleton->PROPS_Get(DAMAGE_HP);
    EXPECT_FALSE(hero->IsDead());
    EXPECT_LT(hero->PROPS_Get(DAMAGE_HP), hero->PROPS_Get(MAX_HP)) << "the skeleton struck back";
    EXPECT_TRUE(skeleton->SM_IsDead()) << "the death event reached its state machine";

    // Blows on the dead change nothing.
    for (int i = 0; i < 5; ++i)
    {
        Hit(hero, skeleton);
    }
    EXPECT_TRUE(Looted(*hero, goldBefore)) << "the loot came out";
    EXPECT_GT(hero->PROPS_Get(XP), xpBefore) << "the hero's share of the experience";
    ASSERT_EQ(quests.m_events.size(), 2u) << "the skeleton row has no template";
    EXPECT_EQ(quests.m_events[0].getEventID(), QuestEvent::QE_KILL_ENEMIES);
    EXPECT_EQ(quests.m_events[1].getEventID(), QuestEvent::QE_CLEAR_ENEMIES);
    EXPECT_EQ(quests.m_events[0].m_object, hero);
    EXPECT_EQ(quests.m_events[0].m_subject, skeleton->GetCharacterRow());
    // The kill counts in whole units: the leaderboard's and Game Center's scores read them so.
    EXPECT_EQ(hero->PROPS_GetInt(KILL_COUNT), 1);
    EXPECT_EQ(hero->PROPS_GetInt(Character::PROP_ONLINE_SCORE), 1);
    const auto count = [](const Character* c, const char* event)
    {
        const std::vector<std::string> events = RecordingAIScript::EventsOf(c);
        return std::count(events.begin(), events.end(), event);
    };
    EXPECT_EQ(count(hero, "OnKill"), 1);
    EXPECT_EQ(hero->AI_GetAggroTowardMeCount(), 0) << "the dead hold and give no aggro";

    skeleton->Revive(nullptr, false);
    EXPECT_FALSE(skeleton->IsDead());
    EXPECT_EQ(skeleton->PROPS_Get(DAMAGE_HP), skeleton->PROPS_Get(MAX_HP));
    EXPECT_EQ(count(skeleton, "OnRevived"), 1);
    skeleton->Revive(nullptr, false);
    EXPECT_EQ(count(skeleton, "OnRevived"), 1) << "reviving the living raises nothing";
    for (const char* m : {"Stat0", "Stat3"})
    {
        EXPECT_FALSE(m_hooks.Of(m).empty()) << m;
    }
}

TEST_F(CharacterDamageTest, TrophiesAlarmAndCounts)
{
    Character* hero = MakeCharacter("hero", "KnightPlayerBase");
    Character* goblin = MakeCharacter("goblin", "Goblin");
    m_players.GetLocalPlayer(0, false).m_character = hero;

    struct Case
    {
        unsigned long damage;
        int unlocked;
    };
    // Every threshold passed unlocks its trophy: 200.0 points all four, 199.99 three.
    for (const Case& c : {Case{51200, 4}, Case{51199, 3}, Case{12800, 1}, Case{12799, 0}})
    {
        ResetTrophies();
        goblin->PROPS_Set(DAMAGE_HP, 1000000 * 256);
        goblin->HitFor(c.damage, hero);
        int unlocked = 0;
        for (const char* t : {"power_50dam", "power_100dam", "power_150dam", "power_200dam"})
        {
            unlocked += Unlocked(t) ? 1 : 0;
        }
        EXPECT_EQ(unlocked, c.unlocked) << c.damage;
    }

    // The alarm sounds once at half health and re-arms only at three quarters.
    const std::int32_t max = hero->PROPS_Get(MAX_HP);
    hero->HitFor(static_cast<unsigned long>(max / 2), goblin);
    EXPECT_FALSE(hero->m_lowHPAlarmArmed);
    hero->PROPS_Set(DAMAGE_HP, max * 7 / 10);
    hero->HitFor(0, goblin);
    EXPECT_FALSE(hero->m_lowHPAlarmArmed);
    hero->PROPS_Set(DAMAGE_HP, (max * 3 + 3) / 4);
    hero->HitFor(0, goblin);
    EXPECT_TRUE(hero->m_lowHPAlarmArmed) << hero->PROPS_Get(DAMAGE_HP) << " of " << max;

    // Offline, with the local hero dead, hits on others do nothing.
    hero->m_isDead = true;
    const std::int32_t goblinHp = goblin->PROPS_Get(DAMAGE_HP);
    goblin->HitFor(256 * 50, nullptr);
    EXPECT_EQ(goblin->PROPS_Get(DAMAGE_HP), goblinHp);
    hero->m_isDead = false;

    // A player's death count unlocks at exactly 10; a silent kill of a monster drops loot but
    // shares nothing.
    hero->PROPS_AddInt(DEATH_COUNT, 9);
    hero->Kill(goblin, false);
    EXPECT_TRUE(Unlocked("quest_died_10_times"));
    const long long gold = hero->GetGold();
    const std::int32_t xp = hero->PROPS_Get(XP);
    goblin->Kill(hero, true);
    EXPECT_TRUE(Looted(*hero, gold));
    EXPECT_EQ(hero->PROPS_Get(XP), xp);
}

TEST_F(CharacterDamageTest, OnlineDamageCountsOutsideAPartyWipeAndInItsLastPause)
{
    Character* hero = MakeCharacter("hero", "KnightPlayerBase");
    Character* goblin = MakeCharacter("goblin", "Goblin");
    m_players.GetLocalPlayer(0, false).m_character = hero;
    GetOnline()->SetIsOnlineGame(true);
    struct Case
    {
        int phase;
        bool counts;
    };
    // The fade, the black screen, the wait for the level and the ready step take no damage.
    for (const Case& c : {Case{PlayerManager::GLOBAL_DEATH_NONE, true},
                          Case{PlayerManager::GLOBAL_DEATH_FADING, false},
                          Case{PlayerManager::GLOBAL_DEATH_BLACK, false},
                          Case{PlayerManager::GLOBAL_DEATH_WAIT_LEVEL, false},
                          Case{PlayerManager::GLOBAL_DEATH_READY, false},
                          Case{PlayerManager::GLOBAL_DEATH_PAUSE, true}})
    {
        m_players.m_globalDeathState = c.phase;
        goblin->PROPS_Set(DAMAGE_HP, 100 * 256);
        goblin->HitFor(10 * 256, hero);
        EXPECT_EQ(goblin->PROPS_Get(DAMAGE_HP), (c.counts ? 90 : 100) * 256) << c.phase;
    }
    m_players.m_globalDeathState = PlayerManager::GLOBAL_DEATH_NONE;
    GetOnline()->SetIsOnlineGame(false);
}

TEST_F(CharacterDamageTest, AppliedResultsShowTextCountAndReact)
{
    Character* hero = MakeCharacter("hero", "KnightPlayerBase");
    Character* goblin = MakeCharacter("goblin", "Goblin");
    m_players.GetLocalPlayer(0, false).m_character = hero;
    hero->SM_SetIdleState(false);
    constexpr std::int32_t SCT_SHEET = 23 * 65536;
    constexpr std::uint32_t ORANGE = 0xFFFF7F00u;
    constexpr std::int32_t DODGE_COUNT = 215;

    // A miss shows its text and nothing more.
    Character::AttackResult miss;
    miss.results = Character::RESULT_MISS;
    Character::F_ApplyResult(miss, hero, goblin, false);
    auto texts = m_hooks.Of("Text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].value, SCT_SHEET + 8);
    EXPECT_EQ(texts[0].style, "anim_sct_block");
    EXPECT_EQ(texts[0].argb, ORANGE);
    EXPECT_TRUE(m_hooks.Of("Value").empty());
    EXPECT_EQ(hero->m_consecutiveHits, 0);

    // A critical hit shows its number in yellow and chains the hit count.
    Character::AttackResult critical;
    critical.damage = 3 * 256;
    critical.results = Character::RESULT_CRITICAL;
    Character::F_ApplyResult(critical, hero, goblin, false);
    const auto values = m_hooks.Of("Value");
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].value, 3);
    EXPECT_EQ(values[0].style, "anim_sct_crit");
    EXPECT_EQ(values[0].argb, 0xFFFFFF00u);
    EXPECT_EQ(hero->m_consecutiveHits, 1);
    EXPECT_GT(goblin->AI_GetAggro(hero), 0.0f) << "the damage angered the goblin";
    EXPECT_EQ(m_hooks.Of("Stat1").back().value, 3) << "the damage statistic";

    // An idle player who takes no damage still reacts: it dodges, and counts the dodge.
    Character::AttackResult nothing;
    nothing.damage = 0;
    Character::F_ApplyResult(nothing, goblin, hero, false);
    EXPECT_EQ(hero->PROPS_Get(DODGE_COUNT), 1);
}

}  // namespace

TEST_F(CharacterDamageTest, TheLastQuestClosedUnlocksTheAllQuestsTrophy)
{
    Character* hero = MakeLocalHero();
    QuestSavegame* record = hero->SG_GetQuests();
    ASSERT_NE(record, nullptr);
    record->CompileQuests(true);
    const auto& quests = record->GetQuests(PlayerSavegame::m_difficultyLevel);
    ASSERT_GE(quests.size(), 2u);
    for (const auto& quest : quests)
    {
        quest->SetState(Quest::PostClosed);
    }
    quests.back()->SetState(Quest::Closed);
    hero->CheckForAllQuestsTrophy();
    EXPECT_FALSE(Unlocked("quest_allcomplete")) << "one quest is still closing";
    // The quest's own closing asks for the trophy.
    quests.back()->Update();
    ASSERT_EQ(quests.back()->GetState(), Quest::PostClosed);
    EXPECT_TRUE(Unlocked("quest_allcomplete"));
}
