#include "Core/IO/TouchScreenIPhone.h"

#include <cmath>
#include <cstdint>

namespace
{

short TruncateToShort(float value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 2147483648.0f)
    {
        return 0;
    }
    return static_cast<short>(static_cast<std::int32_t>(value));
}

Point2D<short> ToPoint(float x, float y)
{
    return Point2D<short>(TruncateToShort(x), TruncateToShort(y));
}

}  // namespace

TouchScreenIPhone::TouchScreenIPhone(float left, float top, float right, float bottom, float scale)
    : TouchScreenBase(TruncateToShort(right), TruncateToShort(bottom)),
      m_left(TruncateToShort(left)),
      m_right(TruncateToShort(right)),
      m_top(TruncateToShort(top)),
      m_bottom(TruncateToShort(bottom))
{
    m_scale = scale;
}

bool TouchScreenIPhone::isRegionPressed(const ferrix::core::rect<float>& region) const
{
    return TouchScreenBase::isRegionPressed(region);
}

long TouchScreenIPhone::getTouchIDInRegion(const ferrix::core::rect<float>& region) const
{
    return TouchScreenBase::getTouchIDInRegion(region);
}

// A ninth simultaneous touch gets no slot (-1): it is dropped here, so the eight tracked touches
// and the queue stay untouched.

void TouchScreenIPhone::touchBegan(float x, float y, double, int, float, float, long touch)
{
    const long id = getID(touch);
    if (id >= 0)
    {
        TouchScreenBase::touchBegan(ToPoint(x, y), id);
    }
}

void TouchScreenIPhone::touchMoved(float x, float y, double, int, float, float, long touch)
{
    const long id = getID(touch);
    if (id >= 0)
    {
        TouchScreenBase::touchMoved(ToPoint(x, y), id);
    }
}

void TouchScreenIPhone::touchEnded(float x, float y, double, int, float, float, long touch)
{
    const long id = getID(touch);
    if (id >= 0)
    {
        TouchScreenBase::touchEnded(ToPoint(x, y), id);
    }
}

void TouchScreenIPhone::touchCancelled(float x, float y, double, int, float, float, long touch)
{
    const long id = getID(touch);
    if (id >= 0)
    {
        TouchScreenBase::touchCancelled(ToPoint(x, y), id);
    }
}
