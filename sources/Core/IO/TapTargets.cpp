#include "Core/IO/TapTargets.h"

#include "Core/EventManager/EventManager.h"
#include "Core/IO/IOEvents.h"

namespace
{

/// Above every touch receiver of the game (the console's is 15): what lies over the whole
/// screen takes its touches first.
constexpr int OVER_THE_SCREEN_PRIORITY = 20;

}  // namespace

TapTargets::TapTargets(EventManager* events) : m_events(events)
{
    if (m_events != nullptr)
    {
        (void)m_events->Attach(EV_TOUCH_SCREEN_PRESS, this, OVER_THE_SCREEN_PRIORITY);
        (void)m_events->Attach(EV_TOUCH_SCREEN_MOVE, this, OVER_THE_SCREEN_PRIORITY);
    }
}

TapTargets::~TapTargets()
{
    if (m_events != nullptr)
    {
        (void)m_events->Detach(EV_TOUCH_SCREEN_PRESS, this);
        (void)m_events->Detach(EV_TOUCH_SCREEN_MOVE, this);
    }
}

void TapTargets::add(const ferrix::core::rect<ferrix::core::s32>& screenPx)
{
    m_targets.push_back(screenPx);
}

int TapTargets::takeTapped()
{
    const int tapped = m_tapped;
    m_tapped = -1;
    return tapped;
}

int TapTargets::targetAt(int xPx, int yPx) const
{
    for (std::size_t i = 0; i < m_targets.size(); ++i)
    {
        if (m_targets[i].isPointInside(ferrix::core::position2d<ferrix::core::s32>(xPx, yPx)))
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool TapTargets::onEvent(const IEvent* event, const EventManager*)
{
    if (event->getEventID() != EV_TOUCH_SCREEN_PRESS)
    {
        return true;
    }
    // Touches arrive in the screen's pixels with the axes swapped (x down, y across).
    const auto* touch = static_cast<const EvTouchScreenPress*>(event);
    const int target = targetAt(touch->m_position.y, touch->m_position.x);
    if (touch->m_pressed)
    {
        m_pressed = target;
    }
    else
    {
        if (m_tapped < 0 && target >= 0 && target == m_pressed)
        {
            m_tapped = target;
        }
        m_pressed = -1;
    }
    return true;
}
