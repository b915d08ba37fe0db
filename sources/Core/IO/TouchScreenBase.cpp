#include "Core/IO/TouchScreenBase.h"

#include "Core/Application/Application.h"
#include "Core/EventManager/EventManager.h"
#include "Core/IO/IOEvents.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

constexpr std::int32_t RECORD_BEGAN = 0;
constexpr std::int32_t RECORD_MOVED = 1;
constexpr std::int32_t RECORD_ENDED = 2;
/// A swipe needs this much horizontal travel from the first position...
constexpr int SWIPE_MIN_X = 12;
/// ...while staying this close to it vertically.
constexpr int SWIPE_MAX_Y = 4;

/// Truncated toward zero to 16 bits; out-of-range values keep their low 16 bits.
short ToShort(float value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 2147483648.0f)
    {
        return 0;
    }
    return static_cast<short>(static_cast<std::int32_t>(value));
}

bool Contains(const ferrix::core::rect<float>& region, Point2D<short> point)
{
    const float x = point.x;
    const float y = point.y;
    return region.upperLeftCorner.x <= x && x <= region.lowerRightCorner.x &&
           region.upperLeftCorner.y <= y && y <= region.lowerRightCorner.y;
}

}  // namespace

TouchScreenBase::TouchScreenBase(short width, short height)
    : m_queue(QUEUE_SIZE), m_width(width), m_height(height)
{
}

Rct<short> TouchScreenBase::getDimension() const
{
    const short left = getLeftBound();
    const short right = getRightBound();
    const short top = getTopBound();
    const short bottom = getBottomBound();
    return Rct<short>(std::min(left, right), std::min(top, bottom), std::max(left, right),
                      std::max(top, bottom));
}

void TouchScreenBase::getDimension(Rct<short>& out) const
{
    out.left = getLeftBound();
    out.top = getTopBound();
    out.right = getRightBound();
    out.bottom = getBottomBound();
}

// ---- Platform callbacks ----

long TouchScreenBase::getID(long touch)
{
    for (long id = 0; id < MAX_TOUCHES; ++id)
    {
        if (m_slots[id].handle == touch)
        {
            return id;
        }
    }
    for (long id = 0; id < MAX_TOUCHES; ++id)
    {
        if (!m_slots[id].active)
        {
            m_slots[id].handle = touch;
            return id;
        }
    }
    return -1;
}

void TouchScreenBase::touchBegan(const Point2D<short>& position, long id)
{
    if (!IsValidId(id))
    {
        return;
    }
    Slot& slot = m_slots[id];
    if (id >= m_scanCount)
    {
        m_scanCount = static_cast<std::int32_t>(id) + 1;
    }
    if (!slot.active)
    {
        slot.swipe = 0;
        slot.first = position;
    }
    slot.previous = slot.current;
    slot.current = position;
    slot.active = true;
    slot.phase = 0;
    Queue(RECORD_BEGAN, position, id);
}

void TouchScreenBase::touchMoved(const Point2D<short>& position, long id)
{
    if (!IsValidId(id))
    {
        return;
    }
    Slot& slot = m_slots[id];
    if (slot.active)
    {
        slot.previous = slot.current;
        slot.current = position;
        slot.phase = 1;
        if (slot.swipe == 0 && std::abs(slot.first.x - position.x) >= SWIPE_MIN_X &&
            std::abs(slot.first.y - position.y) <= SWIPE_MAX_Y)
        {
            slot.swipe = slot.first.x < position.x ? 2 : 1;
        }
    }
    Queue(RECORD_MOVED, position, id);
}

void TouchScreenBase::EndTouch(const Point2D<short>& position, long id)
{
    if (!IsValidId(id))
    {
        return;
    }
    Slot& slot = m_slots[id];
    slot.handle = -1;
    slot.active = false;
    slot.phase = 2;
    if (id == m_scanCount - 1)
    {
        m_scanCount = static_cast<std::int32_t>(id);
    }
    Queue(RECORD_ENDED, position, id);
}

void TouchScreenBase::touchEnded(const Point2D<short>& position, long id)
{
    EndTouch(position, id);
}

void TouchScreenBase::touchCancelled(const Point2D<short>& position, long id)
{
    EndTouch(position, id);
}

void TouchScreenBase::Queue(std::int32_t type, Point2D<short> position, long id)
{
    if ((m_writeIndex + 1) % QUEUE_SIZE == m_readIndex)
    {
        return;
    }
    // Coalesce with the newest pending record of the same touch when that one is a move: a run
    // of moves reaches the game as one, and an end replaces the move before it.
    for (std::uint32_t index = m_writeIndex; index != m_readIndex;)
    {
        index = (index + QUEUE_SIZE - 1) % QUEUE_SIZE;
        _QueuedEvent& pending = m_queue[index];
        if (pending.id != id)
        {
            continue;
        }
        if (pending.type == RECORD_MOVED)
        {
            pending.type = type;
            pending.position = position;
            return;
        }
        break;
    }
    m_queue[m_writeIndex] = _QueuedEvent{type, position, id};
    m_writeIndex = (m_writeIndex + 1) % QUEUE_SIZE;
}

// ---- Frame ----

Point2D<short> TouchScreenBase::Transform(Point2D<short> position) const
{
    int x = position.x;
    int y = position.y;
    switch (m_orientation)
    {
        case 1:
            y = m_height - y;
            break;
        case 2:
            x = m_width - x;
            y = m_height - y;
            break;
        case 3:
            x = m_width - x;
            break;
        default:
            break;
    }
    return Point2D<short>(ToShort(static_cast<float>(x) * m_scale),
                          ToShort(static_cast<float>(y) * m_scale));
}

void TouchScreenBase::ProcessEvents()
{
    EventManager* events = Singleton<Application>::s_inst.m_eventManager;
    while (m_readIndex != m_writeIndex)
    {
        const _QueuedEvent record = m_queue[m_readIndex];
        m_readIndex = (m_readIndex + 1) % QUEUE_SIZE;
        if (events == nullptr)
        {
            continue;
        }
        const Point2D<short> position = Transform(record.position);
        if (record.type == RECORD_MOVED)
        {
            events->Raise(EvTouchScreenMove(position, record.id));
        }
        else
        {
            events->Raise(EvTouchScreenPress(position, record.id, record.type == RECORD_BEGAN));
        }
    }
}

void TouchScreenBase::update(double frameTime)
{
    (void)frameTime;
    for (std::int32_t id = 0; id < MAX_TOUCHES; ++id)
    {
        if (m_slots[id].active)
        {
            m_scanCount = id + 1;
        }
    }
}

// ---- Queries ----

bool TouchScreenBase::isRegionPressed(const ferrix::core::rect<float>& region) const
{
    for (std::int32_t id = 0; id < m_scanCount && id < MAX_TOUCHES; ++id)
    {
        const Slot& slot = m_slots[id];
        if (slot.active && slot.phase == 0 && Contains(region, Transform(slot.current)))
        {
            return true;
        }
    }
    return false;
}

long TouchScreenBase::getTouchIDInitiatedInRegion(const ferrix::core::rect<float>& region) const
{
    for (std::int32_t id = 0; id < m_scanCount && id < MAX_TOUCHES; ++id)
    {
        if (m_slots[id].active && Contains(region, m_slots[id].first))
        {
            return id;
        }
    }
    return -1;
}

long TouchScreenBase::getTouchIDInRegion(const ferrix::core::rect<float>& region) const
{
    for (std::int32_t id = 0; id < m_scanCount && id < MAX_TOUCHES; ++id)
    {
        if (m_slots[id].active && Contains(region, m_slots[id].current))
        {
            return id;
        }
    }
    return -1;
}

Point2D<short>* TouchScreenBase::getTouchPoint(long id)
{
    return IsValidId(id) && m_slots[id].active ? &m_slots[id].current : nullptr;
}

Point2D<short>* TouchScreenBase::getFirstTouchPoint(long id)
{
    return IsValidId(id) && m_slots[id].active ? &m_slots[id].first : nullptr;
}

Point2D<short> TouchScreenBase::getTouchDisplacement(long id) const
{
    if (!IsValidId(id) || !m_slots[id].active || m_slots[id].current == m_slots[id].first)
    {
        return Point2D<short>();
    }
    const Slot& slot = m_slots[id];
    return Point2D<short>(static_cast<short>(slot.current.x - slot.previous.x),
                          static_cast<short>(slot.current.y - slot.previous.y));
}

int TouchScreenBase::getSwipeDirection(long id) const
{
    return IsValidId(id) && m_slots[id].active ? m_slots[id].swipe : 0;
}

std::vector<long> TouchScreenBase::getTouchIDList() const
{
    std::vector<long> ids;
    for (long id = 0; id < MAX_TOUCHES; ++id)
    {
        if (m_slots[id].active)
        {
            ids.push_back(id);
        }
    }
    return ids;
}

bool TouchScreenBase::hasTouch()
{
    for (const Slot& slot : m_slots)
    {
        if (slot.active && slot.phase == 0)
        {
            return true;
        }
    }
    return false;
}
