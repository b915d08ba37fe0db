#pragma once

#include "ferrix/core/types.h"

namespace ferrix::os
{

class IRealTimeClock;

/// Real time and the virtual game time, which runs at a speed relative to real time and can be
/// stopped in nested pairs. Virtual time only advances when tick (or a re-basing call) samples
/// real time. Main thread only.
class Timer
{
public:
    /// Real time in milliseconds, wrapping at 2^32.
    static core::u32 getRealTime();
    /// Real time in microseconds.
    static core::u64 getMicroSeconds();

    /// Replaces the real-time source; null restores the monotonic system clock. Not owned.
    static void setRealTimeClock(const IRealTimeClock* clock);
    /// Blocks the calling thread for timeMs milliseconds of real time, as the source sleeps.
    static void sleep(core::u32 timeMs);

    static void initTimer();
    static void tick();
    /// Virtual time in milliseconds.
    static core::u32 getTime();
    static void setTime(core::u32 time);
    static core::f32 getSpeed();
    /// Sets the speed of virtual time, keeping its current value; a negative speed is stored as 0.
    static void setSpeed(core::f32 speed);
    static bool isStopped();
    /// Freezes virtual time; each stop needs its own start.
    static void stopTimer();
    /// Undoes one stop; virtual time resumes where it stopped once all stops are undone.
    static void startTimer();

    static core::f32 VirtualTimerSpeed;
    static core::s32 VirtualTimerStopCounter;
    static core::u32 LastVirtualTime;
    static core::u32 StartRealTime;
    static core::u32 StaticTime;
    static core::u32 TickCount;

private:
    static core::u32 getElapsedVirtualTime();
};

}  // namespace ferrix::os
