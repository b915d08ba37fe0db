// Breakables of the sample bundle's "Barrel" row and models: hits counted from the model's
// clips, one quest event per breakable, and the player's counter toward its achievement.
#include "Game/Objects/Containers/DestructibleContainer.h"

#include "Core/TrophyManager/TrophyManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/ObjectsSub/Animations/AnimController.h"
#include "support/CharacterRows.h"
#include "support/WorldObjectWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

class DestructibleContainerTest : public WorldObjectWorld
{
protected:
    DestructibleContainerTest()
    {
        TrophyManager::CreateInstance();
        m_hero = Walker("hero", 0, 3000, true);
        SetLocal(m_hero);
    }
    ~DestructibleContainerTest() override { TrophyManager::DeleteInstance(); }

    DestructibleContainer* Barrel(const char* name, float x)
    {
        return Build<DestructibleContainer>("DestructibleContainer", name,
                                            {{"data_desc", "Barrel"}}, x);
    }
    /// Runs the model's clips until the container is open.
    void AnimateUntilOpen(const Container* container)
    {
        for (int frame = 0; frame < 60 && container->GetState() != Container::CONTAINER_OPEN;
             ++frame)
        {
            Animate(50);
        }
        EXPECT_EQ(container->GetState(), Container::CONTAINER_OPEN);
    }

    Character* m_hero = nullptr;
};

TEST_F(DestructibleContainerTest, ClipsBeyondThreeAreHitsBeforeTheLast)
{
    UseModels();
    using Strings = std::vector<std::string>;
    const struct
    {
        const char* model;
        Strings played;
    } cases[] = {
        // idle, activate: no hit clip.
        {"fire_trap", {"activate"}},
        // idle, hit_1, hit_2, activate, idleactive: two hits before it opens.
        {"barrel", {"hit_1", "hit_2", "activate"}},
    };
    float x = 0;
    for (const auto& c : cases)
    {
        const std::string model = std::string("data/3d/objects/") + c.model + ".bdae";
        auto* barrel = Build<DestructibleContainer>("DestructibleContainer", c.model,
                                                    {{"dae", model.c_str()}}, x += 300);
        ASSERT_EQ(Playing(barrel), "idle") << c.model;
        Strings played;
        for (std::size_t hit = 0; hit + 1 < c.played.size(); ++hit)
        {
            barrel->Interact(m_hero);
            played.push_back(Playing(barrel));
            EXPECT_EQ(barrel->GetState(), Container::CONTAINER_CLOSED) << c.model << hit;
            EXPECT_TRUE(barrel->IsInteractive(m_hero));
        }
        barrel->Interact(m_hero);
        played.push_back(Playing(barrel));
        EXPECT_EQ(barrel->GetState(), Container::CONTAINER_OPENING) << c.model;
        EXPECT_EQ(played, c.played) << c.model;
    }
}

TEST_F(DestructibleContainerTest, ABreakableRaisesItsQuestEventOnce)
{
    UseModels();
    DestructibleContainer* barrel = Barrel("barrel", 0);
    for (int hit = 0; hit < 3; ++hit)
    {
        barrel->Interact(m_hero);
    }
    AnimateUntilOpen(barrel);
    EXPECT_EQ(Quests(),
              (std::vector<std::pair<int, bool>>{{QuestEvent::QE_DESTROY_GAME_OBJECT, true}}));
    EXPECT_EQ(m_quests.m_events[0].m_subject,
              Arrays::GetMemberIDByString<Arrays::DestructibleContainers>("Barrel"));

    // Opened by a peer whose player is unknown here: the clip's "opened" event announces it
    // instead, once even when the clip plays again.
    DestructibleContainer* remote = Barrel("remote", 300);
    (void)remote->GetIncomingRecord().m_opened.SetValue(1);
    (void)remote->GetIncomingRecord().m_openerNetworkId.SetValue(9999);
    remote->InterpretIncomingNetStruct(false);
    EXPECT_EQ(Quests().size(), 1u) << "the lid is not up yet";
    AnimateUntilOpen(remote);
    ASSERT_TRUE(remote->GetVisualObject()->GetAnimController()->PlayClip("activate", false, 0, 0));
    Animate(1100);
    EXPECT_EQ(Quests().size(), 2u);
    EXPECT_FALSE(Quests().back().second) << "no actor";
}

TEST_F(DestructibleContainerTest, ThePlayersTwoHundredthBreakableUnlocksTheAchievement)
{
    const int trophy = Arrays::GetMemberIDByString<Arrays::TrophyTable>("destroy_200_breakables");
    Character* monster = Walker("wolf", 200, 3000, false);
    m_hero->PROPS_SetInt(DestructibleContainer::PROP_BREAKABLES_DESTROYED, 199);
    Barrel("first", 0)->Interact(monster);
    EXPECT_EQ(monster->PROPS_GetInt(DestructibleContainer::PROP_BREAKABLES_DESTROYED), 0);
    EXPECT_TRUE(TrophyManager::s_instance->m_unlocked.empty());
    Barrel("second", 300)->Interact(m_hero);
    EXPECT_EQ(m_hero->PROPS_GetInt(DestructibleContainer::PROP_BREAKABLES_DESTROYED), 200);
    EXPECT_EQ(TrophyManager::s_instance->m_unlocked, (std::set<int>{trophy}));
}

TEST_F(DestructibleContainerTest, AShooterHasABreakableNearerThanHisShortestRangeCloseAtHand)
{
    // A bow whose shortest range is 512 (the hero's current values 30 to 32: minimum, maximum,
    // projectile); the barrel's box is 100 wide and the hero's AI row reaches 60 beyond him.
    constexpr std::int32_t RANGE_MIN = 30;
    constexpr std::int32_t RANGE_MAX = 31;
    constexpr std::int32_t RANGE_PROJECTILE = 32;
    DestructibleContainer* barrel = Barrel("barrel", 0);
    const struct
    {
        const char* what;
        bool shoots;
        float distance;
        bool close;
    } cases[] = {
        {"a shooter, beyond the barrel's reach", true, 200, true},
        {"a shooter, within its reach", true, 100, true},
        {"a shooter, beyond his shortest range", true, 600, false},
        {"without a bow (the melee reach decides), within its reach", false, 100, false},
    };
    for (const auto& c : cases)
    {
        SetCurrentValue(*m_hero, RANGE_PROJECTILE, c.shoots ? 0 : -1);
        SetCurrentValue(*m_hero, RANGE_MIN, 512 << 8);
        SetCurrentValue(*m_hero, RANGE_MAX, 3840 << 8);
        ASSERT_EQ(m_hero->CanRangeAttack(), c.shoots) << c.what;
        m_hero->SetPosition({c.distance, 0, 0}, true);
        EXPECT_EQ(m_hero->AI_IsInCloseRange(barrel), c.close) << c.what;
    }
}

}  // namespace
