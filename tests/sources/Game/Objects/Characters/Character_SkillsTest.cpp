// Skill levels bought with skill points, their reset, and the player's fairies, on heroes of
// the sample rows; ids from outside (scripts, the network) are refused without a change.
#include "Core/TrophyManager/TrophyManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "support/CharacterWorld.h"
#include "support/Trophies.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

constexpr std::int32_t LEVEL = 19;
constexpr std::int32_t SKILL_POINTS = 157;

class Character_SkillsTest : public CharacterWorld
{
protected:
    Character_SkillsTest()
    {
        m_hero = MakeLocalHero();
        m_save = m_hero->m_playerSavegame;
    }
    /// Raises the hero by levels and gives it points skill points to spend.
    void Raise(std::int32_t levels, std::int32_t points)
    {
        m_hero->PROPS_AddInt(LEVEL, levels);
        m_hero->UpdateBaseProperties(m_hero->GetCharacterRow());
        m_hero->PROPS_AddInt(SKILL_POINTS, points - m_hero->PROPS_GetInt(SKILL_POINTS));
    }

    Character* m_hero = nullptr;
    PlayerSavegame* m_save = nullptr;
};

TEST_F(Character_SkillsTest, TheWarriorsListGivesItsSkillsByIndex)
{
    ASSERT_NE(m_save, nullptr);
    EXPECT_EQ(m_hero->GetCharSkillListId(),
              Arrays::GetMemberIDByString<Arrays::SkillListTable>("Warrior"));
    const std::int32_t charge = Arrays::GetMemberIDByString<Arrays::SkillTable>("Warrior_Charge");
    EXPECT_EQ(m_hero->GetSkillIDFromOID(charge), 1);
    EXPECT_EQ(m_hero->GetSkillIDFromOID(-7), -1);
    ASSERT_NE(m_hero->GetCharSkill(1), nullptr);
    EXPECT_EQ(m_hero->GetCharSkill(1)->Level, 3);
    for (const std::int32_t outside : {-1, 2, 1000})
    {
        EXPECT_EQ(m_hero->GetCharSkill(outside), nullptr) << outside;
        EXPECT_FALSE(m_hero->CanIncrementSkill(outside)) << outside;
        EXPECT_FALSE(m_hero->IsSkillEquippable(outside)) << outside;
        EXPECT_FALSE(m_hero->IncSkill(outside, false)) << outside;
    }
    EXPECT_EQ(m_hero->PROPS_GetInt(SKILL_POINTS), 1) << "nothing was spent";
    EXPECT_TRUE(m_hero->IsSkillEquippable(0)) << "skill 0 is learnt at creation";
    EXPECT_FALSE(m_hero->IsSkillEquippable(1));
    Character* goblin = MakeCharacter("goblin", "Goblin");
    EXPECT_FALSE(goblin->IncSkill(0, false)) << "no save";
    EXPECT_FALSE(goblin->ResetSkills());
}

TEST_F(Character_SkillsTest, IncSkillNeedsAPointTheLevelAndRoomBelowTheMaximum)
{
    EXPECT_FALSE(m_hero->IncSkill(1, false)) << "level 1 is below the required 3";
    // Level 5 on a skill that needs 3 and stands at 2: once (5 - 3 >= 2), then no more.
    Raise(4, 5);
    ASSERT_TRUE(m_save->SG_SetSkillLevel(1, 2));
    EXPECT_TRUE(m_hero->IncSkill(1, true));
    EXPECT_EQ(m_save->SG_GetSkillLevel(1), 2) << "a dry run changes nothing";
    EXPECT_TRUE(m_hero->CanIncrementSkill(1));
    EXPECT_TRUE(m_hero->IncSkill(1, false));
    EXPECT_EQ(m_save->SG_GetSkillLevel(1), 3);
    EXPECT_EQ(m_hero->PROPS_GetInt(SKILL_POINTS), 4);
    EXPECT_FALSE(m_hero->CanIncrementSkill(1));
    EXPECT_FALSE(m_hero->IncSkill(1, false));
    EXPECT_EQ(m_hero->PROPS_GetInt(SKILL_POINTS), 4);

    // The maximum skill level follows the highest difficulty unlocked.
    Raise(30, 5);
    ASSERT_TRUE(m_save->SG_SetSkillLevel(0, 10));
    EXPECT_FALSE(m_hero->IncSkill(0, false)) << "10 with difficulty 0 unlocked";
    m_save->m_difficultyUnlocked = 1;
    EXPECT_TRUE(m_hero->IncSkill(0, false)) << "15 with difficulty 1";
    Raise(0, 0);
    EXPECT_FALSE(m_hero->IncSkill(0, false)) << "no point left";
}

TEST_F(Character_SkillsTest, ResetRefundsAllButTheFirstLevelOfSkillZero)
{
    struct Case
    {
        const char* name;
        std::int32_t level0;
        std::int32_t level1;
        std::int32_t refund;
    };
    for (const Case& c : {Case{"levels 1 and 3", 1, 3, 3}, Case{"levels 4 and 2", 4, 2, 5},
                          Case{"skill 0 never learnt", 0, 2, 2}})
    {
        ASSERT_TRUE(m_save->SG_SetSkillLevel(0, c.level0));
        ASSERT_TRUE(m_save->SG_SetSkillLevel(1, c.level1));
        ASSERT_TRUE(m_save->SG_SetSkillInSlot(1, 1));
        const std::int32_t points = m_hero->PROPS_GetInt(SKILL_POINTS);
        const std::int32_t saves = m_hero->m_saveCount;
        EXPECT_TRUE(m_hero->ResetSkills()) << c.name;
        EXPECT_EQ(m_hero->PROPS_GetInt(SKILL_POINTS), points + c.refund) << c.name;
        EXPECT_EQ(m_save->SG_GetSkillLevel(0), 1) << c.name;
        EXPECT_EQ(m_save->SG_GetSkillLevel(1), 0) << c.name;
        EXPECT_EQ(m_save->SG_GetSkillInSlot(0), 0) << c.name << ": skill 0 keeps its slot";
        EXPECT_EQ(m_save->SG_GetSkillInSlot(1), -1) << c.name;
        EXPECT_EQ(m_hero->m_saveCount, saves + 1) << c.name;
    }
}

TEST_F(Character_SkillsTest, FairiesOfTheListRiseChangeAndChargeTheTrophy)
{
    TrophyManager::CreateInstance();
    for (std::int32_t type = 0; type < 5; ++type)
    {
        ASSERT_NE(m_hero->GetCharFaery(type), nullptr) << type;
        EXPECT_EQ(m_hero->GetCharFaery(type)->Type, type);
    }
    EXPECT_EQ(m_hero->GetCharFaery(5), nullptr);
    EXPECT_EQ(m_hero->GetCharFaery(-1), nullptr);
    EXPECT_EQ(MakeCharacter("goblin", "Goblin")->GetCharFaery(0), nullptr)
        << "a list without the five fairies";

    ASSERT_EQ(m_save->SG_GetFaerieCount(-1), 5) << "a game keeps the five fairies";
    EXPECT_FALSE(m_save->SG_IsFaerieUnlocked(1, -1)) << "none unlocked in a new game";
    for (const std::int32_t outside : {-1, 5, 1 << 30})
    {
        EXPECT_FALSE(m_hero->IncFaeryLevel(outside));
        EXPECT_FALSE(m_hero->SetFaeryState(outside, 1));
        EXPECT_FALSE(m_hero->ChangeFaery(outside));
    }
    EXPECT_TRUE(m_hero->SetFaeryState(2, 1));
    EXPECT_TRUE(m_save->SG_IsFaerieUnlocked(2, -1));
    EXPECT_TRUE(m_hero->ChangeFaery(3));
    EXPECT_EQ(m_hero->SG_GetCurrentFaerieId(-1), 3u);
    for (std::int32_t faery = 0; faery < 4; ++faery)
    {
        EXPECT_TRUE(m_hero->IncFaeryLevel(faery));
    }
    EXPECT_TRUE(TrophyManager::s_instance->m_unlocked.empty());
    EXPECT_TRUE(m_hero->IncFaeryLevel(4)) << "the last uncharged fairy";
    EXPECT_EQ(TrophyManager::s_instance->m_unlocked,
              std::set<int>{Arrays::GetMemberIDByString<Arrays::TrophyTable>("faery_charged")});
    m_hero->IncAllFaeriesLevel();
    for (std::int32_t faery = 0; faery < 5; ++faery)
    {
        EXPECT_EQ(m_save->SG_GetFaerieLevel(faery, -1), 2) << faery;
        EXPECT_TRUE(m_save->SG_IsFaerieUnlocked(faery, -1)) << faery;
    }

    // A remote player's fairies earn this device no trophy.
    ResetTrophies();
    Character* remote = Character::CreatePlayer(1, 0, 0, "PlayerCharacter_1", false, false);
    remote->m_remotelyUpdated = true;
    EXPECT_TRUE(remote->IncFaeryLevel(0));
    EXPECT_TRUE(TrophyManager::s_instance->m_unlocked.empty());
    TrophyManager::DeleteInstance();
}

}  // namespace
