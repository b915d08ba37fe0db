#include "Game/Objects/Zones/QuestMoveInZone.h"

#include "Core/Application/Application.h"
#include "Game/Level/Level.h"
#include "Game/Quests/QuestEvents.h"
#include "Utils/Assert.h"

void QuestMoveInZone::OnCollisionBegins(GameObject* go)
{
    if (go == nullptr)
    {
        ReportAssertFailure("go", __FILE__, __LINE__);
        return;
    }
    if (!go->IsCharacter())
    {
        return;
    }
    if (Level* level = Singleton<Application>::s_inst.GetCurrentLevel())
    {
        level->RaiseAsync(QE_MoveInZone(go, GetId(), this));
    }
}
