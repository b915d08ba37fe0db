// A flight: SetInfo places the projectile at the launch point with a fresh body and a destination
// 1000 units ahead (or the target). Each update first offers the body's overlaps to OnCollision,
// then settles a pending impact through the end callback, steers, moves, decays and tests the
// range and the navigation world. A finished projectile hands itself back to its pool.
#include "Game/Objects/Projectiles/Projectile.h"

#include "Core/Application/Application.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Data/PyData/WorldObjectRows.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Projectiles/ProjectileManager.h"
#include "Game/ObjectsSub/Animations/AnimController.h"
#include "Game/ObjectsSub/Physical/POProjectile.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"

#include "ferrix/scene/ISceneNode.h"

#include <cmath>
#include <memory>

namespace
{

constexpr float DEGREES_TO_RADIANS = 0.017453292f;

/// (x, y) of v normalised, z 0; (0, 0, 0) for a zero vector.
Point3D<float> GroundDirection(const Point3D<float>& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? Point3D<float>(v.x / length, v.y / length, 0.0f) : Point3D<float>();
}

}  // namespace

Projectile::Projectile(GO_IDS type) : GameObject(type)
{
    m_updating = true;
}

const Structs::Projectile* Projectile::Row() const
{
    return Arrays::RowAt<Arrays::ProjectileTable>(m_projectileId);
}

void Projectile::SetManager(ProjectileManager* manager)
{
    ASSERT(manager != nullptr && "mgr");
    m_manager = manager;
}

bool Projectile::CheckLaunch(int projectileId, const GameObject* owner) const
{
    const bool inTable = Arrays::RowAt<Arrays::ProjectileTable>(projectileId) != nullptr;
    ASSERT(inTable && "projectileId >= 0 && projectileId < (int)Arrays::ProjectileTable::size");
    ASSERT(owner != nullptr && "owner");
    return inTable && owner != nullptr;
}

Point3D<float> Projectile::LaunchPoint(const GameObject* owner)
{
    m_launchNode = nullptr;
    Point3D<float> start = owner->GetTargetPosition();
    if (const VisualObject* visual = owner->GetVisualObject())
    {
        m_launchNode = visual->GetSpecificNode("projectile_node");
        if (m_launchNode != nullptr)
        {
            const auto absolute = m_launchNode->getAbsolutePosition();
            start = Point3D<float>(absolute.x, absolute.y, absolute.z);
        }
    }
    m_startHeight = start.z;
    return start;
}

void Projectile::BeginFlight(int projectileId, GameObject* target, Callback onEnd, void* userData)
{
    m_projectileId = projectileId;
    m_target = target;
    m_targetHandle = ObjectHandle(target);
    m_onEnd = onEnd;
    m_userData = userData;
    const Structs::Projectile* row = Row();
    m_rowFlag = row != nullptr && row->IsMagic;
    m_finished = false;
    m_impactPending = false;
    m_hitObject = ObjectHandle();
    m_passedThrough.clear();
}

void Projectile::SetTarget(GameObject* target)
{
    m_target = target;
    m_targetHandle = ObjectHandle(target);
}

void Projectile::LoadVisual(const Structs::Projectile& row)
{
    const char* model = WorldObjectRows::ProjectileModelFile(row);
    if (model == nullptr)
    {
        SetVisualObject(std::unique_ptr<VisualObject>());
    }
    else
    {
        SetVisualObject(model, nullptr, false);
    }
}

void Projectile::ReadFlight(const Structs::Projectile& row)
{
    m_maxRangeSquared = row.MaxDistance >= 0.0f ? row.MaxDistance * row.MaxDistance : -1.0f;
    m_speed = row.Velocity;
    m_speedLoss = row.VelocityDamping;
    m_lifetime = row.Timer;
}

bool Projectile::SetInfo(int projectileId, GameObject* owner, GameObject* target, Callback onHit,
                         Callback onEnd, void* userData, bool aim)
{
    if (!CheckLaunch(projectileId, owner))
    {
        return false;
    }
    BeginFlight(projectileId, target, onEnd, userData);
    const Structs::Projectile& row = *Row();
    m_owner = ObjectHandle(owner);
    m_onHit = onHit;

    Point3D<float> direction;
    owner->GetLookAtVec(direction);
    const Point3D<float> aimPoint = owner->GetTargetPosition();
    m_startPosition = LaunchPoint(owner);
    m_lastPosition = m_startPosition;
    ReadFlight(row);

    LoadVisual(row);
    PhysicalWorld* world = Singleton<Application>::s_inst.m_physicalWorld;
    SetPhysicalObject(std::make_unique<POProjectile>(world, this), false);
    SetPosition(m_startPosition, true);
    SetRotation(owner->GetRotation());

    if (target != nullptr)
    {
        m_destination = target->GetTargetPosition();
    }
    else
    {
        if (m_launchNode != nullptr && aim)
        {
            direction = GroundDirection(m_startPosition - aimPoint);
        }
        m_destination = aimPoint + direction * AHEAD_DISTANCE;
    }
    // A lifetime of the first clip's length: without a visual (or clip) the flight ends at its
    // first update.
    int firstClipMs = 0;
    if (m_visualObject)
    {
        AnimController* clips = m_visualObject->GetAnimController();
        (void)clips->PlayClip(0u, true, 0, 0);
        m_visualObject->SyncPosition();
        m_visualObject->SyncRotation();
        m_visualObject->SyncScaling();
        firstClipMs = clips->GetClipDuration(0);
    }
    m_lifetime = WorldObjectRows::ProjectileLifetimeMs(row, firstClipMs);
    m_pfObject.SetFlying(true);
    m_pfObject.SetSwimming(true);
    return true;
}

bool Projectile::SetInfo(int projectileId, GameObject* owner, GameObject* target, Callback onHit,
                         Callback onEnd, void* userData, float angle)
{
    if (!Projectile::SetInfo(projectileId, owner, target, onHit, onEnd, userData, false))
    {
        return false;
    }
    Point3D<float> look;
    owner->GetLookAtVec(look);
    const float radians = angle * DEGREES_TO_RADIANS;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const Point3D<float> turned(look.x * c - look.y * s, look.y * c + look.x * s, 0.0f);
    m_destination = owner->GetTargetPosition() + turned * AHEAD_DISTANCE;
    if (m_visualObject)
    {
        m_visualObject->SyncRotation();
    }
    return true;
}

// ---- Hits ----

bool Projectile::OnCollision(GameObject* other, const Point2D<float>& point)
{
    const GameObject* owner = GetOwner();
    if (m_finished || m_impactPending || other == nullptr || other == owner ||
        m_passedThrough.count(other) != 0)
    {
        return false;
    }
    const Structs::Projectile* row = Row();
    if (other->IsCharacter())
    {
        if (row != nullptr && row->Dedicated && other != m_target)
        {
            return false;
        }
        if (row != nullptr && !row->FriendlyFire && owner != nullptr && owner->IsCharacter() &&
            !static_cast<const Character*>(owner)->GetAI().AI_IsEnemy(other))
        {
            return false;
        }
    }
    else if (m_target != nullptr)
    {
        return false;
    }
    m_hitObject = ObjectHandle(other);
    m_hitPoint = point;
    switch (m_onHit != nullptr ? m_onHit(this, m_userData) : 0)
    {
        case 2:
            if (m_onEnd != nullptr)
            {
                (void)m_onEnd(this, m_userData);
            }
            HandleImpactFX(other, m_hitPoint);
            m_passedThrough.insert(other);
            return false;
        case 3:
            OnExpire(IMPACT_EXPIRE);
            break;
        case 1:
            return false;
        default:
            break;
    }
    m_impactPending = true;
    return true;
}

void Projectile::PlayEffects(int effect, int sound, const Point3D<float>& position)
{
    if (effect != -1)
    {
        Singleton<VisualFXManager>::s_inst.PlayAnimFXSet(effect, position, nullptr, nullptr);
    }
    if (sound != -1)
    {
        if (ZellSoundManager* sounds = ZellSoundManager::GetInstance())
        {
            (void)sounds->Play3D(sound, position.toVector(), false, 1, -1.0f, -1.0f);
        }
    }
}

void Projectile::OnExpire(int type)
{
    const Structs::Projectile* row = Row();
    if (row != nullptr && row->StayOnFloor)
    {
        float height = m_lastPosition.z;
        (void)Singleton<PFWorld>::s_inst.GetFloorHeightAt(m_lastPosition, &height, nullptr, nullptr,
                                                          nullptr, false);
        SetPosition({m_lastPosition.x, m_lastPosition.y, height}, true);
    }
    m_hitObject = ObjectHandle();
    m_impactPending = true;
    if (row == nullptr)
    {
        return;
    }
    using WorldObjectRows::ProjectileEnd;
    const ProjectileEnd end = type == IMPACT_NONE                 ? ProjectileEnd::LEFT_THE_LEVEL
                              : type == IMPACT_EXPIRE             ? ProjectileEnd::EXPIRED
                              : type == IMPACT_WORLD || type == 3 ? ProjectileEnd::HIT_OTHER
                                                                  : ProjectileEnd::HIT_CHARACTER;
    const WorldObjectRows::ProjectileEffects effects = WorldObjectRows::EffectsOfEnd(*row, end);
    PlayEffects(effects.effect, effects.sound, GetTargetPosition());
}

void Projectile::HandleImpactFX(GameObject* hit, const Point2D<float>& point)
{
    ASSERT(hit != nullptr && "go");
    const Structs::Projectile* row = Row();
    if (hit == nullptr || row == nullptr)
    {
        return;
    }
    using WorldObjectRows::ProjectileEnd;
    const Point3D<float> aim = hit->GetTargetPosition();
    const bool character = hit->IsCharacter();
    const WorldObjectRows::ProjectileEffects effects = WorldObjectRows::EffectsOfEnd(
        *row, character ? ProjectileEnd::HIT_CHARACTER : ProjectileEnd::HIT_OTHER);
    PlayEffects(effects.effect, effects.sound,
                character ? aim : Point3D<float>(point.x, point.y, aim.z));
}

// ---- Flight ----

void Projectile::FindHits()
{
    if (auto* body = dynamic_cast<POProjectile*>(m_physicalObject.get()))
    {
        body->FindHits();
    }
}

void Projectile::Update()
{
    FindHits();
    if (m_impactPending)
    {
        const int result = m_onEnd != nullptr ? m_onEnd(this, m_userData) : 0;
        // A hit object removed since the hit ends the flight like an expiry.
        GameObject* hit = m_hitObject;
        if (hit == nullptr || result == 0)
        {
            if (result == 0 && hit != nullptr)
            {
                HandleImpactFX(hit, m_hitPoint);
            }
            m_finished = true;
            m_impactPending = false;
            if (m_manager != nullptr)
            {
                m_manager->DeSpawn(this, false);
            }
            return;
        }
        if (result == 1)
        {
            m_finished = false;
            m_impactPending = false;
        }
    }
    if (m_target != nullptr && (m_targetHandle.GetObject() == nullptr || m_target->IsDead()))
    {
        m_target = nullptr;
    }
    if (m_finished)
    {
        return;
    }
    m_lastPosition = GetTargetPosition();
    const Structs::Projectile* row = Row();
    if (row != nullptr && row->TargetLock && m_target != nullptr)
    {
        m_destination = m_target->GetTargetPosition();
    }
    else
    {
        const Point3D<float> d = GroundDirection(m_destination - m_lastPosition);
        m_destination = {m_lastPosition.x + d.x * AHEAD_DISTANCE,
                         m_lastPosition.y + d.y * AHEAD_DISTANCE, m_lastPosition.z};
    }
    GameObject::Update();
    (void)DecayAndTest();
}

bool Projectile::DecayAndTest()
{
    const std::uint32_t frameMs = Singleton<Application>::s_inst.GetDt();
    m_speed -= m_speedLoss * static_cast<float>(frameMs) / 1000.0f;
    m_lifetime -= static_cast<int>(frameMs);
    const Point3D<float> aim = GetTargetPosition();
    const Point3D<float> flown = aim - m_startPosition;
    if (m_lifetime <= 0 || m_speed <= 0.0f ||
        (m_maxRangeSquared >= 0.0f && flown.dot(flown) >= m_maxRangeSquared))
    {
        OnExpire(IMPACT_EXPIRE);
        return true;
    }
    const PFWorld& world = Singleton<PFWorld>::s_inst;
    float floorHeight = 0.0f;
    PFFloor* floor = nullptr;
    if (world.GetFloorHeightAt(m_position, &floorHeight, nullptr, nullptr, &floor, true))
    {
        if ((!m_pfObject.CanPathOn(floor) && (floor->m_linkFlags & PFFloor::LINK_NO_EDGES) == 0) ||
            (m_launchNode != nullptr && m_startHeight <= floorHeight))
        {
            OnExpire(IMPACT_WORLD);
            return true;
        }
        return false;
    }
    const PFRoom* room = world.GetRoomAt(m_position);
    if (room == nullptr || (room->m_flags & PFRoom::FLAG_BLOCKED) != 0)
    {
        OnExpire(room == nullptr ? IMPACT_NONE : IMPACT_WORLD);
        return true;
    }
    return false;
}
