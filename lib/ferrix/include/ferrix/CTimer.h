#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/types.h"
#include "ferrix/os/Timer.h"

namespace ferrix
{

/// The device's object face of the engine timer ferrix::os::Timer; it has no state of its own.
/// Count 1 at construction, held by the device.
class CTimer : public IReferenceCounted
{
public:
    /// Real time in milliseconds.
    virtual core::u32 getRealTime() const { return os::Timer::getRealTime(); }
    /// Virtual time in milliseconds.
    virtual core::u32 getTime() const { return os::Timer::getTime(); }
    virtual void setTime(core::u32 timeMs) { os::Timer::setTime(timeMs); }
    /// Stops virtual time; stops nest, each needs its own start.
    virtual void stop() { os::Timer::stopTimer(); }
    virtual void start() { os::Timer::startTimer(); }
    virtual void setSpeed(core::f32 speed) { os::Timer::setSpeed(speed); }
    virtual core::f32 getSpeed() const { return os::Timer::getSpeed(); }
    virtual bool isStopped() const { return os::Timer::isStopped(); }
    /// Refreshes the cached real time and counts one tick.
    virtual void tick() { os::Timer::tick(); }
};

}  // namespace ferrix
