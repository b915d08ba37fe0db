#pragma once

#include <cstdint>

/// A countdown in milliseconds run by the frame time. Starts stopped at 0; reaching 0 does not
/// stop it. Main thread.
class TimerUtil
{
public:
    TimerUtil() = default;

    /// Sets the remaining time to ms and runs.
    void Start(std::uint32_t ms);
    /// When running, takes the application's frame time off the remaining time, not below 0.
    void Update();
    /// As Update, with the frame time given in milliseconds.
    void Update(std::uint32_t frameTimeMs);
    /// The remaining milliseconds.
    int GetRemainingTime() const { return m_remainingMs; }
    /// True until the first Start.
    bool IsStopped() const { return m_stopped; }

private:
    std::int32_t m_remainingMs = 0;
    bool m_stopped = true;
};
