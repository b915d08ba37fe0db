#include "Game/Scripts/ScriptCmdCamera.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Cameras/CameraLevel.h"
#include "Game/Level/Level.h"
#include "Game/Level/LevelConfig.h"
#include "Game/Objects/Characters/Character.h"
#include "Utils/Singleton.h"

#include "ferrix/scene/ICameraSceneNode.h"

namespace
{

/// A clip distance of the record: above 0 the distance, -2 the level's, else unchanged.
float ClipDistance(std::int32_t value, std::int32_t levelValue, float current)
{
    if (value > 0)
    {
        return static_cast<float>(value);
    }
    return value == -2 ? static_cast<float>(levelValue) : current;
}

}  // namespace

CameraLevel* ScriptLevelCamera()
{
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    return level != nullptr ? level->m_camera.get() : nullptr;
}

// ---- PlayCamera, WaitCamera ----

void Script_PlayCamera::Execute(bool skip, int module)
{
    (void)module;
    const auto* record = Data<Structs::PlayCamera>();
    CameraLevel* camera = ScriptLevelCamera();
    if (record == nullptr || camera == nullptr)
    {
        return;
    }
    camera->PlayAnim(skip ? camera->GetIdleAnim() : record->Anim, 0, false);
}

bool Script_PlayCamera::IsBlocking() const
{
    const auto* record = Data<Structs::PlayCamera>();
    const CameraLevel* camera = ScriptLevelCamera();
    return record != nullptr && record->Wait && camera != nullptr && camera->IsPlaying();
}

bool Script_WaitCamera::IsBlocking() const
{
    const CameraLevel* camera = ScriptLevelCamera();
    return camera != nullptr && camera->IsPlaying();
}

// ---- SetCameraClip ----

void Script_SetCameraClip::Execute(bool skip, int module)
{
    (void)skip;
    (void)module;
    const auto* record = Data<Structs::SetCameraClip>();
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    CameraLevel* camera = ScriptLevelCamera();
    ferrix::scene::ICameraSceneNode* node = camera != nullptr ? camera->GetCameraNode() : nullptr;
    if (record == nullptr || node == nullptr || level->m_levelConfig == nullptr)
    {
        return;
    }
    const LevelConfig& config = *level->m_levelConfig;
    node->setNearValue(ClipDistance(record->Near, config.m_cameraZNear, node->getNearValue()));
    node->setFarValue(ClipDistance(record->Far, config.m_cameraZFar, node->getFarValue()));
}

// ---- SetCameraTarget ----

void Script_SetCameraTarget::Execute(bool skip, int module)
{
    (void)module;
    const auto* record = Data<Structs::SetCameraTarget>();
    CameraLevel* camera = ScriptLevelCamera();
    if (record == nullptr || camera == nullptr)
    {
        return;
    }
    GameObject* target = nullptr;
    if (record->Target == nullptr || record->Target[0] == '\0')
    {
        target = LocalPlayerCharacter(Singleton<Application>::s_inst.m_playerManager, true);
    }
    else if (ObjectManager* objects = ObjectManager::GetInstance())
    {
        target = dynamic_cast<GameObject*>(
            objects->GetObjectByName(record->Target, -1, false).GetObject());
    }
    camera->SetTarget(target, skip ? 0 : record->Delay);
}

bool Script_SetCameraTarget::IsBlocking() const
{
    const auto* record = Data<Structs::SetCameraTarget>();
    const CameraLevel* camera = ScriptLevelCamera();
    return record != nullptr && record->Wait && camera != nullptr &&
           camera->GetTransitionLeftMs() > 0.0f;
}
