#include "Game/Objects/Characters/AIScripts/AISMonster.h"

#include "Data/PyData/PyDataTables.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Objects/Characters/Character.h"

namespace
{

/// Home counts as reached within its box grown by this factor × 100 units.
constexpr float HOME_NEARBY_FACTOR = 1.0f;

}  // namespace

void AISMonster::OnUpdate()
{
    AISDefault::OnUpdate();
    Character* c = m_character;
    const Point3D<float>& home = c->m_initialPosition;
    if (!c->SM_IsIdle(false) || c->AI_GetTarget() != nullptr ||
        c->IsNearby(home, HOME_NEARBY_FACTOR))
    {
        return;
    }
    const Structs::AIProps* row = c->GetCharAI();
    const Point3D<float> d = c->GetTargetPosition() - home;
    if (row != nullptr && d.dot(d) > row->LeashDistance * row->LeashDistance)
    {
        if (v2Controller* controller = Controller())
        {
            controller->Cmd_MoveTo(home);
        }
    }
}

void AISMonster::OnEnemySpotted(Character* enemy)
{
    if (m_character->AI_GetTarget() == nullptr)
    {
        m_character->AI_SetTarget(enemy, false);
        m_character->m_targetSeeking = true;
    }
}

void AISMonster::OnTargetDied()
{
    if (v2Controller* controller = Controller())
    {
        controller->Cmd_Stop();
    }
    m_character->AI_SetTarget(nullptr, false);
    m_character->AI_SyncLastTarget();
}

void AISMonster::OnTargetOutOfSight()
{
    if (GameObject* target = m_character->AI_GetTarget())
    {
        if (v2Controller* controller = Controller())
        {
            // Where it was last seen.
            controller->Cmd_MoveTo(target->GetTargetPosition());
        }
    }
    m_character->AI_SetTarget(nullptr, false);
    m_character->AI_SyncLastTarget();
}
