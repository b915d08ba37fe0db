// The level camera. Its scene file holds a root (the pivot, moved onto the followed point), the
// node the level configuration names with the camera below it, the camera's target node and an
// optional "upvector" node. The zoom moves the camera along its parent's -z by the zoom times
// the distance between the camera's parent and target as authored, so that zoom 0 is the
// authored framing.
#include "Game/Cameras/CameraLevel.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Level/Level.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/ObjectsSub/Animations/AnimController.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"

#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/scene/ISceneNode.h"

#include <algorithm>
#include <cmath>

namespace
{

/// The effective zoom below which an animation's ease-back ends.
constexpr float ZOOM_EASE_END = 0.1f;
constexpr float ZOOM_EASE_FACTOR = 0.75f;
constexpr float QUARTER_PI = 0.78539816f;

/// The first camera node below node (node excluded), depth first; null when none.
ferrix::scene::ICameraSceneNode* FindCamera(ferrix::scene::ISceneNode* node)
{
    for (ferrix::scene::ISceneNode& child : node->getChildren())
    {
        if (auto* camera = dynamic_cast<ferrix::scene::ICameraSceneNode*>(&child))
        {
            return camera;
        }
        if (ferrix::scene::ICameraSceneNode* found = FindCamera(&child))
        {
            return found;
        }
    }
    return nullptr;
}

/// The node named name below node, node itself included; null when none.
ferrix::scene::ISceneNode* FindNamed(ferrix::scene::ISceneNode* node, const char* name)
{
    if (std::string(node->getName()) == name)
    {
        return node;
    }
    for (ferrix::scene::ISceneNode& child : node->getChildren())
    {
        if (ferrix::scene::ISceneNode* found = FindNamed(&child, name))
        {
            return found;
        }
    }
    return nullptr;
}

const Structs::DesignSettings* Settings()
{
    return Arrays::RowAt<Arrays::DesignSettingsTable>(0);
}

}  // namespace

CameraLevel::CameraLevel() = default;

CameraLevel::~CameraLevel()
{
    if (m_visual != nullptr && m_visual->GetAnimController() != nullptr)
    {
        m_visual->GetAnimController()->SetCallbacks(&AnimController::_CBAnim_DoNothing, nullptr,
                                                    &AnimController::_CBEvent_DoNothing, nullptr);
    }
}

void CameraLevel::Load(const char* file, std::int32_t row, const char* nodeName)
{
    m_fileName = file != nullptr ? file : "";
    m_animSetRow = row;
    m_nodeName = nodeName != nullptr ? nodeName : "";
    m_visual = std::make_unique<VisualObject>(nullptr, m_fileName.c_str(), nullptr);
    ferrix::scene::ISceneNode* root = m_visual->GetSceneNode();
    if (root == nullptr)
    {
        return;
    }
    if (ferrix::scene::ISceneNode* named = FindNamed(root, m_nodeName.c_str()))
    {
        m_camera = FindCamera(named);
        if (m_camera)
        {
            CalculateDefaultTargetDistance();
        }
        m_upVectorNode = FindNamed(named, "upvector");
    }
    m_pivot = root;
    // A row outside the table (the loader's -1 for an unknown set name) gives an empty set.
    if (const Structs::CamAnimSet* set = Arrays::RowAt<Arrays::CamAnimSetTable>(row))
    {
        AddAnim(set->Template);
        AddAnim(set->Idle);
        AddAnim(set->Shake);
        AddAnim(set->Crit);
        for (std::uint32_t i = 0; i < set->CamAnimsSize && set->CamAnims != nullptr; ++i)
        {
            AddAnim(set->CamAnims[i]);
        }
    }
    m_visual->GetAnimController()->SetCallbacks(&CameraLevel::__Callback, this,
                                                &AnimController::_CBEvent_DoNothing, nullptr);
}

void CameraLevel::AddAnim(std::int32_t animation)
{
    if (std::find(m_animSet.begin(), m_animSet.end(), animation) == m_animSet.end())
    {
        m_animSet.push_back(animation);
    }
}

std::int32_t CameraLevel::ClipOf(std::int32_t animation) const
{
    const auto found = std::find(m_animSet.begin(), m_animSet.end(), animation);
    return found != m_animSet.end() ? static_cast<std::int32_t>(found - m_animSet.begin()) : -1;
}

std::int32_t CameraLevel::GetIdleAnim() const
{
    const Structs::CamAnimSet* set = Arrays::RowAt<Arrays::CamAnimSetTable>(m_animSetRow);
    return set != nullptr ? set->Idle : -1;
}

std::int32_t CameraLevel::GetShakeAnim() const
{
    const Structs::CamAnimSet* set = Arrays::RowAt<Arrays::CamAnimSetTable>(m_animSetRow);
    return set != nullptr ? set->Shake : -1;
}

std::int32_t CameraLevel::GetCritAnim() const
{
    const Structs::CamAnimSet* set = Arrays::RowAt<Arrays::CamAnimSetTable>(m_animSetRow);
    return set != nullptr ? set->Crit : -1;
}

void CameraLevel::__Callback(ferrix::scene::ITimelineController* timeline, void* camera)
{
    (void)timeline;
    static_cast<CameraLevel*>(camera)->m_playing = false;
}

void CameraLevel::CalculateDefaultTargetDistance()
{
    if (!m_camera)
    {
        ReportAssertFailure("targetCam", __FILE__, __LINE__);
        return;
    }
    const ferrix::scene::ISceneNode* target = m_camera->getTargetNode();
    const ferrix::scene::ISceneNode* parent = m_camera->getParent();
    if (target == nullptr || parent == nullptr)
    {
        return;
    }
    m_defaultDistance = (target->getPosition() - parent->getPosition()).getLength();
}

void CameraLevel::PlayAnim(std::int32_t animation, std::int32_t transition, bool isShake)
{
    (void)transition;
    const std::int32_t clip = ClipOf(animation);
    if (m_visual == nullptr || clip < 0 ||
        !m_visual->GetAnimController()->PlayClip(static_cast<unsigned>(clip), false, 0, 0))
    {
        return;
    }
    m_playing = true;
    m_shake = isShake;
    if (!isShake)
    {
        m_zoom = 0.0f;
        m_zoomLimit = 1.0f;
    }
}

bool CameraLevel::CanPlayShakeAnim(const Character* requester) const
{
    if (requester == nullptr)
    {
        ReportAssertFailure("requester", __FILE__, __LINE__);
        return false;
    }
    if (!requester->IsPlayer())
    {
        return true;
    }
    PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    return players != nullptr && players->GetNumPlayers() == 1 &&
           LocalPlayerCharacter(players, false) == requester;
}

CameraLevel* CameraLevel::ShakeableBy(const Character* requester)
{
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    CameraLevel* camera = level != nullptr ? level->m_camera.get() : nullptr;
    return camera != nullptr && camera->CanPlayShakeAnim(requester) ? camera : nullptr;
}

void CameraLevel::HandleCentering(Point3D<float>& point) const
{
    const Application& app = Singleton<Application>::s_inst;
    const Level* level = app.GetCurrentLevel();
    if (level == nullptr)
    {
        ReportAssertFailure("level", __FILE__, __LINE__);
        return;
    }
    const std::int32_t n =
        app.m_playerManager != nullptr ? app.m_playerManager->GetNumPlayers() : 0;
    float shift = 0.0f;
    if (n == 2)
    {
        shift = (level->m_hudOpen[0] ? -0.5f : 0.0f) + (level->m_hudOpen[1] ? 0.5f : 0.0f);
    }
    else if (n == 3 || n == 4)
    {
        constexpr float QUARTERS[Level::MAX_LOCAL_PLAYERS] = {-0.25f, 0.25f, -0.25f, 0.25f};
        for (std::int32_t i = 0; i < n; ++i)
        {
            shift += level->m_hudOpen[i] ? QUARTERS[i] : 0.0f;
        }
    }
    if (shift == 0.0f)
    {
        return;
    }
    Point3D<float> a;
    Point3D<float> b;
    GetWorldCoord(Point2D<float>(0.0f, 0.0f), a, point.z);
    GetWorldCoord(Point2D<float>(shift, 0.0f), b, point.z);
    point = point + (b - a);
}

void CameraLevel::UpdateZoom()
{
    if (m_playing && !m_shake)
    {
        m_effectiveZoom =
            std::fabs(m_effectiveZoom) < ZOOM_EASE_END ? 0.0f : m_effectiveZoom * ZOOM_EASE_FACTOR;
        return;
    }
    if (m_zoomLocked)
    {
        return;
    }
    const Structs::DesignSettings* settings = Settings();
    if (settings != nullptr)
    {
        const float lo = m_mapCamera ? settings->MiniMapZoomMinLimit : settings->ZoomMinLimit;
        const float hi = m_mapCamera ? settings->MiniMapZoomMaxLimit : settings->ZoomMaxLimit;
        // The maximum is applied last, so it wins over a minimum above it.
        m_zoom = std::min(std::max(m_zoom, lo), hi);
        m_zoomLimit = std::min(std::max(m_zoomLimit, lo), hi);
    }
    m_effectiveZoom = std::min(m_zoom, m_zoomLimit);
}

void CameraLevel::Update()
{
    if (s_activeCamera != this || GetTarget() == nullptr || !m_camera || !m_pivot)
    {
        CameraBase::Update();
        return;
    }
    if (HandleTransition())
    {
        return;
    }
    GameObject* target = GetTarget();
    Point3D<float> point = m_mapCamera ? target->GetPosition() : GetTargetPosition();
    (void)HandleOffset(point);
    HandleCentering(point);
    if (m_mapCamera)
    {
        const float c = std::cos(QUARTER_PI);
        const float s = std::sin(QUARTER_PI);
        point = point + Point3D<float>(m_mapOffset.x * c - m_mapOffset.y * s,
                                       m_mapOffset.x * s + m_mapOffset.y * c, m_mapOffset.z);
    }
    else
    {
        point = point + m_mapOffset;
    }
    UpdateZoom();
    m_camera->setPosition(
        ferrix::core::vector3df(0.0f, 0.0f, -(m_effectiveZoom * m_defaultDistance)));
    HandleGhostCam(point);
    (void)HandleDamping(point);
    MovePivot(point);
    if (target->IsMarkedForDeletion())
    {
        m_target = ObjectHandle();
    }
    CameraBase::Update();
}
