#include "Game/Objects/Characters/AIScripts/AISFaery.h"

#include "Game/Controllers/v2Controller.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Objects/Characters/Character.h"

void AISFaery::OnFriendSpotted(Character* other)
{
    Character* c = m_character;
    if (other == nullptr || c->AI_GetMaster() != nullptr ||
        static_cast<Character*>(other->m_faery) != nullptr)
    {
        return;
    }
    c->AI_SetMaster(other);
    other->m_faery = c->GetHandle();
    (void)other->ChangeFaery(static_cast<std::int32_t>(other->SG_GetCurrentFaerieId(-1)));
}

void AISFaery::OnUpdate()
{
    AISDefault::OnUpdate();
    const Character* master = m_character->AI_GetMaster();
    VisualObject* visual = m_character->GetVisualObject();
    if (master == nullptr || visual == nullptr)
    {
        return;
    }
    const auto current = static_cast<std::int32_t>(master->SG_GetCurrentFaerieId(-1));
    if (current != m_shownFairy)
    {
        m_shownFairy = current;
        visual->SetModularSkin(0, current);
    }
}

void AISFaery::OnMasterOutOfSight()
{
    const Character* master = m_character->AI_GetMaster();
    v2Controller* controller = Controller();
    if (master != nullptr && controller != nullptr)
    {
        controller->Cmd_WarpTo(master->GetTargetPosition());
    }
}

void AISFaery::OnMasterOutOfRange()
{
    const Character* master = m_character->AI_GetMaster();
    v2Controller* controller = Controller();
    if (master != nullptr && controller != nullptr)
    {
        controller->Cmd_HeadTowards(master->GetTargetPosition() - m_character->GetTargetPosition());
    }
}

void AISFaery::OnMasterInRangedRange()
{
    if (v2Controller* controller = Controller())
    {
        controller->Cmd_Stop();
    }
}

void AISFaery::OnMasterInCloseRange()
{
    OnMasterInMeleeRange();
}

void AISFaery::OnMasterInMeleeRange()
{
    const Character* master = m_character->AI_GetMaster();
    v2Controller* controller = Controller();
    if (master == nullptr || controller == nullptr || !m_character->SM_IsIdle(false) ||
        !master->SM_IsIdle(false))
    {
        return;
    }
    Point3D<float> lookAt;
    master->GetLookAtVec(lookAt);
    controller->Cmd_HeadTo(master->GetTargetPosition() - lookAt * TILE_SIZE);
}
