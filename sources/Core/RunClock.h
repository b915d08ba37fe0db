#pragma once

#include "ferrix/os/IRealTimeClock.h"
#include "platform/FrameClock.h"

#include <atomic>
#include <cstdint>

/// The one clock of a run: the frame clock paces by it and the engine's timer reads it (it is
/// the timer's source while it lives), so the game, the engine and the frame pacing share one
/// time. It is the system's steady clock, or with a fixed step a clock that moves by exactly the
/// step after each frame and never waits: every frame then lasts the step, whatever the
/// machine's pace. Main thread only, but for reading the time (nowUs), which any thread may;
/// one at a time.
class RunClock : public platform::IMonotonicClock, public ferrix::os::IRealTimeClock
{
public:
    /// stepMs 0: the steady clock. Installs itself as the engine timer's source.
    explicit RunClock(std::uint32_t stepMs);
    /// Gives the engine timer back the system clock.
    ~RunClock() override;
    RunClock(const RunClock&) = delete;
    RunClock& operator=(const RunClock&) = delete;

    [[nodiscard]] std::uint64_t nowUs() const override;
    /// Sleeps on the steady clock; with a fixed step it returns at once.
    void sleepUs(std::uint64_t durationUs) override;
    [[nodiscard]] ferrix::core::u64 getMicroSeconds() const override { return nowUs(); }
    void sleepMicroSeconds(ferrix::core::u64 durationUs) const override;

    /// After each frame: a fixed-step clock moves on by its step; the steady one ignores it.
    void FrameDone();

    /// Waits durationUs of wall time whichever the clock, for a loop that has nothing to do
    /// (the run's time does not move).
    void Nap(std::uint64_t durationUs) { m_steady.sleepUs(durationUs); }
    /// After a frame that showed what another process makes at the wall's pace (a browser's
    /// page): a fixed-step clock waits its step of wall time, so that input given by frame meets
    /// the page as in a paced run; the steady clock has kept the pace already.
    void KeepWallPace();

private:
    /// Sleeping on it changes nothing of it.
    mutable platform::SteadyClock m_steady;
    /// 0 for the steady clock.
    std::uint64_t m_stepUs;
    /// Written by the main thread after each frame, read by the sound engine's threads too.
    std::atomic<std::uint64_t> m_fixedNowUs{0};
};
