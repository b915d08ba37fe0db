#include "ferrix/os/Timer.h"

#include "ferrix/os/IRealTimeClock.h"

#include <time.h>

namespace ferrix::os
{
namespace
{

const IRealTimeClock* s_realTimeClock = nullptr;

void systemSleep(core::u64 durationUs)
{
    timespec wait{};
    wait.tv_sec = static_cast<time_t>(durationUs / 1000000u);
    wait.tv_nsec = static_cast<long>(durationUs % 1000000u) * 1000L;
    // A signal cuts the sleep short; the remainder is slept again.
    while (nanosleep(&wait, &wait) != 0)
    {
    }
}

}  // namespace

void IRealTimeClock::sleepMicroSeconds(core::u64 durationUs) const
{
    systemSleep(durationUs);
}

core::f32 Timer::VirtualTimerSpeed = 1.0f;
core::s32 Timer::VirtualTimerStopCounter = 0;
core::u32 Timer::LastVirtualTime = 0;
core::u32 Timer::StartRealTime = 0;
core::u32 Timer::StaticTime = 0;
core::u32 Timer::TickCount = 0;

core::u64 Timer::getMicroSeconds()
{
    if (s_realTimeClock != nullptr)
    {
        return s_realTimeClock->getMicroSeconds();
    }
    // Monotonic, so that wall-clock adjustments never make frame times jump.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<core::u64>(now.tv_sec) * 1000000u +
           static_cast<core::u64>(now.tv_nsec) / 1000u;
}

core::u32 Timer::getRealTime()
{
    return static_cast<core::u32>(getMicroSeconds() / 1000u);
}

void Timer::setRealTimeClock(const IRealTimeClock* clock)
{
    s_realTimeClock = clock;
}

void Timer::sleep(core::u32 timeMs)
{
    const core::u64 durationUs = static_cast<core::u64>(timeMs) * 1000u;
    if (s_realTimeClock != nullptr)
    {
        s_realTimeClock->sleepMicroSeconds(durationUs);
        return;
    }
    systemSleep(durationUs);
}

core::u32 Timer::getElapsedVirtualTime()
{
    const core::u32 elapsed = StaticTime - StartRealTime;
    return static_cast<core::u32>(static_cast<core::f32>(elapsed) * VirtualTimerSpeed);
}

void Timer::initTimer()
{
    StaticTime = StartRealTime = getRealTime();
}

void Timer::tick()
{
    StaticTime = getRealTime();
    ++TickCount;
}

core::u32 Timer::getTime()
{
    if (VirtualTimerStopCounter != 0)
    {
        return LastVirtualTime;
    }
    return LastVirtualTime + getElapsedVirtualTime();
}

void Timer::setTime(core::u32 time)
{
    StaticTime = StartRealTime = getRealTime();
    LastVirtualTime = time;
}

core::f32 Timer::getSpeed()
{
    return VirtualTimerSpeed;
}

void Timer::setSpeed(core::f32 speed)
{
    LastVirtualTime = getTime();
    VirtualTimerSpeed = speed < 0.0f ? 0.0f : speed;
    StaticTime = StartRealTime = getRealTime();
}

bool Timer::isStopped()
{
    return VirtualTimerStopCounter != 0;
}

void Timer::stopTimer()
{
    if (VirtualTimerStopCounter == 0)
    {
        LastVirtualTime += getElapsedVirtualTime();
    }
    --VirtualTimerStopCounter;
}

void Timer::startTimer()
{
    if (++VirtualTimerStopCounter == 0)
    {
        StaticTime = StartRealTime = getRealTime();
    }
}

}  // namespace ferrix::os
