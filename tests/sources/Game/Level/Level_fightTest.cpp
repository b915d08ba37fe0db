// The fight of the sample hub as the level file places it, in the running game on a real
// OpenGL ES 2.0 context: the goblin of the square (outside every room of the hub) notices the
// hero who came up to it and strikes it by its own AI, walks up to a hero beyond its reach, and
// the hero's controller kills it for loot and experience, chaining its swings while the attack
// is pressed.
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "support/ItemDrops.h"
#include "support/LevelGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

class LevelFightTest : public LevelGame
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartToFirstMenu());
        ASSERT_TRUE(StartLevel("hub_village.mlx"));
        m_hero = LocalPlayerCharacter(App().m_playerManager, true);
        ASSERT_NE(m_hero, nullptr);
        for (Character* c : ObjectManager::GetInstance()->GetCharacters())
        {
            if (c->GetName() == "goblin_scout")
            {
                m_goblin = c;
            }
        }
        ASSERT_NE(m_goblin, nullptr);
        // The hero walks up to the goblin.
        m_hero->SetPosition(m_goblin->GetPosition() + Point3D<float>(90.0f, 0.0f, 0.0f), true);
    }
    Character* m_hero = nullptr;
    Character* m_goblin = nullptr;
};

TEST_F(LevelFightTest, TheGoblinOfTheSquareNoticesTheHeroAndStrikesIt)
{
    const std::int32_t hp = m_hero->PROPS_Get(PROP_HP);
    bool attacked = false;
    int frame = 0;
    for (; frame < 600 && m_hero->PROPS_Get(PROP_HP) == hp; ++frame)
    {
        Frame();
        attacked = attacked || m_goblin->SM_IsAttacking();
    }
    const Point3D<float> apart = m_goblin->GetPosition() - m_hero->GetPosition();
    std::printf("hero hit after %d frames, the goblin %.0f away (melee reach %.0f): %d -> %d hp\n",
                frame, std::hypot(apart.x, apart.y),
                m_goblin->AI_GetMeleeRadius() + m_hero->AI_GetMeleeRadius(), hp,
                m_hero->PROPS_Get(PROP_HP));
    EXPECT_EQ(m_goblin->AI_GetTarget(), m_hero) << "the goblin spotted the hero";
    EXPECT_TRUE(attacked) << "and attacked it";
    EXPECT_LT(m_hero->PROPS_Get(PROP_HP), hp) << "its blows land";
}

TEST_F(LevelFightTest, TheHerosControllerKillsTheGoblinForLootAndExperience)
{
    const long long loot = testing_support::LootOf(*m_hero);
    const std::int32_t xp = m_hero->PROPS_Get(PROP_XP);
    v2Controller* controller = m_hero->GetController();
    ASSERT_NE(controller, nullptr);
    int frame = 0;
    for (; frame < 1800 && !m_goblin->IsDead(); ++frame)
    {
        controller->Cmd_Attack(nullptr);
        Frame();
    }
    std::printf("goblin dead after %d frames\n", frame);
    ASSERT_TRUE(m_goblin->IsDead());
    for (int more = 0; more < 60 && testing_support::LootOf(*m_hero) == loot; ++more)
    {
        Frame();
    }
    EXPECT_GT(testing_support::LootOf(*m_hero), loot) << "the loot";
    EXPECT_GT(m_hero->PROPS_Get(PROP_XP), xp) << "the experience";
}

TEST_F(LevelFightTest, TheGoblinWalksUpToAHeroBeyondItsReach)
{
    const Point3D<float> start = m_goblin->GetPosition();
    m_hero->SetPosition(start + Point3D<float>(300.0f, 0.0f, 0.0f), true);
    int frame = 0;
    for (; frame < 300 && !m_goblin->SM_IsAttacking(); ++frame)
    {
        Frame();
    }
    const Point3D<float> walked = m_goblin->GetPosition() - start;
    std::printf("the goblin attacks after %d frames, having walked %.0f, %.0f\n", frame, walked.x,
                walked.y);
    EXPECT_TRUE(m_goblin->SM_IsAttacking()) << "it reached the hero";
    EXPECT_GT(walked.x, 100.0f) << "by walking towards him";
}

TEST_F(LevelFightTest, TheGoblinChasesTheHeroAcrossTheSquareAndWalksHomeOnceItLosesHim)
{
    // Lured across the square in two stages, the second farther than the path search reaches.
    const Point3D<float> home = m_goblin->m_initialPosition;
    int frame = 0;
    for (const Point3D<float> lure :
         {Point3D<float>(300.0f, 300.0f, 0.0f), Point3D<float>(800.0f, 800.0f, 0.0f)})
    {
        m_hero->SetPosition(lure, true);
        bool followed = false;
        for (frame = 0; frame < 900 && !(followed && m_goblin->SM_IsAttacking()); ++frame)
        {
            Frame();
            followed = followed || m_goblin->SM_IsMoving(false);
        }
    }
    const Point3D<float> reached = m_goblin->GetPosition();
    std::printf("the goblin strikes at %.0f, %.0f after %d frames\n", reached.x, reached.y, frame);
    ASSERT_TRUE(m_goblin->SM_IsAttacking()) << "it walked up to the hero";
    const Point3D<float> drawn = reached - home;
    ASSERT_GT(std::hypot(drawn.x, drawn.y), m_goblin->GetCharAI()->LeashDistance)
        << "and stands beyond its leash";

    // The hero leaves its sight: the goblin gives up and walks back to where it stood.
    m_hero->SetPosition(Point3D<float>(-6000.0f, -6000.0f, 0.0f), true);
    bool walked = false;
    for (frame = 0; frame < 900 && !(walked && m_goblin->SM_IsIdle(false)); ++frame)
    {
        Frame();
        walked = walked || m_goblin->SM_IsMoving(false);
    }
    const Point3D<float> back = m_goblin->GetPosition() - home;
    std::printf("back home after %d frames, %.0f from where it stood\n", frame,
                std::hypot(back.x, back.y));
    EXPECT_EQ(m_goblin->AI_GetTarget(), nullptr);
    EXPECT_TRUE(walked && m_goblin->SM_IsIdle(false)) << "it walked and stands again";
    EXPECT_LT(std::hypot(back.x, back.y), 150.0f) << "at home";
}

TEST_F(LevelFightTest, AWalkingCharacterPlacedElsewhereWalksOnFromThere)
{
    m_hero->SetPosition(m_goblin->GetPosition() + Point3D<float>(300.0f, 0.0f, 0.0f), true);
    for (int frame = 0; frame < 300 && !m_goblin->SM_IsMoving(); ++frame)
    {
        Frame();
    }
    ASSERT_TRUE(m_goblin->SM_IsMoving());
    const Point3D<float> placed = m_goblin->GetPosition() + Point3D<float>(0.0f, 200.0f, 0.0f);
    m_goblin->SetPosition(placed, false);
    Frame();
    const Point3D<float> off = m_goblin->GetPosition() - placed;
    EXPECT_LT(std::hypot(off.x, off.y), 20.0f) << "not pulled back to where its walk had got";
}

TEST_F(LevelFightTest, AttackPressedDuringTheHerosSwingChainsTheNextOne)
{
    v2Controller* controller = m_hero->GetController();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(m_hero->HasComboAttack()) << "the hero's attack is a chain of three swings";
    // One press: a single swing, then the hero stands again.
    controller->Cmd_Attack(nullptr);
    std::int32_t furthest = 0;
    int frame = 0;
    for (; frame < 120 && (frame == 0 || m_hero->SM_IsAttacking()); ++frame)
    {
        Frame();
        furthest = std::max(furthest, m_hero->ANIM_GetStepIndex());
    }
    EXPECT_FALSE(m_hero->SM_IsAttacking());
    EXPECT_EQ(furthest, 0) << "no chain without a second press";

    // Pressing on through the swings chains them.
    furthest = 0;
    for (frame = 0; frame < 240 && furthest < 2; ++frame)
    {
        controller->Cmd_Attack(nullptr);
        Frame();
        furthest = std::max(furthest, m_hero->ANIM_GetStepIndex());
    }
    std::printf("the third swing after %d frames\n", frame);
    EXPECT_EQ(furthest, 2) << "the second and third swings followed";
}

}  // namespace
