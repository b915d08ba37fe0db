// A player character's way to its quest record: the record of the game being played, online
// or single, held by the character's player save.
#include "Game/Objects/Characters/Character.h"
#include "Game/Quests/QuestSavegame.h"
#include "Game/SaveGames/PlayerSavegame.h"

QuestSavegame* Character::SG_GetQuests() const
{
    return m_playerSavegame != nullptr ? &m_playerSavegame->SG_GetQuestSG() : nullptr;
}

Quest* Character::SG_GetQuestByID(std::int32_t row, std::int32_t difficulty)
{
    QuestSavegame* quests = SG_GetQuests();
    return quests != nullptr ? quests->SG_GetQuestByID(row, difficulty, true) : nullptr;
}

void Character::SG_SetCurrentQuest(std::int32_t row, std::int32_t difficulty)
{
    if (QuestSavegame* quests = SG_GetQuests())
    {
        quests->SG_SetCurrentQuest(row, difficulty);
    }
}

void Character::SG_SetCurrentPrimaryQuest(std::int32_t row, std::int32_t difficulty)
{
    if (QuestSavegame* quests = SG_GetQuests())
    {
        quests->SG_SetCurrentPrimaryQuest(row, difficulty);
    }
}

void Character::SG_SetCurrentAct(std::int32_t act, std::int32_t difficulty)
{
    if (QuestSavegame* quests = SG_GetQuests())
    {
        quests->SG_SetCurrentAct(act, difficulty);
    }
}
