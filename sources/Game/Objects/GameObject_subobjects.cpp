#include "Core/Application/Application.h"
#include "Game/Helpers/ObjectSearcher.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Level/Level.h"
#include "Game/Objects/GameObject.h"
#include "Game/ObjectsSub/Anchors/AnchorBase.h"
#include "Game/ObjectsSub/Animations/AnimController.h"
#include "Game/ObjectsSub/Physical/PhysicalObject.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Utils/Singleton.h"

#include "ferrix/scene/ISceneNode.h"

#include <cmath>

namespace
{

/// The body must differ from the object by more than this (world units, x or y) to move it.
constexpr float BODY_MOVE_TOLERANCE = 1.0f;
/// Squared distance to the destination (world units) beyond which the body is driven toward it.
constexpr float DRIVE_SQUARED = 400.0f;

bool OverFloor(const PFWorld& world, const Point3D<float>& point)
{
    return world.GetFloorHeightAt(point, nullptr, nullptr, nullptr, nullptr, false);
}

}  // namespace

// ---- Attaching ----

void GameObject::SetPhysicalObject(std::unique_ptr<PhysicalObject> physicalObject, bool pin)
{
    if (physicalObject != m_physicalObject)
    {
        m_physicalObject = std::move(physicalObject);
        if (m_physicalObject && pin && m_physicalObject->getBody() != nullptr)
        {
            m_physicalObject->pin();
        }
    }
    UpdatePFObject();
}

void GameObject::SetVisualObject(std::unique_ptr<VisualObject> visualObject)
{
    if (visualObject != m_visualObject)
    {
        m_visualObject = std::move(visualObject);
        if (m_visualObject)
        {
            m_visualObject->SetGameObject(this);
        }
    }
}

void GameObject::SetCameraAnchorObject(std::unique_ptr<AnchorBase> anchor)
{
    if (anchor != m_cameraAnchor)
    {
        m_cameraAnchor = std::move(anchor);
    }
}

Point3D<float> GameObject::GetCameraAnchorPosition() const
{
    return m_cameraAnchor ? m_cameraAnchor->GetPosition() : m_position;
}

void GameObject::EnableCollisions()
{
    if (m_physicalObject)
    {
        m_physicalObject->enableFilter();
    }
    if (IsObstacle())
    {
        Singleton<PFWorld>::s_inst.InitObstacle(m_pfObject, true, GetObstacleRadius(),
                                                GetObstacleStrength());
    }
}

void GameObject::DisableCollisions()
{
    if (m_physicalObject)
    {
        m_physicalObject->disableFilter();
    }
    if (IsObstacle())
    {
        Singleton<PFWorld>::s_inst.InitObstacle(m_pfObject, false, GetObstacleRadius(),
                                                GetObstacleStrength());
    }
}

bool GameObject::PlayVisualClip(const char* name, bool loop)
{
    // A visual without clips (a plain mesh) has no animation controller.
    AnimController* controller = m_visualObject ? m_visualObject->GetAnimController() : nullptr;
    return controller != nullptr && controller->PlayClip(name, loop, 0, 0);
}

void GameObject::LoadVisualObject()
{
    const std::string file = m_modelFile;
    const std::string node = m_xrefObject;
    SetVisualObject(file.c_str(), node.c_str(), true);
}

void GameObject::SetVisualObject(const char* file, const char* node, bool force)
{
    std::string newFile;
    std::string newNode;
    if (force)
    {
        if (file != nullptr)
        {
            newFile = file;
            newNode = node != nullptr ? node : "";
        }
    }
    else if (file != nullptr)
    {
        if (m_modelFile != file)
        {
            newFile = file;
            newNode = node != nullptr ? node : "";
        }
        else if (node != nullptr && m_xrefObject != node)
        {
            newFile = file;
            newNode = node;
        }
        else
        {
            return;
        }
    }
    m_modelFile = newFile;
    m_xrefObject = newNode;
    if (m_modelFile.empty())
    {
        m_visualObject.reset();
        return;
    }
    auto visual = std::make_unique<VisualObject>(this, m_modelFile.c_str(), m_xrefObject.c_str());
    if (visual->GetSceneNode() != nullptr)
    {
        SetVisualObject(std::move(visual));
    }
}

void GameObject::FlushTargetList()
{
    m_targetList->FlushBackupResults();
}

// ---- Per-update synchronisation ----

void GameObject::UpdateSubObjects()
{
    PhysicalObject* body = m_physicalObject && m_physicalObject->getBody() != nullptr
                               ? m_physicalObject.get()
                               : nullptr;
    if (m_visualObject)
    {
        m_visualObject->Update();
    }
    if (body != nullptr)
    {
        body->Update();
    }
    const bool fromVisual = IsUpdatingPositionFromVisual();
    const bool fromPhysics = IsUpdatingPositionFromPhysics();
    const bool arrived = IsAtDestination();
    PFWorld& world = Singleton<PFWorld>::s_inst;

    bool movedByBody = false;
    if (body != nullptr)
    {
        const Point2D<float> bodyPosition = body->getPosition();
        if (body->isAwake() && (std::fabs(bodyPosition.x - m_position.x) > BODY_MOVE_TOLERANCE ||
                                std::fabs(bodyPosition.y - m_position.y) > BODY_MOVE_TOLERANCE))
        {
            m_position.x = bodyPosition.x;
            m_position.y = bodyPosition.y;
            movedByBody = true;
        }
        // Only a body that moved the object overrides the animation's root motion: a body that
        // stayed where the object is (a walking character's) leaves the visual in charge.
        if (IsValidatingFloorPosition() == 1)
        {
            movedByBody = world.ValidatePosition(m_position, &m_pfObject);
            if (!movedByBody)
            {
                body->setPosition(m_position.x, m_position.y);
            }
        }

        if (fromPhysics)
        {
            const Point3D<float> toDestination = m_destination - m_position;
            const float squared = toDestination.dot(toDestination);
            if (squared > DRIVE_SQUARED)
            {
                const float scale = GetSpeed() / std::sqrt(squared);
                body->setLinearVelocity(toDestination.x * scale, toDestination.y * scale);
            }
            else if (squared > 0.0f)
            {
                body->setLinearVelocity(0.0f, 0.0f);
                body->setPosition(m_position.x, m_position.y);
            }
        }
        else
        {
            body->setLinearVelocity(0.0f, 0.0f);
        }
    }

    if (fromVisual && m_visualObject)
    {
        if (!movedByBody)
        {
            m_visualObject->ApplyPosition();
            if (body != nullptr)
            {
                body->wakeUp();
            }
        }
        m_visualObject->SyncPosition();
    }
    else if (m_visualObject)
    {
        m_visualObject->SyncPosition();
    }
    if (body != nullptr)
    {
        body->setPosition(m_position.x, m_position.y);
    }

    if (IsUpdatingRotationFromVisual() && m_visualObject)
    {
        m_visualObject->ApplyRotation();
    }
    else if (IsUpdatingRotationFromPhysics() && body != nullptr && body->isAwake())
    {
        m_rotation.z = body->getAngle();
    }
    if (m_visualObject)
    {
        if (IsUpdatingVisualWithRotation())
        {
            m_visualObject->SyncRotation();
        }
        m_visualObject->SyncScaling();
    }

    // A walking or thrown character's position is not validated, and its clip's root motion or
    // its body may carry it past a floor's edge (while it turns along a border, or where the
    // heading's correction finds no border, at a corner): of a step that leaves every floor from
    // one, only the part along the edge is kept (its x or its y alone, when that stays on a
    // floor), so that it slides along the edge and never walks into the void.
    if (IsValidatingFloorPosition() == 2 && IsHeldOnFloors() && !OverFloor(world, m_position) &&
        OverFloor(world, m_pfObject.m_position))
    {
        const Point3D<float>& from = m_pfObject.m_position;
        if (OverFloor(world, Point3D<float>(m_position.x, from.y, m_position.z)))
        {
            m_position.y = from.y;
        }
        else if (OverFloor(world, Point3D<float>(from.x, m_position.y, m_position.z)))
        {
            m_position.x = from.x;
        }
        else
        {
            m_position.x = from.x;
            m_position.y = from.y;
        }
        if (body != nullptr)
        {
            body->setPosition(m_position.x, m_position.y);
        }
        if (m_visualObject)
        {
            m_visualObject->SyncPosition();
        }
    }

    if (IsValidatingFloorPosition() == 0)
    {
        const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
        bool moveBody = false;
        if (IsValidatingCameraLimits() && level != nullptr &&
            !level->CanMoveTowards(m_position, m_heading))
        {
            m_position = m_pfObject.m_position;
            moveBody = true;
        }
        else
        {
            moveBody = !world.ValidatePosition(m_position, &m_pfObject);
        }
        if (moveBody && body != nullptr)
        {
            body->setPosition(m_position.x, m_position.y);
        }
        if (m_visualObject)
        {
            m_visualObject->SyncPosition();
        }
    }

    if (arrived)
    {
        m_destination = m_position;
    }
    UpdateAbsoluteAABB();
    if (m_cameraAnchor)
    {
        m_cameraAnchor->Update();
    }
}
