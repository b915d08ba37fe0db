#pragma once

#include <chrono>
#include <cstdio>
#include <optional>

namespace testing_support
{

/// Measures how long the calling thread waited on something other than a processor (a socket,
/// a lock, a sleep) since the object was made: the wall time less what the kernel's scheduler
/// statistics count as running and as ready to run but held back for a processor. A stall check
/// built on it holds on a loaded machine, where a thread waits for a processor as long as the
/// others keep it, and still sees a wait on a peer. Without the statistics (a kernel built
/// without them) it is the wall time.
class BlockedTime
{
public:
    using Clock = std::chrono::steady_clock;

    BlockedTime() : m_wall(Clock::now()), m_scheduled(ScheduledNs()) {}

    [[nodiscard]] std::chrono::nanoseconds Elapsed() const
    {
        const Clock::duration wall = Clock::now() - m_wall;
        const std::optional<long long> scheduled = ScheduledNs();
        if (!scheduled || !m_scheduled)
        {
            return wall;
        }
        const std::chrono::nanoseconds blocked =
            wall - std::chrono::nanoseconds(*scheduled - *m_scheduled);
        return blocked.count() > 0 ? blocked : std::chrono::nanoseconds(0);
    }

private:
    /// The nanoseconds this thread has run and waited to run since it started, from
    /// /proc/thread-self/schedstat ("<running ns> <waiting ns> <time slices>").
    static std::optional<long long> ScheduledNs()
    {
        std::FILE* file = std::fopen("/proc/thread-self/schedstat", "r");
        if (file == nullptr)
        {
            return std::nullopt;
        }
        long long running = 0;
        long long waiting = 0;
        const bool read = std::fscanf(file, "%lld %lld", &running, &waiting) == 2;
        std::fclose(file);
        return read ? std::optional<long long>(running + waiting) : std::nullopt;
    }

    Clock::time_point m_wall;
    std::optional<long long> m_scheduled;
};

}  // namespace testing_support
