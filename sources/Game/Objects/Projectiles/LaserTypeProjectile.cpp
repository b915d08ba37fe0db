#include "Game/Objects/Projectiles/LaserTypeProjectile.h"

#include "Core/Application/Application.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/WorldObjectRows.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Projectiles/ProjectileManager.h"
#include "Game/ObjectsSub/Animations/AnimController.h"
#include "Game/ObjectsSub/Physical/POProjectile.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"

#include "ferrix/scene/ISceneNode.h"

#include <cmath>
#include <memory>

namespace
{

void PlaceBone(ferrix::scene::ISceneNode* bone, const Point3D<float>& at)
{
    if (bone != nullptr)
    {
        bone->setPosition(at.toVector());
    }
}

}  // namespace

bool LaserTypeProjectile::SetInfo(int projectileId, GameObject* owner, GameObject* target,
                                  Callback onHit, Callback onEnd, void* userData, bool aim)
{
    (void)onHit;
    if (!CheckLaunch(projectileId, owner))
    {
        return false;
    }
    BeginFlight(projectileId, target, onEnd, userData);
    const Structs::Projectile& row = *Row();
    m_laserOwner = ObjectHandle(owner);
    m_owner = ObjectHandle();
    m_onHit = nullptr;

    const Point3D<float> aimPoint = owner->GetTargetPosition();
    m_startPosition = LaunchPoint(owner);
    m_lastPosition = m_startPosition;
    // A beam's lifetime is its row's timer as it stands, -666 included.
    ReadFlight(row);
    m_rehitTimer = -1;
    LoadVisual(row);
    m_originBone = m_visualObject ? m_visualObject->GetSpecificNode("_bone_origin") : nullptr;
    m_targetBone = m_visualObject ? m_visualObject->GetSpecificNode("_bone_target") : nullptr;
    if (m_physicalObject == nullptr)
    {
        PhysicalWorld* world = Singleton<Application>::s_inst.m_physicalWorld;
        SetPhysicalObject(std::make_unique<POProjectile>(world, this), false);
    }
    SetPosition(Point3D<float>(), true);
    const Point3D<float> start(m_startPosition.x, m_startPosition.y, m_startHeight);
    PlaceBone(m_originBone, start);
    PlaceBone(m_targetBone, start);
    if (m_visualObject)
    {
        // The beam is drawn by its bones in world space, not by the object's transform.
        m_visualObject->SetVisible(true);
        m_visualObject->SetParent(nullptr);
        (void)m_visualObject->GetAnimController()->PlayClip(0u, true, 0, 0);
        if (ferrix::scene::ISceneNode* node = m_visualObject->GetSceneNode())
        {
            m_visualObject->SetPosition(Point3D<float>());
            node->onAnimate(0);
        }
    }
    SetPosition(m_startPosition, true);

    if (target != nullptr)
    {
        m_destination = target->GetTargetPosition();
    }
    else
    {
        Point3D<float> direction;
        owner->GetLookAtVec(direction);
        if (m_launchNode != nullptr && aim)
        {
            const Point3D<float> toNode = m_startPosition - aimPoint;
            const float length = toNode.length();
            direction = length > 0.0f ? toNode * (1.0f / length) : direction;
        }
        m_destination = m_startPosition + direction * AHEAD_DISTANCE;
    }
    m_pfObject.SetFlying(true);
    m_pfObject.SetSwimming(true);
    return true;
}

bool LaserTypeProjectile::SetInfo(int projectileId, GameObject* owner, GameObject* target,
                                  Callback onHit, Callback onEnd, void* userData, float angle)
{
    (void)angle;
    ASSERT(!"This version of SetInfo() is not supported by the laser projectile");
    return LaserTypeProjectile::SetInfo(projectileId, owner, target, onHit, onEnd, userData, false);
}

bool LaserTypeProjectile::OnCollision(GameObject* other, const Point2D<float>& point)
{
    // The beam starts inside its launcher: it must not take the launcher as its target.
    if (m_finished || m_impactPending || other == nullptr || other == GetOwner() ||
        other == GetLaserOwner())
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
    }
    else if (m_target != nullptr)
    {
        return false;
    }
    m_target = other;
    m_targetHandle = ObjectHandle(other);
    if (row != nullptr && row->ImpactFX != -1)
    {
        const Point3D<float> at =
            other->IsCharacter() ? other->GetPosition()
                                 : Point3D<float>(point.x, point.y, other->GetTargetPosition().z);
        Singleton<VisualFXManager>::s_inst.PlayAnimFXSet(row->ImpactFX, at, nullptr, nullptr);
    }
    m_impactPending = true;
    return true;
}

void LaserTypeProjectile::Update()
{
    FindHits();
    const int frameMs = static_cast<int>(Singleton<Application>::s_inst.GetDt());
    if (m_rehitTimer > 0)
    {
        m_rehitTimer -= frameMs;
    }
    const Structs::Projectile* row = Row();
    if (m_impactPending)
    {
        // A timer that lands exactly on 0 has run out too, or the beam would never hurt again.
        if (m_onEnd != nullptr && m_rehitTimer <= 0)
        {
            (void)m_onEnd(this, m_userData);
            m_rehitTimer = row != nullptr ? row->TimeBetweenHit : 0;
        }
        m_impactPending = false;
        if ((row != nullptr && row->DisappearOnHit) || m_lifetime <= 0)
        {
            m_finished = true;
            if (m_manager != nullptr)
            {
                m_manager->DeSpawn(this, true);
            }
            if (m_visualObject)
            {
                m_visualObject->SyncVisibility();
            }
            return;
        }
        // Contacts are found at every update: a beam in contact flies and ages on as well, so
        // that its lifetime runs out while it sweeps through something.
    }
    if (m_target != nullptr && (m_targetHandle.GetObject() == nullptr || m_target->IsDead()))
    {
        m_target = nullptr;
    }
    if (m_finished)
    {
        return;
    }
    const Point3D<float> aim = GetTargetPosition();
    if (row != nullptr && row->TargetLock && m_target != nullptr)
    {
        m_destination = m_target->GetTargetPosition();
    }
    else
    {
        const Point3D<float> d = m_destination - aim;
        const float length = d.length();
        if (length > 0.0f)
        {
            m_destination = aim + d * (AHEAD_DISTANCE / length);
        }
    }
    if (const GameObject* launcher = GetLaserOwner())
    {
        PlaceBone(m_originBone, launcher->GetTargetPosition());
    }
    PlaceBone(m_targetBone, aim);
    GameObject::Update();
    if (DecayAndTest())
    {
        m_lifetime = -1;
    }
}
