#include "Game/Cameras/ZoomHandler.h"

#include "Core/Application/Application.h"
#include "Core/EventManager/EventManager.h"
#include "Core/IO/IOEvents.h"
#include "Game/Cameras/CameraLevel.h"
#include "Utils/Singleton.h"

#include "ferrix/IDevice.h"
#include "ferrix/video/IVideoDriver.h"

#include <algorithm>
#include <cmath>

namespace
{

/// Map offset per touch unit of a one-finger drag.
constexpr float DRAG_FACTOR = 50.0f;

float Distance(short a1, short b1, short a2, short b2)
{
    const float da = static_cast<float>(a1 - a2);
    const float db = static_cast<float>(b1 - b2);
    return std::sqrt(da * da + db * db);
}

}  // namespace

ZoomHandler::ZoomHandler()
{
    TakeScale();
    if (EventManager* events = Singleton<Application>::s_inst.m_eventManager)
    {
        (void)events->Attach(EV_TOUCH_SCREEN_PRESS, this, 0);
        (void)events->Attach(EV_TOUCH_SCREEN_MOVE, this, 0);
    }
}

ZoomHandler::~ZoomHandler()
{
    if (EventManager* events = Singleton<Application>::s_inst.m_eventManager)
    {
        (void)events->Detach(EV_TOUCH_SCREEN_PRESS, this);
        (void)events->Detach(EV_TOUCH_SCREEN_MOVE, this);
    }
}

void ZoomHandler::TakeScale()
{
    const ferrix::IDevice* device = Singleton<Application>::s_inst.m_device.get();
    const ferrix::video::IVideoDriver* driver =
        device != nullptr ? device->getVideoDriver() : nullptr;
    const auto target = driver != nullptr ? driver->getCurrentRenderTarget() : nullptr;
    if (!target)
    {
        return;
    }
    const int larger = std::max(target->getSize().width, target->getSize().height);
    m_scale = larger > 0 ? 1.0f / static_cast<float>(larger) : 0.0f;
}

void ZoomHandler::setCamera(CameraLevel* camera)
{
    m_camera = camera;
    TakeScale();
}

void ZoomHandler::ResetZoom()
{
    if (m_camera == nullptr)
    {
        return;
    }
    m_camera->m_zoomLimit = 1.0f;
    m_camera->m_zoom = 0.0f;
}

bool ZoomHandler::onEvent(const IEvent* event, const EventManager* manager)
{
    (void)manager;
    if (event == nullptr || m_camera == nullptr || !m_camera->m_mapCamera)
    {
        return false;
    }
    if (event->getEventID() == EV_TOUCH_SCREEN_PRESS)
    {
        const auto* press = static_cast<const EvTouchScreenPress*>(event);
        return OnPress(press->m_position.x, press->m_position.y, press->m_touchId,
                       press->m_pressed);
    }
    if (event->getEventID() == EV_TOUCH_SCREEN_MOVE)
    {
        const auto* move = static_cast<const EvTouchScreenMove*>(event);
        return OnMove(move->m_position.x, move->m_position.y, move->m_touchId);
    }
    return false;
}

bool ZoomHandler::OnPress(short a, short b, long id, bool pressed)
{
    if (pressed)
    {
        if (m_mapTouchFilter && !m_mapTouchFilter(b, a))
        {
            return false;
        }
        m_fingers[id] = Touch{a, b, a, b};
    }
    else
    {
        m_fingers.erase(id);
    }
    return m_fingers.size() > 1;
}

bool ZoomHandler::OnMove(short a, short b, long id)
{
    Touch& touch = m_fingers[id];
    if (touch.lastA == 0 && touch.lastB == 0)
    {
        touch.lastA = a;
        touch.lastB = b;
    }
    touch.currentA = a;
    touch.currentB = b;
    bool consumed = false;
    if (m_fingers.size() >= 2)
    {
        // The two lowest touch ids drive the pinch.
        const Touch& first = m_fingers.begin()->second;
        const Touch& second = std::next(m_fingers.begin())->second;
        const float now =
            Distance(first.currentA, first.currentB, second.currentA, second.currentB);
        const float before = Distance(first.lastA, first.lastB, second.lastA, second.lastB);
        m_camera->m_zoom += (now - before) * m_scale;
        consumed = true;
    }
    else
    {
        const float dA = static_cast<float>(a - touch.lastA);
        const float dB = static_cast<float>(b - touch.lastB);
        m_camera->m_mapOffset.y += dA * DRAG_FACTOR;
        m_camera->m_mapOffset.x -= dB * DRAG_FACTOR;
    }
    touch.lastA = a;
    touch.lastB = b;
    return consumed;
}
