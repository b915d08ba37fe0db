#include "Game/Cameras/CameraOverview.h"

#include "Core/Application/Application.h"
#include "Core/EventManager/EventManager.h"
#include "Core/EventManager/InputEvents.h"
#include "Core/InputManager/InputManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Utils/Singleton.h"

#include "ferrix/IDevice.h"
#include "ferrix/core/quaternion.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"

#include <climits>
#include <cmath>

namespace
{

constexpr float OVERVIEW_FOV_RAD = 0.42963001f;
constexpr float OVERVIEW_ASPECT = 1.7777778f;
constexpr float OVERVIEW_NEAR = 15000.0f;
constexpr float OVERVIEW_FAR = 25000.0f;
constexpr float OVERVIEW_HEIGHT = 20000.0f;
constexpr float CLIP_HALF_DEPTH = 5000.0f;
constexpr float PAN_STEP = 100.0f;
constexpr float HEIGHT_SPEED = 100.0f;
/// Below this stick deflection the stick counts as centred.
constexpr float STICK_DEAD_ZONE = 0.5f;
/// The stick axes and the button that turns the stick into height control.
constexpr int STICK_AXIS_X = 2;
constexpr int STICK_AXIS_Y = 3;
constexpr int HEIGHT_BUTTON = 7;
constexpr float BUTTON_DOWN = 0.5f;

enum Key : std::uint32_t
{
    KEY_LEFT = 65,
    KEY_RIGHT = 68,
    KEY_BACK = 83,
    KEY_FORWARD = 87,
    KEY_UP = 69,
    KEY_DOWN = 81,
    KEY_STOP = 88,
};

Point3D<float> PlayerPosition()
{
    const Character* local =
        LocalPlayerCharacter(Singleton<Application>::s_inst.m_playerManager, true);
    return local != nullptr ? local->GetPosition() : Point3D<float>();
}

/// An axis of control mapped from its range onto -1 to 1.
float NormalisedAxis(const Control& control)
{
    const float range = control.max - control.min;
    return range != 0.0f ? (control.value - control.min) / range * 2.0f - 1.0f : 0.0f;
}

}  // namespace

CameraOverview::CameraOverview()
{
    const ferrix::IDevice* device = Singleton<Application>::s_inst.m_device.get();
    ferrix::scene::CSceneManager* scene = device != nullptr ? device->getSceneManager() : nullptr;
    if (scene == nullptr)
    {
        return;
    }
    m_camera = scene->addCameraSceneNode(nullptr, {}, {0.0f, 0.0f, 100.0f}, -1, false);
    m_pivot = m_camera;
    if (!m_camera)
    {
        return;
    }
    SetData(OVERVIEW_FOV_RAD, OVERVIEW_ASPECT, OVERVIEW_NEAR, OVERVIEW_FAR, true);
    m_camera->setUpVector({0.0f, 1.0f, 0.0f});
    m_camera->setTarget({0.0f, 0.0f, 0.0f});
    // The angle is 45 taken as radians, as the camera has always been set up.
    m_camera->setRotation(ferrix::core::quaternion(0.0f, std::sin(45.0f), 0.0f, std::cos(45.0f)));
    m_camera->setPosition({0.0f, 0.0f, OVERVIEW_HEIGHT});
}

CameraOverview::~CameraOverview()
{
    if (s_activeCamera == this)
    {
        Deactivated();
    }
    if (m_camera)
    {
        m_camera->remove();
    }
}

void CameraOverview::Activated()
{
    m_panX = m_panY = m_heightSpeed = 0.0f;
    m_playerPosition = PlayerPosition();
    if (m_camera)
    {
        const ferrix::core::aabbox3df& box = Singleton<PFWorld>::s_inst.GetBox();
        const float middle = box.minEdge.z + (box.maxEdge.z - box.minEdge.z) * 0.5f;
        const float height = middle + OVERVIEW_HEIGHT;
        m_camera->setNearValue(height - CLIP_HALF_DEPTH);
        m_camera->setFarValue(height + CLIP_HALF_DEPTH);
        m_camera->setTarget({m_playerPosition.x, m_playerPosition.y, middle});
        MovePivot({m_playerPosition.x, m_playerPosition.y, height});
    }
    if (EventManager* events = Singleton<Application>::s_inst.m_eventManager)
    {
        (void)events->Attach(EV_KEYBOARD, this, INT_MAX);
    }
}

void CameraOverview::Deactivated()
{
    if (EventManager* events = Singleton<Application>::s_inst.m_eventManager)
    {
        (void)events->Detach(EV_KEYBOARD, this);
    }
}

bool CameraOverview::onEvent(const IEvent* event, const EventManager* manager)
{
    (void)manager;
    if (event == nullptr || event->getEventID() != EV_KEYBOARD)
    {
        return false;
    }
    const auto* key = static_cast<const EvKeyboard*>(event);
    switch (key->m_keyCode)
    {
        case KEY_LEFT:
        case KEY_RIGHT:
        case KEY_BACK:
        case KEY_FORWARD:
        case KEY_UP:
        case KEY_DOWN:
        case KEY_STOP:
            break;
        default:
            return false;
    }
    if (!key->m_pressed)
    {
        m_heightSpeed = 0.0f;
        return true;
    }
    switch (key->m_keyCode)
    {
        case KEY_LEFT:
            m_panX -= PAN_STEP;
            break;
        case KEY_RIGHT:
            m_panX += PAN_STEP;
            break;
        case KEY_BACK:
            m_panY -= PAN_STEP;
            break;
        case KEY_FORWARD:
            m_panY += PAN_STEP;
            break;
        case KEY_UP:
            m_heightSpeed = HEIGHT_SPEED;
            break;
        case KEY_DOWN:
            m_heightSpeed = -HEIGHT_SPEED;
            break;
        default:
            m_panX = m_panY = m_heightSpeed = 0.0f;
            break;
    }
    return true;
}

void CameraOverview::UpdateGamepad()
{
    const Gamepad* pad = InputManager::GetInstance()->GetFirstConnectedGamepad();
    if (pad == nullptr)
    {
        return;
    }
    const Point2D<float> stick(NormalisedAxis(pad->m_controls[STICK_AXIS_X]),
                               NormalisedAxis(pad->m_controls[STICK_AXIS_Y]));
    const float d = std::sqrt(stick.x * stick.x + stick.y * stick.y);
    Point2D<float> v;
    if (d >= STICK_DEAD_ZONE)
    {
        v = Point2D<float>(stick.x / d, -stick.y / d);
        if (d < 1.0f)
        {
            v = v * ((d - STICK_DEAD_ZONE) * 2.0f);
        }
    }
    const Control& button = pad->m_controls[HEIGHT_BUTTON];
    if (button.value > BUTTON_DOWN)
    {
        m_heightSpeed = -HEIGHT_SPEED * v.y;
        return;
    }
    m_panX += PAN_STEP * v.x;
    m_panY += PAN_STEP * v.y;
    if (button.snapshotValue > BUTTON_DOWN)
    {
        m_heightSpeed = 0.0f;
    }
}

void CameraOverview::Update()
{
    CameraBase::Update();
    if (!m_pivot)
    {
        return;
    }
    UpdateGamepad();
    // Pans whose components cancel count as not panned: the camera is back over the player.
    if (m_panX + m_panY == 0.0f)
    {
        m_playerPosition = PlayerPosition();
    }
    const ferrix::core::vector3df& at = m_pivot->getPosition();
    const ferrix::core::vector3df target = m_camera->getTarget();
    MovePivot({m_playerPosition.x + m_panX, m_playerPosition.y + m_panY, at.z + m_heightSpeed});
    m_camera->setTarget(
        {m_playerPosition.x + m_panX, m_playerPosition.y + m_panY, target.z + m_heightSpeed});
}
