#include "Game/Objects/Zones/CheckpointZone.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Level/Level.h"
#include "Game/Objects/Characters/Character.h"
#include "Utils/Assert.h"

void CheckpointZone::OnCollisionBegins(GameObject* go)
{
    if (!IsCharacterContact(go))
    {
        return;
    }
    Character* character = go->GetHandle();
    Application& app = Singleton<Application>::s_inst;
    const Character* local = LocalPlayerCharacter(app.m_playerManager, true);
    Level* level = app.GetCurrentLevel();
    if (level == nullptr)
    {
        ReportAssertFailure("l", __FILE__, __LINE__);
        return;
    }
    if (character != nullptr && character->IsPlayer() && character == local &&
        !(m_position == character->m_checkpointPosition))
    {
        level->CheckpointSave(m_position, false);
    }
}
