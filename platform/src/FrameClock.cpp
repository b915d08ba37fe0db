#include "platform/FrameClock.h"

#include <chrono>
#include <thread>

namespace platform
{

std::uint64_t SteadyClock::nowUs() const
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}

void SteadyClock::sleepUs(std::uint64_t durationUs)
{
    std::this_thread::sleep_for(std::chrono::microseconds(durationUs));
}

FrameClock::FrameClock(IMonotonicClock& clock, int refreshHz)
    : m_clock(clock), m_refreshHz(refreshHz < 1 ? 60 : refreshHz)
{
}

void FrameClock::setFrameInterval(int refreshes)
{
    if (refreshes < 1)
    {
        return;
    }
    m_frameInterval = refreshes;
    if (m_animating)
    {
        stopAnimation();
        startAnimation();
    }
}

void FrameClock::startAnimation()
{
    if (m_animating)
    {
        return;
    }
    m_animating = true;
    m_nextTickUs = m_clock.nowUs();
}

void FrameClock::stopAnimation()
{
    m_animating = false;
}

std::uint64_t FrameClock::tickPeriodUs() const
{
    return static_cast<std::uint64_t>(m_frameInterval) * 1000000u /
           static_cast<std::uint64_t>(m_refreshHz);
}

bool FrameClock::waitForTick()
{
    if (!m_animating)
    {
        return false;
    }
    const std::uint64_t now = m_clock.nowUs();
    if (now < m_nextTickUs)
    {
        m_clock.sleepUs(m_nextTickUs - now);
        m_nextTickUs += tickPeriodUs();
        return true;
    }
    // On time or late: tick now, and count the next period from now rather than from the
    // missed schedule, so a stall never turns into a burst of ticks.
    const std::uint64_t period = tickPeriodUs();
    m_nextTickUs = now - m_nextTickUs < period ? m_nextTickUs + period : now + period;
    return true;
}

}  // namespace platform
