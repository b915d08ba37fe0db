#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Utils/Assert.h"

#include <algorithm>

// Skill ids index the character's skill list; their levels and slots live in the player's save.
// Ids and amounts come from menus, Lua and the network, so each operation checks them after its
// assertion and answers its failure value instead of reading past the list.

namespace
{

/// The skill list of a character whose list id lies outside the table.
constexpr std::int32_t DEFAULT_SKILL_LIST = 3;
/// The class row of the sneaking buff, and the skill flag of sneaking skills.
constexpr std::int32_t SNEAKING_BUFF = 146;
constexpr std::uint32_t SKILL_FLAG_SNEAKING = 1u << 25;

}  // namespace

std::int32_t Character::GetCharSkillListId() const
{
    const std::int32_t id = PROPS_Get(PROP_SKILL_TREE);
    return Arrays::RowAt<Arrays::SkillListTable>(id) != nullptr ? id : DEFAULT_SKILL_LIST;
}

const Structs::SkillList* Character::GetCharSkillList() const
{
    return Arrays::RowAt<Arrays::SkillListTable>(GetCharSkillListId());
}

const Structs::Skill* Character::GetCharSkill(std::int32_t skillId) const
{
    const Structs::SkillList* list = GetCharSkillList();
    const bool inRange =
        list != nullptr && skillId >= 0 && static_cast<std::uint32_t>(skillId) < list->ListSize;
    ASSERT(inRange && "skillId >= 0 && skillId < (int)charSkillList.ListSize");
    return inRange ? Arrays::RowAt<Arrays::SkillTable>(list->List[skillId]) : nullptr;
}

std::int32_t Character::GetCharSkillAnimation(std::uint32_t slot) const
{
    const Structs::SkillList* list = GetCharSkillList();
    const Structs::Skill* skill = list != nullptr && slot < list->ListSize
                                      ? GetCharSkill(static_cast<std::int32_t>(slot))
                                      : nullptr;
    return skill != nullptr ? skill->Anim : -1;
}

std::int32_t Character::GetSkillIDFromOID(std::int32_t skillRow) const
{
    const Structs::SkillList* list = GetCharSkillList();
    for (std::uint32_t i = 0; list != nullptr && i < list->ListSize; ++i)
    {
        if (list->List[i] == skillRow)
        {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

std::int32_t Character::GetMaxSkillLevel() const
{
    switch (SG_GetGameDifficultyUnlocked())
    {
        case 1:
            return 15;
        case 2:
            return 20;
        default:
            return 10;
    }
}

bool Character::CanIncrementSkill(std::int32_t skillId) const
{
    const Structs::Skill* skill = m_playerSavegame != nullptr ? GetCharSkill(skillId) : nullptr;
    return skill != nullptr &&
           GetLevel() - skill->Level >= m_playerSavegame->SG_GetSkillLevel(skillId);
}

bool Character::IsSkillEquippable(std::int32_t skillId) const
{
    const Structs::Skill* skill = GetCharSkill(skillId);
    return skill != nullptr && GetLevel() >= skill->Level && skill->SkillAssignable &&
           m_playerSavegame != nullptr && m_playerSavegame->SG_GetSkillLevel(skillId) > 0;
}

bool Character::IncSkill(std::int32_t skillId, bool dryRun)
{
    ASSERT(m_playerSavegame && "m_playerSavegame && m_playerSavegame->SG_GetSkills()");
    const Structs::Skill* skill = m_playerSavegame != nullptr ? GetCharSkill(skillId) : nullptr;
    if (skill == nullptr)
    {
        return false;
    }
    const std::int32_t current = m_playerSavegame->SG_GetSkillLevel(skillId);
    if (PROPS_GetInt(PROP_SKILL_POINTS) < 1 || GetLevel() < skill->Level ||
        current >= GetMaxSkillLevel() || GetLevel() - skill->Level < current)
    {
        return false;
    }
    if (dryRun)
    {
        return true;
    }
    if (!m_playerSavegame->SG_SetSkillLevel(skillId, current + 1))
    {
        return false;
    }
    PROPS_AddInt(PROP_SKILL_POINTS, -1);
    UpdateAllSkills();
    RecalcProperties(true);
    m_potionCap = std::max(PROPS_GetInt(PROP_MAX_POTIONS), 0);
    return true;
}

void Character::CancelSneaking()
{
    if (IsPlayer())
    {
        PROPS_DelBuff(SNEAKING_BUFF, nullptr);
        m_targetable = true;
    }
    if (PROPS_Get(PROP_TARGET_RANK) <= 0)
    {
        return;
    }
    const Structs::SkillList* list = GetCharSkillList();
    const std::uint32_t count = list != nullptr ? list->ListSize : 0;
    for (std::uint32_t skill = 0; skill < count; ++skill)
    {
        const Structs::Skill* row = GetCharSkill(static_cast<std::int32_t>(skill));
        if (row != nullptr && (row->Flags & SKILL_FLAG_SNEAKING) != 0)
        {
            AI_CancelSkill(skill);
            return;
        }
    }
}

bool Character::ResetSkills()
{
    ASSERT(m_playerSavegame && "m_playerSavegame && m_playerSavegame->SG_GetSkills()");
    const Structs::SkillList* list = GetCharSkillList();
    if (m_playerSavegame == nullptr || list == nullptr)
    {
        return false;
    }
    const std::int32_t firstLevel = std::min(m_playerSavegame->SG_GetSkillLevel(0), 1);
    std::int32_t refund = 0;
    for (std::int32_t id = 0; id < static_cast<std::int32_t>(list->ListSize); ++id)
    {
        refund += m_playerSavegame->SG_GetSkillLevel(id);
        (void)m_playerSavegame->SG_SetSkillLevel(id, 0);
        if (id != 0 && m_playerSavegame->SG_GetSkillSlot(id) >= 0)
        {
            (void)m_playerSavegame->SG_SetSkillInSlot(m_playerSavegame->SG_GetSkillSlot(id), -1);
        }
    }
    // Skill 0 stays learnt at level 1; that level is kept back from the refund (and was never
    // paid when skill 0 had no level).
    if (list->ListSize > 0 && m_playerSavegame->SG_SetSkillLevel(0, 1))
    {
        refund -= firstLevel;
    }
    PROPS_AddInt(PROP_SKILL_POINTS, refund);
    AIUnLoadScriptProcess(true);
    (void)LoadNInitScriptProcess(true);
    SG_Save();
    return true;
}
