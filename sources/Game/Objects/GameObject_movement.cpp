// Placement, walking and turning of game objects. The object never moves itself here: walking
// only sets a heading and keeps the destination; the body's velocity (UpdateSubObjects) or a
// subclass moves the position. Yaws are not wrapped: a turn takes the short way by bringing the
// difference once into (−π, π] and lands exactly on the target yaw.
#include "Core/Application/Application.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Objects/GameObject.h"
#include "Game/ObjectsSub/Anchors/AnchorBase.h"
#include "Game/ObjectsSub/Physical/PhysicalObject.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Utils/Singleton.h"

#include "ferrix/scene/ISceneNode.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float PI = 3.14159265f;
constexpr float TWO_PI = 6.28318531f;
/// The yaw facing −x.
constexpr float YAW_FACING_MINUS_X = 4.712389f;
/// Squared heading length below which a heading means "no direction".
constexpr float MIN_HEADING_SQUARED = 0.0001f;
/// Squared 3D distance (world units) within which a new path target keeps the current path.
constexpr float KEEP_PATH_SQUARED = 40000.0f;
/// A rotation speed of 1 turns this many radians per second.
constexpr float RADIANS_PER_SPEED_SECOND = 12.566371f;
constexpr float SECONDS_PER_MS = 0.001f;
/// How far ahead of a walker the floor its heading leads onto is looked for.
constexpr float FLOOR_PROBE_DISTANCE = 10.0f;

/// A step of FLOOR_PROBE_DISTANCE from the agent along heading lands on a navigation floor (of
/// any type: which types it may walk the direction's correction decides).
bool LeadsOntoFloor(PFWorld& world, const PFObject& agent, const Point3D<float>& heading)
{
    const float length = std::sqrt(heading.x * heading.x + heading.y * heading.y);
    if (length <= 0.0f)
    {
        return true;
    }
    const Point3D<float> probe =
        agent.m_position +
        Point3D<float>(heading.x / length, heading.y / length, 0.0f) * FLOOR_PROBE_DISTANCE;
    return world.GetFloorHeightAt(probe, nullptr, nullptr, nullptr, nullptr, false);
}

float GroundDistanceSquared(const Point3D<float>& a, const Point3D<float>& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

/// The yaw that faces (dx, dy); current when the direction has no x and no y.
float YawFacing(float dx, float dy, float current)
{
    if (dy != 0.0f)
    {
        float yaw = std::atan(dx / -dy);
        if (dy > 0.0f)
        {
            yaw += dx > 0.0f ? PI : -PI;
        }
        return yaw;
    }
    if (dx > 0.0f)
    {
        return PI / 2;
    }
    return dx < 0.0f ? YAW_FACING_MINUS_X : current;
}

}  // namespace

// ---- Placement ----

void GameObject::SetPosition(const Point3D<float>& position, bool alsoDestination)
{
    if (m_cameraAnchor)
    {
        m_cameraAnchor->Translate(position - m_position);
    }
    m_position = position;
    UpdateAbsoluteAABB();
    if (m_physicalObject)
    {
        m_physicalObject->setPosition(position.x, position.y);
    }
    // An object placed by its visual (a carried object under a hand) leaves the visual alone; a
    // character's visual is its own root, which its root motion walks on from the new place.
    if (m_visualObject && (!IsUpdatingPositionFromVisual() || IsCharacter()))
    {
        m_visualObject->SyncPosition();
    }
    if (alsoDestination)
    {
        m_destination = position;
    }
}

void GameObject::SetRotation(const Point3D<float>& rotation)
{
    m_rotation = rotation;
    m_targetYaw = rotation.z;
    if (m_visualObject && IsUpdatingVisualWithRotation())
    {
        m_visualObject->SyncRotation();
    }
}

// ---- Movement ----

bool GameObject::IsAtDestination() const
{
    const Point3D<float>& reference = m_pfObject.HasPath() ? m_pfObject.GetGoal() : m_destination;
    return GroundDistanceSquared(reference, m_position) < AT_DESTINATION_SQUARED;
}

void GameObject::PathTo(const Point3D<float>& point)
{
    if (IsStatic())
    {
        return;
    }
    // A path toward nearly the same point is kept, unless its goal is already reached: a walk
    // that ended there (at a character it talked to, say) would otherwise swallow every new
    // walk that starts near it.
    if (m_pfObject.HasPath() && !IsAtDestination())
    {
        const Point3D<float> offset = m_pfObject.GetGoal() - point;
        if (offset.dot(offset) <= KEEP_PATH_SQUARED)
        {
            return;
        }
    }
    const int limit = m_pfObject.m_pathLengthLimit != 0 ? m_pfObject.m_pathLengthLimit
                                                        : PFObject::DEFAULT_PATH_LIMIT;
    (void)Singleton<PFWorld>::s_inst.FindPath(m_pfObject, point, static_cast<unsigned long>(limit));
}

void GameObject::Stop()
{
    Singleton<PFWorld>::s_inst.DropPath(m_pfObject);
    m_moving = false;
    m_headingValid = false;
    m_destination = m_position;
    m_heading = Point3D<float>();
    if (m_physicalObject && m_physicalObject->getBody() != nullptr &&
        IsUpdatingPositionFromPhysics())
    {
        m_physicalObject->setLinearVelocity(0.0f, 0.0f);
        m_physicalObject->setAngularVelocity(0.0f);
        m_physicalObject->setPosition(m_position.x, m_position.y);
        m_physicalObject->sleepNow();
    }
}

void GameObject::LookAt(const Point3D<float>& point)
{
    m_targetYaw = YawFacing(point.x - m_position.x, point.y - m_position.y, m_targetYaw);
}

void GameObject::LookAt(const GameObject* object)
{
    if (object != nullptr)
    {
        LookAt(object->GetTargetPosition());
    }
}

void GameObject::SetHeadingDirection(const Point3D<float>& direction, bool turn)
{
    m_heading = Point3D<float>(direction.x, direction.y, 0.0f);
    const float squared = direction.x * direction.x + direction.y * direction.y;
    m_headingValid = squared > MIN_HEADING_SQUARED;
    if (squared > 1.0f)
    {
        m_heading = m_heading * (1.0f / std::sqrt(squared));
    }
    if (m_headingValid && turn)
    {
        m_targetYaw = YawFacing(m_heading.x, m_heading.y, m_targetYaw);
    }
}

void GameObject::GetLookAtVec(Point3D<float>& lookAt) const
{
    lookAt = Point3D<float>(std::sin(m_rotation.z), -std::cos(m_rotation.z), 0.0f);
}

Point3D<float> GameObject::GetTargetPosition() const
{
    return m_targetNode && IsVisible() ? m_targetPosition : m_position;
}

void GameObject::SetTargetNode(ferrix::scene::ISceneNode* node)
{
    m_targetNode = node;
    UpdateTargetPosition();
}

void GameObject::UpdateTargetPosition()
{
    if (m_targetNode)
    {
        m_targetPosition = Point3D<float>(m_targetNode->getAbsolutePosition());
    }
}

void GameObject::ForceUpdatePosition()
{
    if (m_visualObject)
    {
        m_visualObject->ForceUpdatePosition();
    }
}

void GameObject::UpdatePFObject()
{
    if (!m_pfObject.m_registered)
    {
        return;
    }
    if (IsObstacle())
    {
        Singleton<PFWorld>::s_inst.InitObstacle(m_pfObject, m_physicalObject != nullptr,
                                                GetObstacleRadius(), GetObstacleStrength());
    }
    if (m_physicalObject)
    {
        m_pfObject.m_radius = m_physicalObject->getRadius();
    }
    else
    {
        const ferrix::core::vector3d<float> extent = m_relativeBox.getExtent();
        m_pfObject.m_radius = std::max(extent.x, extent.y) / 2;
    }
}

// ---- Per-update movement ----

void GameObject::UpdatePath()
{
    m_pfObject.m_position = m_position;
    if (!IsUpdatingPath())
    {
        return;
    }
    PFWorld& world = Singleton<PFWorld>::s_inst;
    if (m_pfObject.HasPath())
    {
        (void)world.MovePath(m_pfObject, m_destination);
    }
    const Point3D<float>& reference = m_pfObject.HasPath() ? m_pfObject.GetGoal() : m_destination;
    const bool towardPoint = GroundDistanceSquared(reference, m_position) >= AT_DESTINATION_SQUARED;
    if (towardPoint)
    {
        m_moving = true;
        SetHeadingDirection(m_destination - m_position, true);
        if (!m_headingValid)
        {
            m_pfObject.m_flags &= ~PFObject::PFO_AVOID_OBSTACLES;
            return;
        }
        if (IsAvoidingObstacles())
        {
            world.AvoidObstacles(m_pfObject, m_heading);
            SetHeadingDirection(m_heading, true);
        }
    }
    else if (m_moving && !m_pfObject.HasPath())
    {
        Stop();
    }
    if (m_headingValid)
    {
        m_pfObject.m_flags |= PFObject::PFO_AVOID_OBSTACLES;
        if (m_validateHeading)
        {
            (void)world.ValidateDirection(m_heading, m_pfObject);
            // A walking character's floor position is not checked: a steering direction the
            // correction leaves leading off every floor (at a corner, where no border to slide
            // along is found, or from a point beside them) would walk it into the void. It
            // stands there instead, until it is steered back toward a floor.
            if (!towardPoint && !LeadsOntoFloor(world, m_pfObject, m_heading))
            {
                m_heading = Point3D<float>();
            }
            SetHeadingDirection(m_heading, true);
        }
    }
    else
    {
        m_pfObject.m_flags &= ~PFObject::PFO_AVOID_OBSTACLES;
    }
}

void GameObject::UpdateRotation()
{
    const float speed = GetRotationSpeed();
    if (speed < 0.0f)
    {
        m_rotation.z = m_targetYaw;
    }
    else
    {
        const float step = speed * RADIANS_PER_SPEED_SECOND *
                           static_cast<float>(Singleton<Application>::s_inst.GetDt()) *
                           SECONDS_PER_MS;
        float diff = m_targetYaw - m_rotation.z;
        if (diff > PI)
        {
            diff -= TWO_PI;
        }
        else if (diff < -PI)
        {
            diff += TWO_PI;
        }
        if (step > std::fabs(diff))
        {
            m_rotation.z = m_targetYaw;
        }
        else if (diff < 0.0f)
        {
            m_rotation.z -= step;
            m_turnDirection = 0;
        }
        else
        {
            m_rotation.z += step;
            m_turnDirection = 1;
        }
    }
    if (m_visualObject && IsUpdatingVisualWithRotation())
    {
        m_visualObject->SyncRotation();
    }
}
