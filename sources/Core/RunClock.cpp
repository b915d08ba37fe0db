#include "RunClock.h"

#include "ferrix/os/Timer.h"

RunClock::RunClock(std::uint32_t stepMs) : m_stepUs(static_cast<std::uint64_t>(stepMs) * 1000u)
{
    ferrix::os::Timer::setRealTimeClock(this);
}

RunClock::~RunClock()
{
    ferrix::os::Timer::setRealTimeClock(nullptr);
}

std::uint64_t RunClock::nowUs() const
{
    return m_stepUs != 0 ? m_fixedNowUs.load() : m_steady.nowUs();
}

void RunClock::sleepUs(std::uint64_t durationUs)
{
    sleepMicroSeconds(durationUs);
}

void RunClock::sleepMicroSeconds(ferrix::core::u64 durationUs) const
{
    // A fixed-step run's time moves only between frames: a wait could never end in it, and the
    // wall is none of the run's business.
    if (m_stepUs == 0)
    {
        m_steady.sleepUs(durationUs);
    }
}

void RunClock::FrameDone()
{
    m_fixedNowUs += m_stepUs;
}

void RunClock::KeepWallPace()
{
    if (m_stepUs != 0)
    {
        m_steady.sleepUs(m_stepUs);
    }
}
