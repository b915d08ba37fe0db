// AI groups in the sample dungeon loaded as the game loads it: its two skeletons wake together
// when one sees the hero and, given a respawn time (the sample's watch has none), come back only
// together; the roles decide who wakes whom and a master leader takes its group down with it.
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/ObjectsSub/CharAI.h"
#include "support/CharacterRows.h"
#include "support/SampleLevelWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using SM = CharStateMachine;

class CharAIGroupsTest : public SampleLevelWorld
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadLevel("data/scene/dungeon_crypt.mlx", ""));
        ASSERT_NE(Hero(), nullptr);
    }
    /// The dungeon characters as the members of a new group name, in order, each waiting to
    /// appear.
    std::vector<Character*> Group(const std::string& name, const std::vector<const char*>& roles)
    {
        const char* names[] = {"spider_01", "skeleton_king", "skeleton_01", "skeleton_02"};
        std::vector<Character*> members;
        for (std::size_t i = 0; i < roles.size(); ++i)
        {
            Character* c = Named<Character>(names[i]);
            c->m_charGroup = name;
            c->m_charGroupRole = roles[i];
            c->SM_SetPreSpawnState();
            CharAI::AddToGroup(c);
            members.push_back(c);
        }
        return members;
    }
    static std::string Awake(const std::vector<Character*>& members)
    {
        std::string awake;
        for (const Character* c : members)
        {
            awake += c->SM_IsAwaitingToSpawn() ? '.' : 'W';
        }
        return awake;
    }
};

TEST_F(CharAIGroupsTest, TheCryptWatchersWakeTogetherAndComeBackOnlyTogether)
{
    Character* first = Named<Character>("skeleton_01");
    Character* second = Named<Character>("skeleton_02");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    CharAI::GroupInfo* group = first->AI_GetGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(second->AI_GetGroup(), group);
    EXPECT_EQ(group->m_members, (std::vector<Character*>{first, second}));
    EXPECT_EQ(first->AI_GetGroupRole(), CharAI::GROUP_GROUP);
    // The sample crypt's watch never comes back once killed; given a respawn time, it comes
    // back only together.
    const ScopedRowValue respawn(first->m_charPropsId, PROP_RESPAWN_TIME, 30 << 8);  // 30 s
    for (Character* watcher : {first, second})
    {
        EXPECT_FALSE(watcher->CanRespawn()) << watcher->GetName();
        watcher->UpdateBaseProperties(watcher->m_charPropsId);
    }
    // As if placed waiting to appear, before anyone saw the hero.
    first->SM_SetPreSpawnState();
    second->SM_SetPreSpawnState();
    group->m_alerted = false;
    group->m_state = CharAI::GroupInfo::WAITING;
    EXPECT_EQ(Awake({first, second}), "..");
    EXPECT_EQ(group->m_state, CharAI::GroupInfo::WAITING);

    // Waiting members never appear by themselves: the first one's sighting wakes both.
    std::int32_t next = SM::STATE_SPAWN;
    EXPECT_TRUE(first->m_autoSpawn);
    EXPECT_FALSE(first->CSM_Spawn(CharAI::EV_ENEMY_SPOTTED, Hero(), SM::STATE_PRESPAWN, next));
    first->RaiseEvent(CharAI::EV_ENEMY_SPOTTED, Hero());
    EXPECT_EQ(Awake({first, second}), "WW");
    EXPECT_TRUE(group->m_alerted);
    EXPECT_EQ(group->m_state, CharAI::GroupInfo::ALERTED);

    // One dead: the group waits for the other.
    first->Ctrl_Kill(Hero(), false);
    EXPECT_EQ(group->m_state, CharAI::GroupInfo::ALERTED);
    EXPECT_FALSE(first->CanRespawn());
    second->Ctrl_Kill(Hero(), false);
    EXPECT_EQ(group->m_state, CharAI::GroupInfo::ALL_DEAD);

    // Back in limbus one by one: the first may come back only once the second is there too.
    first->SM_SetLimbusState(true);
    EXPECT_FALSE(first->CanRespawn());
    first->RaiseEvent(SM::EVENT_RESPAWN_TIMER, nullptr);
    EXPECT_TRUE(first->SM_IsInLimbus()) << "its respawn timer finds the group incomplete";
    second->SM_SetLimbusState(true);
    EXPECT_TRUE(first->CanRespawn());
    EXPECT_TRUE(second->CanRespawn());
    EXPECT_EQ(group->m_state, CharAI::GroupInfo::ALL_IN_LIMBUS);
    first->RaiseEvent(SM::EVENT_RESPAWN_TIMER, nullptr);
    second->RaiseEvent(SM::EVENT_RESPAWN_TIMER, nullptr);
    EXPECT_FALSE(first->SM_IsInLimbus());
    EXPECT_FALSE(second->SM_IsInLimbus());
}

TEST_F(CharAIGroupsTest, RolesDecideWhoWakesWhom)
{
    const struct
    {
        const char* what;
        std::vector<const char*> roles;
        std::vector<std::size_t> spotters;  // in turn
        std::vector<std::string> awake;     // after each sighting
        bool alerted;
    } cases[] = {
        {"two normal members", {"Normal", "Normal"}, {1, 0}, {"WW", "WW"}, true},
        {"a member under a leader", {"Normal", "Leader"}, {0, 1}, {"..", "WW"}, true},
        {"a leader under a master leader",
         {"Normal", "Leader", "MasterLeader"},
         {1},
         {"WW."},
         false},
        {"the master leader", {"Normal", "Leader", "MasterLeader"}, {2}, {"WWW"}, true},
        {"an unknown role is in no group",
         {"Normal", "Normal", "Normal", "Boss"},
         {0},
         {"WWW."},
         true},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        const std::vector<Character*> members = Group("case" + std::to_string(index++), c.roles);
        for (std::size_t turn = 0; turn < c.spotters.size(); ++turn)
        {
            members[c.spotters[turn]]->RaiseEvent(CharAI::EV_ENEMY_SPOTTED, Hero());
            EXPECT_EQ(Awake(members), c.awake[turn]) << c.what << ", sighting " << turn;
        }
        EXPECT_EQ(members[0]->AI_GetGroup()->m_alerted, c.alerted) << c.what;
        EXPECT_EQ(members.back()->AI_GetGroup() != members[0]->AI_GetGroup(),
                  c.roles.back() == std::string("Boss"))
            << c.what;
    }
}

TEST_F(CharAIGroupsTest, AMasterLeaderTakesItsGroupDownAndMembersThenStayDead)
{
    const std::vector<Character*> members =
        Group("guard", {"Normal", "Leader", "Normal", "MasterLeader"});
    for (Character* c : members)
    {
        c->SM_SetIdleState(false);
    }
    Character* leader = members[1];
    CharAI::GroupInfo& group = *members[0]->AI_GetGroup();
    EXPECT_TRUE(members[0]->CanRespawn());
    EXPECT_FALSE(leader->CanRespawn()) << "leaders never come back";

    members[3]->Ctrl_Kill(Hero(), false);
    EXPECT_TRUE(group.m_leadersDown);
    for (const Character* c : members)
    {
        EXPECT_TRUE(c->IsDead()) << c->GetName();
        EXPECT_EQ(c->m_lastKiller.GetObject(), Hero()) << c->GetName();
    }
    EXPECT_FALSE(members[0]->CanRespawn());
    EXPECT_FALSE(members[2]->CanRespawn());
}

TEST_F(CharAIGroupsTest, MembersComeBackUntilTheLastLeaderFalls)
{
    const std::vector<Character*> members = Group("pair", {"Normal", "Leader", "Leader"});
    for (Character* c : members)
    {
        c->SM_SetIdleState(false);
    }
    members[1]->Ctrl_Kill(Hero(), false);
    EXPECT_TRUE(members[0]->CanRespawn()) << "a leader still stands";
    members[2]->Ctrl_Kill(Hero(), false);
    EXPECT_FALSE(members[0]->CanRespawn());
}

}  // namespace
