#pragma once

#include "Netlink/INetClock.h"
#include "Netlink/allocHooks.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>

/// Blocks of the game allocator that are taken and not yet given back.
long NetTestLiveBlocks();

/// A clock the test moves by hand.
class ManualNetClock : public INetClock
{
public:
    [[nodiscard]] std::int64_t GetTimeOfDayMs() const override { return m_nowMs.load(); }
    void Advance(std::int64_t ms) { m_nowMs += ms; }

    std::atomic<std::int64_t> m_nowMs{1000};
};

/// Polls condition every millisecond for up to timeoutMs; true once it holds.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
        {
            return false;
        }
        struct timespec pause = {0, 1000000};
        nanosleep(&pause, nullptr);
    }
    return true;
}
