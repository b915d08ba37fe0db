#pragma once

#include <cstdint>

namespace platform
{

/// Time for the frame clock; tests give a manual one.
class IMonotonicClock
{
public:
    virtual ~IMonotonicClock() = default;

    /// Microseconds from an arbitrary fixed origin; never decreases.
    [[nodiscard]] virtual std::uint64_t nowUs() const = 0;
    /// Blocks the calling thread for durationUs microseconds.
    virtual void sleepUs(std::uint64_t durationUs) = 0;
};

/// The system's steady clock and a real sleep.
class SteadyClock : public IMonotonicClock
{
public:
    [[nodiscard]] std::uint64_t nowUs() const override;
    void sleepUs(std::uint64_t durationUs) override;
};

/// Stands in for a display link on a screen of refreshHz: while animating, a tick is due every
/// frameInterval refreshes. Ticks are never bunched up to catch up with lost time: a late tick
/// re-bases the schedule, as a display link skips the refreshes it missed. Main thread only.
class FrameClock
{
public:
    /// clock is not owned and must outlive this object; refreshHz below 1 counts as 60.
    explicit FrameClock(IMonotonicClock& clock, int refreshHz = 60);

    /// Refreshes per tick; a value below 1 is ignored. A running clock restarts at once.
    void setFrameInterval(int refreshes);
    [[nodiscard]] int frameInterval() const { return m_frameInterval; }
    /// Only stored: a display link paces by refreshes, not by this interval.
    void setAnimationInterval(double seconds) { m_animationIntervalS = seconds; }
    [[nodiscard]] double animationInterval() const { return m_animationIntervalS; }

    /// Starts ticking; the first tick is due at once. Nothing when already running.
    void startAnimation();
    /// Stops ticking. Nothing when stopped.
    void stopAnimation();
    [[nodiscard]] bool isAnimating() const { return m_animating; }

    /// Time between ticks in microseconds.
    [[nodiscard]] std::uint64_t tickPeriodUs() const;
    /// Sleeps until the next tick is due and schedules the one after; false at once (no sleep)
    /// while stopped.
    [[nodiscard]] bool waitForTick();

private:
    IMonotonicClock& m_clock;
    int m_refreshHz;
    int m_frameInterval = 1;
    double m_animationIntervalS = 1.0 / 60.0;
    bool m_animating = false;
    std::uint64_t m_nextTickUs = 0;
};

}  // namespace platform
