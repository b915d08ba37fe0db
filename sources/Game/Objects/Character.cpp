#include "Game/Objects/Character.h"

#include "Core/Application/Application.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Data/PyData/WorldObjectRows.h"
#include "Game/Helpers/ObjectSearcher.h"
#include "Game/ObjectsSub/Anchors/AnchorForward.h"
#include "Game/ObjectsSub/Physical/POCharacter.h"
#include "Game/ObjectsSub/Physical/PODecor.h"
#include "Game/ObjectsSub/Random.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"

namespace
{

/// The camera anchor of characters: most lead, lead step per update, threshold (world units).
constexpr float ANCHOR_MAX_DISTANCE = 640.0f;
constexpr float ANCHOR_STEP = 17.0f;
constexpr float ANCHOR_THRESHOLD = 0.5f;

}  // namespace

Character::Character() : GameObject(GO_CHARACTER)
{
    m_levelSave = true;
    m_netKind = NET_KIND;
    m_validateHeading = true;
    GetTargetList().SetRefObject(this);
}

void Character::InitPhysicalObject()
{
    PhysicalWorld* world = Singleton<Application>::s_inst.m_physicalWorld;
    std::unique_ptr<PhysicalObject> body;
    if (IsInvisibleMan())
    {
        body = std::make_unique<POFaerie>(world, this);
    }
    else if (IsStatic())
    {
        body = std::make_unique<PODecor>(world, this, CollisionRules::DECOR);
    }
    else if (IsNPC())
    {
        body = std::make_unique<POVillager>(world, this);
    }
    else if (IsPlayer())
    {
        body = std::make_unique<POPlayer>(world, this);
    }
    else if (IsFollower() || IsSummoned())
    {
        body = std::make_unique<POFollower>(world, this);
    }
    else if (IsFaerie())
    {
        body = std::make_unique<POFaerie>(world, this);
    }
    else if (IsMonster())
    {
        body = std::make_unique<POMonster>(world, this);
    }
    if (body && body->getBody() != nullptr)
    {
        body->pin();
        SetPhysicalObject(std::move(body), true);
    }
}

void Character::InitCam()
{
    SetCameraAnchorObject(std::make_unique<AnchorForward>(
        this, ANCHOR_MAX_DISTANCE, ANCHOR_STEP, ANCHOR_THRESHOLD, AnchorBase::AnchorType));
}

// ---- Combat ----

void Character::F_GOAttack(AttackResult& result, GameObject* attacker, Character* victim,
                           int damager, int hurtChance)
{
    (void)victim;
    result = AttackResult{damager, hurtChance, 0, attacker};
    if (const Structs::GameObjectDamage* source = Arrays::RowAt<Arrays::GameObjectDamager>(damager))
    {
        const std::uint32_t draw =
            WorldObjectRows::DamageTakesDraw(*source) ? Random::Draw(false) : 0;
        result.damage = WorldObjectRows::DamageOfHit(*source, draw);
    }
}

void Character::F_ApplyResult(const AttackResult& result, GameObject* attacker, Character* victim,
                              bool flag)
{
    (void)attacker;
    (void)flag;
    ASSERT(victim != nullptr && "victim");
    if (victim != nullptr)
    {
        victim->m_attacksTaken.push_back(result);
    }
}

void Character::InitSpawned(int characterRow, const Point3D<float>& position)
{
    m_characterRow = characterRow;
    m_isMonster = true;
    SetPosition(position, true);
}
