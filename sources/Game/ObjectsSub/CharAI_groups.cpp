// AI groups: characters that wake together when one of them sees an enemy, fall together when
// their master leader dies, and come back only when the group allows. The records sit in one
// static map keyed by group name and module, so equal names in two modules are two groups.
#include "Game/Controllers/v2Controller.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/ObjectsSub/CharAI.h"

#include <algorithm>
#include <string_view>

std::map<std::pair<std::string, std::int32_t>, CharAI::GroupInfo> CharAI::s_groups;

namespace
{

/// The role number of a "char_group_role" text; NO_GROUP_ROLE for any other text.
int RoleOf(std::string_view text)
{
    constexpr std::pair<std::string_view, int> ROLES[] = {
        {"Normal", CharAI::GROUP_NORMAL},
        {"Leader", CharAI::GROUP_LEADER},
        {"MasterLeader", CharAI::GROUP_MASTER_LEADER},
        {"Group", CharAI::GROUP_GROUP}};
    for (const auto& [name, role] : ROLES)
    {
        if (text == name)
        {
            return role;
        }
    }
    return CharAI::NO_GROUP_ROLE;
}

/// The list a role's members join.
std::vector<Character*>& ListOf(CharAI::GroupInfo& group, int role)
{
    switch (role)
    {
        case CharAI::GROUP_LEADER:
            return group.m_leaders;
        case CharAI::GROUP_MASTER_LEADER:
            return group.m_masterLeaders;
        default:
            return group.m_members;
    }
}

/// Lets a character waiting in the pre-spawn state appear.
void Spawn(Character* c)
{
    if (c != nullptr && c->SM_IsAwaitingToSpawn())
    {
        c->SM_SetSpawnState(true, false);
    }
}

void SpawnAll(const std::vector<Character*>& characters)
{
    for (Character* c : characters)
    {
        Spawn(c);
    }
}

}  // namespace

// ---- Membership ----

void CharAI::AddToGroup(Character* c)
{
    const int role = c != nullptr ? RoleOf(c->m_charGroupRole) : NO_GROUP_ROLE;
    if (role == NO_GROUP_ROLE || c->m_charGroup.empty())
    {
        return;
    }
    GroupInfo& group = s_groups[{c->m_charGroup, c->GetModuleIndex()}];
    ListOf(group, role).push_back(c);
    c->m_groupInfo = &group;
    c->m_groupRole = role;
}

void CharAI::RemoveFromGroup()
{
    if (m_groupInfo == nullptr || m_groupRole < GROUP_NORMAL || m_groupRole > GROUP_GROUP)
    {
        return;
    }
    std::vector<Character*>& list = ListOf(*m_groupInfo, m_groupRole);
    const auto found = std::ranges::find(list, m_owner);
    if (found != list.end())
    {
        list.erase(found);
    }
}

void CharAI::ClearGroupInfo()
{
    s_groups.clear();
}

// ---- Waking, deaths, respawning ----

void CharAI::GroupInfo::OnEnemySpotted(Character* member, Character*)
{
    if (m_alerted || member == nullptr)
    {
        return;
    }
    switch (member->AI_GetGroupRole())
    {
        case GROUP_NORMAL:
            // With leaders in the group, the leaders decide.
            if (m_masterLeaders.empty() && m_leaders.empty())
            {
                SpawnAll(m_members);
                m_alerted = true;
            }
            break;
        case GROUP_LEADER:
            SpawnAll(m_members);
            Spawn(member);
            // Under a master leader the group stays open for the master leader's call.
            m_alerted = m_masterLeaders.empty();
            break;
        case GROUP_MASTER_LEADER:
            SpawnAll(m_leaders);
            m_alerted = true;
            SpawnAll(m_members);
            Spawn(member);
            break;
        case GROUP_GROUP:
            if (m_state == WAITING)
            {
                SpawnAll(m_members);
                m_alerted = true;
                m_state = ALERTED;
            }
            break;
        default:
            break;
    }
}

void CharAI::GroupInfo::OnDied(Character* member, GameObject* killer)
{
    if (member == nullptr)
    {
        return;
    }
    const auto dead = [](const Character* c) { return c->IsDead(); };
    switch (member->AI_GetGroupRole())
    {
        case GROUP_MASTER_LEADER:
        {
            m_leadersDown = true;
            // A copy: a kill may reach back into the group.
            std::vector<Character*> fallen = m_leaders;
            fallen.insert(fallen.end(), m_members.begin(), m_members.end());
            for (Character* c : fallen)
            {
                if (v2Controller* controller = c->GetController())
                {
                    controller->Cmd_Kill(killer, false);
                }
            }
            break;
        }
        case GROUP_LEADER:
            if (!m_leadersDown)
            {
                m_leadersDown = std::ranges::all_of(m_leaders, dead);
            }
            break;
        case GROUP_GROUP:
            if (m_state == ALERTED && std::ranges::all_of(m_members, dead))
            {
                m_state = ALL_DEAD;
            }
            break;
        default:
            break;
    }
}

bool CharAI::GroupInfo::CanRespawn(Character* c)
{
    switch (c != nullptr ? c->AI_GetGroupRole() : NO_GROUP_ROLE)
    {
        case GROUP_NORMAL:
            return !m_leadersDown;
        case GROUP_GROUP:
            if (m_state == ALL_DEAD && std::ranges::all_of(m_members, [](const Character* m)
                                                           { return m->SM_IsInLimbus(); }))
            {
                m_state = ALL_IN_LIMBUS;
            }
            return m_state == ALL_IN_LIMBUS;
        default:
            return false;
    }
}
