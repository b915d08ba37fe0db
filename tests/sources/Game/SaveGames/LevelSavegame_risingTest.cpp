// A fallen hero's rising, offline: he stands at his checkpoint's revival point, the checkpoint
// reloads the level, the dead stay dead and the saved dead keep no health, and the hero comes
// back with the potions the rules give and without what he was under when he fell.
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/SaveGames/LevelSavegame.h"
#include "PlayerSaveWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

/// Where the crypt's corridor checkpoint lies, where the hero stood as he walked into it, and
/// where he fell.
const Point3D<float> ZONE{400, -300, 0};
const Point3D<float> REVIVAL{380, -280, 0};
const Point3D<float> FELL{0, 600, 0};

class LevelSavegame_risingTest : public PlayerSaveWorld
{
protected:
    LevelSavegame_risingTest()
    {
        m_level.m_levelSavegame = std::make_unique<LevelSavegame>(0, 2, 5, 0);
        m_level.m_hasLevelSave = true;
        m_hero = MakeLocalHero();
    }
    ~LevelSavegame_risingTest() override { m_level.m_levelSavegame.reset(); }

    /// The hero walks into the checkpoint from REVIVAL, the save written.
    void PassCheckpoint()
    {
        m_hero->SetPosition(REVIVAL, true);
        m_level.CheckpointSave(ZONE, false);
        Flush();
    }
    /// The hero walks to FELL and dies there, then rises.
    void FallAndRise()
    {
        m_hero->SetPosition(FELL, true);
        m_hero->Kill(nullptr, true);
        m_players.ReviveLocalPlayers(false);
    }

    Character* m_hero = nullptr;
};

TEST_F(LevelSavegame_risingTest, TheHeroRisesAtTheRevivalPointOfHisCheckpoint)
{
    ASSERT_NE(m_hero, nullptr);
    const Point3D<float> start = m_hero->GetPosition();
    ASSERT_NE(start, REVIVAL);
    PassCheckpoint();
    FallAndRise();
    EXPECT_FALSE(m_hero->IsDead());
    EXPECT_EQ(m_hero->GetPosition(), REVIVAL)
        << "not where he fell, the level's start or the zone's own point";
    EXPECT_EQ(m_hero->m_checkpointPosition, ZONE);
}

TEST_F(LevelSavegame_risingTest, TheKilledStayDeadAndTheSavedDeadHaveNoHealth)
{
    Character* before = MakeCharacter("skeleton_01", "Skeleton_Watch");
    Character* after = MakeCharacter("skeleton_02", "Skeleton_Watch");
    Character* living = MakeCharacter("spider_01", "Spider");
    ASSERT_TRUE(m_hero != nullptr && before != nullptr && after != nullptr && living != nullptr);
    before->Kill(nullptr, true);
    const std::int32_t health = living->PROPS_Get(PROP_HP);
    PassCheckpoint();
    after->Kill(nullptr, true);
    living->PROPS_Set(PROP_HP, 1);
    FallAndRise();
    for (const Character* dead : {before, after})
    {
        EXPECT_TRUE(dead->IsDead()) << dead->GetName();
        EXPECT_EQ(dead->PROPS_Get(PROP_HP), 0) << dead->GetName();
    }
    EXPECT_FALSE(living->IsDead());
    EXPECT_EQ(living->PROPS_Get(PROP_HP), health)
        << "the living come back as the checkpoint saw them";
}

TEST_F(LevelSavegame_risingTest, TheRisenHeroHasThePotionsTheRulesGiveAndNothingHeWasUnder)
{
    ASSERT_NE(m_hero, nullptr);
    // A level without a save: no checkpoint record of the hero stands in for the rising.
    m_level.m_levelSavegame.reset();
    m_level.m_hasLevelSave = false;
    const std::int32_t speed = m_hero->PROPS_Get(PROP_WALK_SPEED);
    struct Case
    {
        int potions;
        int risen;
    };
    for (const Case c :
         {Case{0, PlayerManager::MIN_REVIVE_POTIONS},
          Case{PlayerManager::MIN_REVIVE_POTIONS - 1, PlayerManager::MIN_REVIVE_POTIONS},
          Case{PlayerManager::MIN_REVIVE_POTIONS, PlayerManager::MIN_REVIVE_POTIONS},
          Case{PlayerManager::MIN_REVIVE_POTIONS + 2, PlayerManager::MIN_REVIVE_POTIONS + 2}})
    {
        m_hero->GetInventory().SetPotionQty(c.potions);
        m_hero->PROPS_AddDot(60000, 5 * 256, 0);
        m_hero->PROPS_DebuffSlow(60000);
        ASSERT_EQ(m_hero->PROPS_GetDotCount(), 1);
        FallAndRise();
        EXPECT_EQ(m_hero->GetInventory().GetNumPotions(), c.risen) << c.potions << " potions";
        EXPECT_TRUE(m_hero->GetBuffs().empty()) << c.potions << " potions";
        EXPECT_EQ(m_hero->PROPS_GetDotCount(), 0);
        EXPECT_EQ(m_hero->PROPS_Get(PROP_WALK_SPEED), speed) << "no longer slowed";
    }
}

TEST_F(LevelSavegame_risingTest, AHeroLeftLyingDeadRisesBeforeTheGameSavesAndALivingOneStays)
{
    ASSERT_NE(m_hero, nullptr);
    PassCheckpoint();
    m_hero->SetPosition(FELL, true);
    m_players.ReviveBeforeLeaving();
    EXPECT_EQ(m_hero->GetPosition(), FELL);
    m_hero->Kill(nullptr, true);
    m_players.ReviveBeforeLeaving();
    EXPECT_FALSE(m_hero->IsDead());
    EXPECT_EQ(m_hero->GetPosition(), REVIVAL);
}

}  // namespace
