// Breakables of the sample bundle's "Barrel" row: hits counted from the model's clips, one quest
// event per breakable, and the player's counter toward its achievement.
#include "Game/Objects/Containers/DestructibleContainer.h"

#include "Core/TrophyManager/TrophyManager.h"
#include "Data/PyData/PyDataTables.h"
#include "support/WorldObjectWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

using Strings = std::vector<std::string>;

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

    DestructibleContainer* Barrel(const char* name, Strings clips, float x)
    {
        return Build<DestructibleContainer>("DestructibleContainer", name,
                                            {{"data_desc", "Barrel"}}, std::move(clips), x);
    }

    Character* m_hero = nullptr;
};

TEST_F(DestructibleContainerTest, ClipsBeyondThreeAreHitsBeforeTheLast)
{
    const struct
    {
        Strings clips;
        int hitsBeforeOpening;
        Strings played;
    } cases[] = {
        {{"idle", "activate", "idleactive"}, 0, {"idle", "activate"}},
        {{"idle", "hit1", "hit2", "activate", "idleactive"}, 2, {"idle", "#1", "#2", "activate"}},
    };
    float x = 0;
    for (const auto& c : cases)
    {
        DestructibleContainer* barrel = Barrel(("barrel" + std::to_string(x)).c_str(), c.clips, x);
        x += 300;
        for (int hit = 0; hit < c.hitsBeforeOpening; ++hit)
        {
            barrel->Interact(m_hero);
            EXPECT_EQ(barrel->GetState(), Container::CONTAINER_CLOSED) << "hit " << hit;
            EXPECT_TRUE(barrel->IsInteractive(m_hero));
        }
        barrel->Interact(m_hero);
        EXPECT_EQ(barrel->GetState(), Container::CONTAINER_OPENING);
        EXPECT_EQ(m_clips->m_played, c.played);
    }
}

TEST_F(DestructibleContainerTest, ABreakableRaisesItsQuestEventOnce)
{
    DestructibleContainer* barrel = Barrel("barrel", {"idle", "activate", "idleactive"}, 0);
    barrel->Interact(m_hero);
    m_clips->Fire("fx");
    m_clips->Fire("opened");
    m_clips->End();
    EXPECT_EQ(Quests(),
              (std::vector<std::pair<int, bool>>{{QuestEvent::QE_DESTROY_GAME_OBJECT, true}}));
    EXPECT_EQ(m_quests.m_events[0].m_dataId,
              Arrays::GetMemberIDByString<Arrays::DestructibleContainers>("Barrel"));

    // Opened by a peer whose player is unknown here: the clip's event announces it instead.
    DestructibleContainer* remote = Barrel("remote", {"idle", "activate", "idleactive"}, 300);
    (void)remote->GetIncomingRecord().m_opened.SetValue(1);
    (void)remote->GetIncomingRecord().m_openerNetworkId.SetValue(9999);
    remote->InterpretIncomingNetStruct(false);
    m_clips->Fire("opened");
    m_clips->Fire("opened");
    EXPECT_EQ(Quests().size(), 2u);
    EXPECT_FALSE(Quests().back().second) << "no actor";
}

TEST_F(DestructibleContainerTest, ThePlayersTwoHundredthBreakableUnlocksTheAchievement)
{
    const int trophy = Arrays::GetMemberIDByString<Arrays::TrophyTable>("destroy_200_breakables");
    Character* monster = Walker("wolf", 200, 3000, false);
    m_hero->PROPS_SetInt(DestructibleContainer::PROP_BREAKABLES_DESTROYED, 199);
    Barrel("first", {}, 0)->Interact(monster);
    EXPECT_EQ(monster->PROPS_GetInt(DestructibleContainer::PROP_BREAKABLES_DESTROYED), 0);
    EXPECT_TRUE(TrophyManager::s_instance->m_unlocked.empty());
    Barrel("second", {}, 300)->Interact(m_hero);
    EXPECT_EQ(m_hero->PROPS_GetInt(DestructibleContainer::PROP_BREAKABLES_DESTROYED), 200);
    EXPECT_EQ(TrophyManager::s_instance->m_unlocked, (std::set<int>{trophy}));
}

}  // namespace
