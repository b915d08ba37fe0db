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
    return TouchFingers::Dispatch(
        event,
        [this](short a, short b, long id, bool pressed) { return OnPress(a, b, id, pressed); },
        [this](short a, short b, long id) { return OnMove(a, b, id); });
}

bool ZoomHandler::OnPress(short a, short b, long id, bool pressed)
{
    if (pressed)
    {
        if (m_mapTouchFilter && !m_mapTouchFilter(b, a))
        {
            return false;
        }
        m_fingers.Press(id, a, b);
    }
    else
    {
        m_fingers.Release(id);
    }
    return m_fingers.Count() > 1;
}

bool ZoomHandler::OnMove(short a, short b, long id)
{
    // A finger first seen moving is taken as if it went down there: off the map, or while the
    // legend covers it, it moves nothing.
    if (m_mapTouchFilter && !m_fingers.Has(id) && !m_mapTouchFilter(b, a))
    {
        return false;
    }
    FingerTrack& touch = m_fingers.Move(id, a, b);
    bool consumed = false;
    if (m_fingers.Count() >= 2)
    {
        // The two lowest touch ids drive the pinch.
        m_camera->m_zoom += m_fingers.PinchChange() * m_scale;
        consumed = true;
    }
    else
    {
        const float dA = static_cast<float>(a - touch.previousA);
        const float dB = static_cast<float>(b - touch.previousB);
        m_camera->m_mapOffset.y += dA * DRAG_FACTOR;
        m_camera->m_mapOffset.x -= dB * DRAG_FACTOR;
    }
    TouchFingers::Settle(touch);
    return consumed;
}
