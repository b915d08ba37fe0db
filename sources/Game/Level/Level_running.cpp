// The running level's frame and what it keeps in step with the camera: the co-op limits that
// hold several local players on one screen, the camera-distance fog, the sound listener and
// the dynamic fog colour.
#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PhysicalWorld/PhysicalWorld.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/Verizude/SceneManager.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Cameras/CameraLevel.h"
#include "Game/Cameras/CameraOverview.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Level/Level.h"
#include "Game/Level/LevelConfig.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Spawns/SpawnGroupManager.h"
#include "Game/ObjectsSub/CharAI.h"
#include "Game/Quests/GameEvent.h"
#include "Game/Quests/QuestNetwork.h"
#include "Game/Scripts/ScriptManager.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"

#include "Netlink/COnline.h"
#include "ferrix/IDevice.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/scene/SViewVolume.h"
#include "ferrix/video/CGlobalMaterialParameterManager.h"
#include "ferrix/video/IRenderTarget.h"
#include "ferrix/video/IVideoDriver.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{

/// Below this squared length a move has no direction.
constexpr float MIN_DIRECTION_LENGTH2 = 0.0001f;
constexpr float HALF_PI = 1.5707964f;
/// The fade-in of the level music, in milliseconds.
constexpr std::int32_t MUSIC_FADE_MS = 2000;

enum ListenerAnchor : std::int32_t
{
    ANCHOR_CAMERA = 0,
    ANCHOR_BELOW_PLAYER = 1,
    ANCHOR_PLAYER = 2,
    ANCHOR_SCREEN_CENTRE = 3,
};
enum ListenerOrientation : std::int32_t
{
    LOOK_CAMERA = 0,
    LOOK_PLAYER = 1,
    LOOK_CAMERA_FLAT = 2,
};
enum ListenerUp : std::int32_t
{
    UP_CAMERA = 0,
    UP_PLAYER = 1,
};

/// The co-op limits of the design settings; null (with the failed checks) when they are missing
/// or negative.
const Structs::DesignSettings* CoopSettings()
{
    const Structs::DesignSettings* settings = Arrays::RowAt<Arrays::DesignSettingsTable>(0);
    if (settings == nullptr)
    {
        return nullptr;
    }
    bool valid = true;
    for (const auto& [value, check] :
         {std::pair{settings->CoopCamLimits_Sides, "settings.CoopCamLimits_Sides >= 0.0f"},
          std::pair{settings->CoopCamLimits_Top, "settings.CoopCamLimits_Top >= 0.0f"},
          std::pair{settings->CoopCamLimits_Bottom, "settings.CoopCamLimits_Bottom >= 0.0f"}})
    {
        if (value < 0.0f)
        {
            ReportAssertFailure(check, __FILE__, __LINE__);
            valid = false;
        }
    }
    return valid ? settings : nullptr;
}

/// Whether several players share this device's screen: more than one player, offline. Online
/// each device's camera follows its own hero, and the other heroes hold neither it nor him.
bool IsLocalCoop()
{
    const PlayerManager* players = App().m_playerManager;
    return !GetOnline()->m_isOnlineGame && players != nullptr && players->GetNumPlayers() > 1;
}

}  // namespace

void Level::UpdateRunning()
{
    Application& app = App();
    ferrix::scene::CSceneManager* scene =
        app.m_device != nullptr ? app.m_device->getSceneManager() : nullptr;
    if (!m_started && app.m_playerManager != nullptr)
    {
        app.m_playerManager->Update();
    }
    // The local player's quests step before the scripts they may start.
    if (Character* local = LocalPlayerCharacter(app.m_playerManager, true))
    {
        local->SG_Update(false);
    }
    QuestNetwork::ProcessRaisedEvents();
    ScriptManager::s_inst.ProcessScriptCmds();
    // The scripts hold still while the death of every player is handled.
    if (app.m_playerManager == nullptr ||
        app.m_playerManager->m_globalDeathState == PlayerManager::GLOBAL_DEATH_NONE)
    {
        (void)ScriptManager::s_inst.ExecuteAllScripts();
    }
    if (m_gameEvents != nullptr)
    {
        m_gameEvents->Update();
    }
    // Objectives that completed this frame stop hearing quest events from here on.
    EventManager::Update(0.0);
    if (scene != nullptr && m_levelConfig != nullptr)
    {
        const Point3D<float>& ambient = m_levelConfig->m_ambientColor;
        scene->setAmbientLight(ferrix::video::SColorf(ambient.x, ambient.y, ambient.z, 1.0f));
    }
    if (app.m_physicalWorld != nullptr)
    {
        app.m_physicalWorld->update();
    }
    SpawnGroupManager::GetInstance().update(0.0);
    CharAI::HandleGroups();
    Character::ProcessAttackResults();
    if (app.m_objectManager != nullptr)
    {
        app.m_objectManager->Update(1.0f);
    }
    CharAI::IncUpdateQueue();
    Singleton<VisualFXManager>::s_inst.Update();
    UpdateCameraZoom();
    if (m_overviewCamera != nullptr && CameraBase::s_activeCamera == m_overviewCamera.get())
    {
        m_overviewCamera->Update();
        m_overviewCamera->UpdateView();
    }
    if (m_camera != nullptr)
    {
        m_camera->Update();
        if (ferrix::scene::ICameraSceneNode* node = m_camera->GetCameraNode())
        {
            // Running, the projection takes the shape of the screen it is drawn on.
            const auto target = app.m_device != nullptr
                                    ? app.m_device->getVideoDriver()->getCurrentRenderTarget()
                                    : nullptr;
            if (target && target->getSize().height > 0)
            {
                node->setAspectRatio(static_cast<float>(target->getSize().width) /
                                     static_cast<float>(target->getSize().height));
            }
            // Rays and the frustum follow the camera before the frame draws it.
            m_camera->UpdateView();
            // The camera-distance fog: the shift of the camera from where step 34 found it.
            const ferrix::scene::ISceneNode* parent = node->getParent();
            if (auto* gameScene = dynamic_cast<SceneManager*>(scene);
                gameScene != nullptr && parent != nullptr && m_levelConfig != nullptr)
            {
                const Point3D<float> moved = Point3D<float>(node->getAbsolutePosition()) -
                                             Point3D<float>(parent->getAbsolutePosition()) -
                                             m_cameraOffset;
                const Point3D<float>& mask = m_levelConfig->m_fogDirectionMask;
                const Point3D<float> weighted(moved.x * mask.x, moved.y * mask.y, moved.z * mask.z);
                const float shift = moved.z < 0.0f ? -weighted.length() : weighted.length();
                gameScene->UpdateFog(static_cast<float>(m_levelConfig->m_fogStart) + shift,
                                     static_cast<float>(m_levelConfig->m_fogEnd) + shift,
                                     m_levelConfig->m_fogColor);
            }
        }
        CaptureViewFrustum();
    }
    if (!m_started)
    {
        if (ZellSoundManager* sound = ZellSoundManager::GetInstance())
        {
            if (sound->m_inSafeZone)
            {
                sound->SetInSafeZoneMusic(false);
            }
            else
            {
                (void)sound->PlayMusic(m_musicId, true, false, MUSIC_FADE_MS);
            }
            (void)sound->Play(m_ambientSoundId, false, 0, 0, false);
        }
    }
    m_started = true;
    UpdateListener();
    UpdateDynamicFog();
}

void Level::CaptureViewFrustum()
{
    ferrix::scene::ICameraSceneNode* node =
        m_camera != nullptr ? m_camera->GetCameraNode() : nullptr;
    if (node == nullptr)
    {
        return;
    }
    for (int i = 0; i < FRUSTUM_PLANE_COUNT; ++i)
    {
        m_viewFrustum[i] = node->getViewFrustum()->Planes[i];
    }
    m_hasCamera = true;
}

bool Level::AnyPlayerOutside(float& margin) const
{
    const Structs::DesignSettings* settings = CoopSettings();
    PlayerManager* players = App().m_playerManager;
    if (settings == nullptr || players == nullptr)
    {
        return false;
    }
    bool outside = false;
    for (std::int32_t index = 0; index < MAX_LOCAL_PLAYERS; ++index)
    {
        const PlayerInfo* player = &players->GetPlayer(index, false);
        const Character* character = player != nullptr ? player->m_character : nullptr;
        if (character == nullptr || character->IsDead())
        {
            continue;
        }
        Point2D<float> screen;
        CameraBase::GetScreenCoord(character->GetPosition(), screen);
        margin = std::min({margin, settings->CoopCamLimits_Sides - std::fabs(screen.x),
                           settings->CoopCamLimits_Top - screen.y,
                           screen.y + settings->CoopCamLimits_Bottom});
        outside = outside || screen.x <= -settings->CoopCamLimits_Sides ||
                  screen.x >= settings->CoopCamLimits_Sides ||
                  screen.y <= -settings->CoopCamLimits_Bottom ||
                  screen.y >= settings->CoopCamLimits_Top;
    }
    return outside;
}

void Level::UpdateCameraZoom()
{
    const Structs::DesignSettings* settings = Arrays::RowAt<Arrays::DesignSettingsTable>(0);
    if (!IsLocalCoop() || settings == nullptr || m_camera == nullptr)
    {
        return;
    }
    float margin = FLT_MAX;
    (void)AnyPlayerOutside(margin);
    const float reference = settings->AutoZoomRefPoint;
    const float step = std::fabs(reference - margin) * settings->AutoZoomStep;
    if (reference > margin)
    {
        m_camera->m_zoomLimit -= step;
    }
    else if (reference < margin)
    {
        m_camera->m_zoomLimit += step;
    }
}

bool Level::CanMoveTowards(const Point3D<float>& from, const Point3D<float>& direction) const
{
    const ferrix::scene::ISceneNode* pivot = m_camera != nullptr ? m_camera->GetPivot() : nullptr;
    if (!IsLocalCoop() || direction.dot(direction) < MIN_DIRECTION_LENGTH2 || pivot == nullptr)
    {
        return true;
    }
    const Point3D<float> towardsPivot = Point3D<float>(pivot->getAbsolutePosition()) - from;
    if (towardsPivot.dot(towardsPivot) > 0.0f && direction.angle(towardsPivot) < HALF_PI)
    {
        return true;
    }
    float margin = FLT_MAX;
    return !AnyPlayerOutside(margin);
}

void Level::UpdateListener()
{
    if (s_curListener < 0)
    {
        s_curListener = m_listenerRow;
    }
    const Structs::Listener* row = Arrays::RowAt<Arrays::Listeners>(s_curListener);
    ZellSoundManager* sound = ZellSoundManager::GetInstance();
    const ferrix::scene::ICameraSceneNode* node =
        m_camera != nullptr ? m_camera->GetCameraNode() : nullptr;
    if (row == nullptr || sound == nullptr || node == nullptr)
    {
        return;
    }
    const Character* local = LocalPlayerCharacter(App().m_playerManager, true);
    Point3D<float> position;
    switch (row->Anchor)
    {
        case ANCHOR_CAMERA:
            position = Point3D<float>(node->getAbsolutePosition());
            break;
        case ANCHOR_BELOW_PLAYER:
            if (local != nullptr)
            {
                // The world point under the player's screen x at the bottom of the screen.
                const Point3D<float> target = local->GetTargetPosition();
                Point2D<float> screen;
                CameraBase::GetScreenCoord(target, screen);
                CameraBase::GetWorldCoord(Point2D<float>(screen.x, -1.0f), position, target.z);
            }
            break;
        case ANCHOR_PLAYER:
            if (local != nullptr)
            {
                position = local->GetTargetPosition();
            }
            break;
        case ANCHOR_SCREEN_CENTRE:
            // The middle of the screen whatever its size, at the player's height.
            CameraBase::GetWorldCoord(Point2D<float>(0.0f, 0.0f), position,
                                      local != nullptr ? local->GetPosition().z : 0.0f);
            break;
        default:
            break;
    }
    Point3D<float> look;
    switch (row->Orientation)
    {
        case LOOK_CAMERA:
            look = m_camera->GetCameraLookAtVec();
            break;
        case LOOK_PLAYER:
            if (local != nullptr)
            {
                local->GetLookAtVec(look);
            }
            break;
        case LOOK_CAMERA_FLAT:
            look = m_camera->GetCameraLookAtVec();
            look.z = 0.0f;
            break;
        default:
            break;
    }
    Point3D<float> up;
    if (row->UpVector == UP_CAMERA)
    {
        up = m_camera->GetCameraUpVec();
    }
    else if (row->UpVector == UP_PLAYER && local != nullptr &&
             local->GetVisualObject() != nullptr &&
             local->GetVisualObject()->GetSceneNode() != nullptr)
    {
        const ferrix::core::matrix4& m =
            local->GetVisualObject()->GetSceneNode()->getAbsoluteTransformation();
        up = Point3D<float>(m[8], m[9], m[10]);
    }
    sound->SetListenerPos(position.toVector(), look.toVector(), up.toVector(), row->RefDistance,
                          row->MaxDistance, row->RolloffFactor);
}

void Level::UpdateDynamicFog()
{
    Application& app = App();
    const ferrix::scene::ICameraSceneNode* node =
        m_camera != nullptr ? m_camera->GetCameraNode() : nullptr;
    if (m_levelConfig == nullptr || m_levelConfig->m_dfogColors.empty() || node == nullptr ||
        app.m_objectManager == nullptr)
    {
        return;
    }
    const Point3D<float> colour = app.m_objectManager->GetDynamicFogColorAtPos(
        Point3D<float>(node->getAbsolutePosition()), m_levelConfig->m_dfogBlendDist);
    const auto byte = [](float value)
    { return static_cast<ferrix::core::u32>(static_cast<ferrix::core::s32>(value)) & 0xFFu; };
    if (app.m_device != nullptr)
    {
        if (ferrix::video::CGlobalMaterialParameterManager* globals =
                app.m_device->getVideoDriver()->getGlobalMaterialParameterManager())
        {
            (void)globals->setParameter(
                globals->getId("FogColor0"), 0,
                ferrix::video::SColor(0, byte(colour.x), byte(colour.y), byte(colour.z)));
        }
    }
    m_levelConfig->m_clearColor = colour;
}
