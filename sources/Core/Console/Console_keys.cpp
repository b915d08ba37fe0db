// The keys the console reads whether it is open or not, once the current level has loaded: the
// level camera's keys, the level reload, the free-flying camera, the quest-progress file and the
// online object keys.

#include "Core/Application/Application.h"
#include "Core/Console/Console.h"
#include "Core/EventManager/InputEvents.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/Verizude/FileSystemIPhone.h"
#include "Core/Verizude/SaveFileStream.h"
#include "Game/Cameras/CameraLevel.h"
#include "Game/Cameras/CameraOverview.h"
#include "Game/Level/Level.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Quests/QuestSavegame.h"
#include "Utils/Singleton.h"

#include "Netlink/COnline.h"
#include "ferrix/IDevice.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/scene/ISceneNodeAnimatorCameraFPS.h"

namespace
{

/// Engine key codes (virtual-key numbering).
enum ConsoleKey : std::uint32_t
{
    KEY_FOV_UP = 48,
    KEY_FOV_DOWN = 57,
    KEY_OFFSET_LEFT = 65,
    KEY_OFFSET_RIGHT = 68,
    KEY_FREE_CAMERA = 70,
    KEY_ONLINE_DROP = 75,
    KEY_RELOAD = 82,
    KEY_OFFSET_BACK = 83,
    KEY_ONLINE_DROP_TOO = 85,
    KEY_OFFSET_FORWARD = 87,
    KEY_OFFSET_CLEAR = 88,
    KEY_SAVE_QUESTS = 93,
    KEY_LOAD_QUESTS = 94,
    KEY_FREE_CAMERA_OFF = 131,
    KEY_FAR_UP = 139,
    KEY_FAR_DOWN = 140,
    KEY_NEAR_UP = 143,
    KEY_NEAR_DOWN = 144,
    KEY_OVERVIEW_CAMERA = 219,
    KEY_LEVEL_CAMERA = 221,
};

/// How far one W, S, A or D event moves the level camera's console offset.
constexpr float OFFSET_STEP = 200.0f;
/// The far plane W and the free-flying camera set.
constexpr float FAR_PLANE = 50000.0f;
/// One degree of field of view, and the plane steps.
constexpr float FOV_STEP = 0.017453292f;
constexpr float PLANE_STEP = 100.0f;
/// The free-flying camera's turning speed, its moving speed in units a second, and how many times
/// the level camera's distance from its target it starts away.
constexpr float FREE_ROTATE_SPEED = 100.0f;
constexpr float FREE_MOVE_SPEED = 5000.0f;
constexpr float FREE_DISTANCE_FACTOR = 5.0f;
constexpr float MS_PER_SECOND = 1000.0f;
/// The quest-progress file the save key writes and the load key reads back.
constexpr const char* QUEST_SAVE_NAME = "current.qsf";

ferrix::scene::CSceneManager* SceneOfDevice()
{
    const ferrix::IDevice* device = Singleton<Application>::s_inst.m_device.get();
    return device != nullptr ? device->getSceneManager() : nullptr;
}

bool IsOnlineGame()
{
    const COnline* online = GetOnline();
    return online != nullptr && online->m_isOnlineGame;
}

/// The level camera's keys; true when key was one of them and the camera was there.
bool CameraKey(std::uint32_t key, bool pressed, CameraLevel& camera, Level& level)
{
    ferrix::scene::ICameraSceneNode* node = camera.GetCameraNode();
    Point3D<float>& offset = camera.m_consoleOffset;
    switch (key)
    {
        case KEY_OFFSET_FORWARD:
            offset.x -= OFFSET_STEP;
            if (node != nullptr)
            {
                node->setFarValue(FAR_PLANE);
            }
            return false;
        case KEY_OFFSET_BACK:
            offset.x += OFFSET_STEP;
            return false;
        case KEY_OFFSET_LEFT:
            offset.y -= OFFSET_STEP;
            return false;
        case KEY_OFFSET_RIGHT:
            offset.y += OFFSET_STEP;
            return false;
        case KEY_OFFSET_CLEAR:
            offset = Point3D<float>();
            return false;
        default:
            break;
    }
    if (!pressed)
    {
        return false;
    }
    switch (key)
    {
        case KEY_LEVEL_CAMERA:
            camera.SetActive();
            return true;
        case KEY_OVERVIEW_CAMERA:
            if (level.m_overviewCamera != nullptr)
            {
                level.m_overviewCamera->SetActive();
            }
            return true;
        default:
            break;
    }
    if (node == nullptr)
    {
        return false;
    }
    switch (key)
    {
        case KEY_FOV_UP:
            node->setFOV(node->getFOV() + FOV_STEP);
            return false;
        case KEY_FOV_DOWN:
            node->setFOV(node->getFOV() - FOV_STEP);
            return false;
        case KEY_FAR_UP:
            node->setFarValue(node->getFarValue() + PLANE_STEP);
            return true;
        case KEY_FAR_DOWN:
            node->setFarValue(node->getFarValue() - PLANE_STEP);
            return true;
        case KEY_NEAR_UP:
            node->setNearValue(node->getNearValue() + PLANE_STEP);
            return true;
        case KEY_NEAR_DOWN:
            node->setNearValue(node->getNearValue() - PLANE_STEP);
            return true;
        default:
            return false;
    }
}

}  // namespace

bool Console::onEventNotOpened(const IEvent* event, const EventManager*)
{
    Application& app = Singleton<Application>::s_inst;
    Level* level = app.GetCurrentLevel();
    if (event->getEventID() != EV_KEYBOARD || level == nullptr ||
        level->m_loadStep != Level::LOAD_STEP_DONE)
    {
        return false;
    }
    const auto* key = static_cast<const EvKeyboard*>(event);
    if (level->m_camera != nullptr &&
        CameraKey(key->m_keyCode, key->m_pressed, *level->m_camera, *level))
    {
        return true;
    }
    if (!key->m_pressed)
    {
        return false;
    }
    switch (key->m_keyCode)
    {
        case KEY_RELOAD:
            _removeFreeCamera();
            app.LoadLevel(level->m_name.c_str(), 0, 0, false, true, 0, false, 0, 0);
            app.ShowStatubBar(false);
            return true;
        case KEY_FREE_CAMERA:
            _toggleFreeCamera();
            return true;
        case KEY_FREE_CAMERA_OFF:
            _removeFreeCamera();
            return true;
        case KEY_ONLINE_DROP:
        case KEY_ONLINE_DROP_TOO:
            if (!IsOnlineGame() || app.m_objectManager == nullptr)
            {
                return false;
            }
            app.m_objectManager->DeleteRandomOnlineObject();
            app.m_objectManager->ForceFullUpdate();
            return true;
        case KEY_SAVE_QUESTS:
            _saveQuests();
            return true;
        case KEY_LOAD_QUESTS:
            LoadQuestSaveFile(QUEST_SAVE_NAME);
            return true;
        default:
            return false;
    }
}

void Console::_toggleFreeCamera()
{
    if (m_freeCamera != nullptr)
    {
        _removeFreeCamera();
        return;
    }
    Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    ferrix::scene::CSceneManager* scene = SceneOfDevice();
    ferrix::scene::ICameraSceneNode* levelNode =
        level != nullptr && level->m_camera != nullptr ? level->m_camera->GetCameraNode() : nullptr;
    if (scene == nullptr || levelNode == nullptr)
    {
        return;
    }
    auto* camera = dynamic_cast<ferrix::scene::ICameraSceneNode*>(
        scene->addSceneNode("cameraFPS", scene->getRootSceneNode()));
    if (camera == nullptr)
    {
        ferrix::os::Printer::log("Console: no free-flying camera", ferrix::ELL_WARNING);
        return;
    }
    m_freeCamera = camera;
    for (const auto& animator : camera->getAnimators())
    {
        if (auto* fps = dynamic_cast<ferrix::scene::ISceneNodeAnimatorCameraFPS*>(animator.get()))
        {
            fps->setRotateSpeed(FREE_ROTATE_SPEED);
            fps->setMoveSpeed(FREE_MOVE_SPEED / MS_PER_SECOND);
        }
    }
    const ferrix::core::vector3df target = levelNode->getTarget();
    const ferrix::core::vector3df from = levelNode->getAbsolutePosition();
    camera->setFarValue(FAR_PLANE);
    camera->setPosition(target + (from - target) * FREE_DISTANCE_FACTOR);
    camera->setUpVector(levelNode->getUpVector());
    camera->setFOV(levelNode->getFOV());
    camera->setAspectRatio(levelNode->getAspectRatio());
    camera->setTarget(target);
    camera->setInputReceiverEnabled(true);
    Singleton<Application>::s_inst.RegisterForVerizudeEvents(camera);
    scene->setActiveCamera(camera);
    const ferrix::core::vector3df at = camera->getPosition();
    ferrix::os::Printer::logf(ferrix::ELL_INFORMATION,
                              "Console: free-flying camera on at %.0f %.0f %.0f", at.x, at.y, at.z);
}

void Console::_removeFreeCamera()
{
    if (m_freeCamera == nullptr)
    {
        return;
    }
    const ferrix::core::vector3df at = m_freeCamera->getAbsolutePosition();
    ferrix::os::Printer::logf(ferrix::ELL_INFORMATION,
                              "Console: free-flying camera off at %.0f %.0f %.0f", at.x, at.y,
                              at.z);
    Singleton<Application>::s_inst.UnRegisterForVerizudeEvents(m_freeCamera.get());
    m_freeCamera->remove();
    m_freeCamera = nullptr;
    Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    ferrix::scene::CSceneManager* scene = SceneOfDevice();
    if (scene != nullptr && level != nullptr && level->m_camera != nullptr)
    {
        scene->setActiveCamera(level->m_camera->GetCameraNode());
    }
}

void Console::_saveQuests()
{
    const PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    const Character* character =
        players != nullptr ? players->GetPlayer(0, true).m_character : nullptr;
    const QuestSavegame* quests = character != nullptr ? character->SG_GetQuests() : nullptr;
    std::unique_ptr<SaveFileStream> file =
        quests != nullptr ? FileSystemIPhone::OfApplication()->openSavefile(QUEST_SAVE_NAME, true)
                          : nullptr;
    if (file == nullptr)
    {
        return;
    }
    quests->SaveQuests(file.get());
    file.reset();
    ferrix::os::Printer::log("Console: quest progress saved to", QUEST_SAVE_NAME,
                             ferrix::ELL_INFORMATION);
}
