#include "Game/Objects/Containers/ContainerRewards.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/TrophyManager/TrophyManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Level/Level.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Containers/Container.h"
#include "Game/Quests/QuestEvents.h"
#include "Utils/Assert.h"

namespace ContainerRewards
{

void RaiseQuestEvent(int eventId, GameObject* who, const Container& container)
{
    Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    if (level == nullptr)
    {
        ReportAssertFailure("level", __FILE__, __LINE__);
        return;
    }
    level->RaiseAsync(QE_InteractWith(eventId, who, container.GetModuleIndex(), false, false, -1,
                                      container.GetDataId()));
}

void CountForPlayer(GameObject* who, int property, int threshold, const char* trophy)
{
    if (who == nullptr || !who->IsCharacter() || !who->IsPlayer())
    {
        return;
    }
    auto* character = static_cast<Character*>(who);
    character->PROPS_AddInt(property, 1);
    const PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    if (character->PROPS_GetInt(property) > threshold && players != nullptr &&
        players->IsLocalPlayer(character) && TrophyManager::s_instance != nullptr)
    {
        TrophyManager::s_instance->UnlockTrophy(
            Arrays::GetMemberIDByString<Arrays::TrophyTable>(trophy));
    }
}

}  // namespace ContainerRewards
