#include "Game/Objects/Traps/ProjectileTrap.h"

#include "Game/Helpers/VisualObject.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Projectiles/ProjectileManager.h"
#include "Game/Objects/Traps/TrapRows.h"
#include "Game/ObjectsSub/Animations/AnimController.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"

int ProjectileTrap::FindRow(const char* name) const
{
    return TrapRows::Find<Arrays::ProjectileTraps>(name);
}

const char* ProjectileTrap::RowName(int row) const
{
    return TrapRows::Name<Arrays::ProjectileTraps>(row);
}

bool ProjectileTrap::ReadRow(int row, RowValues& values) const
{
    return TrapRows::Read<Arrays::ProjectileTraps>(row, values);
}

void ProjectileTrap::InitPost()
{
    TimerTrap::InitPost();
    if (const Structs::ProjectileTrap* row = Arrays::RowAt<Arrays::ProjectileTraps>(m_recordIndex))
    {
        m_projectileId = row->Projectile;
        m_active = row->IsActive;
    }
}

void ProjectileTrap::SpecificUpdate()
{
    if (!m_active)
    {
        return;
    }
    if (CountDown())
    {
        PlaySound();
        (void)Singleton<ProjectileManager>::s_inst.Spawn(m_projectileId, this, nullptr, nullptr,
                                                         &_HandleProjectile, nullptr, true);
    }
    if (m_activated)
    {
        TransferVictims();
    }
}

void ProjectileTrap::Activate()
{
    if (m_visualObject)
    {
        m_activated = true;
        (void)m_visualObject->GetAnimController()->PlayClip(0u, true, 0, 0);
    }
    else
    {
        m_hitSet.clear();
    }
    if (m_recordIndex >= 0)
    {
        PlaySound();
    }
}

int ProjectileTrap::_HandleProjectile(Projectile* p, void* userData)
{
    (void)userData;
    ASSERT(p != nullptr && "p");
    if (p == nullptr)
    {
        return 0;
    }
    GameObject* hit = p->GetHitObject();
    if (hit != nullptr && hit->IsCharacter() && p->GetOwner() != nullptr &&
        p->GetOwner()->GetType() == GO_PROJECTILE_TRAP)
    {
        auto* trap = static_cast<ProjectileTrap*>(p->GetOwner());
        auto* victim = static_cast<Character*>(hit);
        Character::AttackResult result;
        Character::F_GOAttack(result, trap, victim, trap->GetDamagerId(), trap->GetHurtChance());
        Character::F_ApplyResult(result, trap, victim, false);
        return 0;
    }
    return 1;
}
