#include "Game/Objects/Zones/QuestMoveInZone.h"

#include "Core/Application/Application.h"
#include "Game/Level/Level.h"
#include "Game/Quests/QuestEvents.h"

void QuestMoveInZone::OnCollisionBegins(GameObject* go)
{
    if (!IsCharacterContact(go))
    {
        return;
    }
    if (Level* level = Singleton<Application>::s_inst.GetCurrentLevel())
    {
        level->RaiseAsync(QE_MoveInZone(go, GetId(), this));
    }
}
