#pragma once

#include <chrono>
#include <cstdio>
#include <optional>

namespace testing_support
{

/// What the kernel's scheduler statistics say of the calling thread since it started, from
/// /proc/thread-self/schedstat ("<running ns> <waiting ns> <time slices>"): the nanoseconds it
/// ran, and those it was ready to run but held back for a processor. None on a kernel built
/// without the statistics.
struct SchedulerTimes
{
    long long runningNs = 0;
    long long heldBackNs = 0;

    [[nodiscard]] static std::optional<SchedulerTimes> Read()
    {
        std::FILE* file = std::fopen("/proc/thread-self/schedstat", "r");
        if (file == nullptr)
        {
            return std::nullopt;
        }
        SchedulerTimes times;
        const bool read = std::fscanf(file, "%lld %lld", &times.runningNs, &times.heldBackNs) == 2;
        std::fclose(file);
        return read ? std::optional<SchedulerTimes>(times) : std::nullopt;
    }
};

/// A span of the calling thread's wall time, less what the scheduler statistics count in the
/// span: with Counting::BLOCKED_ONLY the time running and held back for a processor (what is
/// left is the time it waited on something else: a socket, a lock, a sleep); with
/// Counting::ALL_BUT_HELD_BACK the time held back only (what is left is how long the span takes
/// on an idle machine: its work and its waits). A stall check built on either holds on a loaded
/// machine, where a thread waits for a processor as long as the others keep it, and still sees
/// a wait on a peer. Without the statistics it is the wall time.
class ThreadTime
{
public:
    using Clock = std::chrono::steady_clock;
    enum class Counting
    {
        BLOCKED_ONLY,
        ALL_BUT_HELD_BACK,
    };

    explicit ThreadTime(Counting counting)
        : m_counting(counting), m_wall(Clock::now()), m_start(SchedulerTimes::Read())
    {
    }

    [[nodiscard]] std::chrono::nanoseconds Elapsed() const
    {
        const Clock::duration wall = Clock::now() - m_wall;
        const std::optional<SchedulerTimes> now = SchedulerTimes::Read();
        if (!now || !m_start)
        {
            return wall;
        }
        long long excluded = now->heldBackNs - m_start->heldBackNs;
        if (m_counting == Counting::BLOCKED_ONLY)
        {
            excluded += now->runningNs - m_start->runningNs;
        }
        const std::chrono::nanoseconds left = wall - std::chrono::nanoseconds(excluded);
        return left.count() > 0 ? left : std::chrono::nanoseconds(0);
    }

private:
    Counting m_counting;
    Clock::time_point m_wall;
    std::optional<SchedulerTimes> m_start;
};

/// How long the calling thread waited on something other than a processor since it was made.
class BlockedTime : public ThreadTime
{
public:
    BlockedTime() : ThreadTime(Counting::BLOCKED_ONLY) {}
};

/// How long the calling thread's span since it was made would take on an idle machine: its
/// wall time less the time it was held back for a processor.
class UnheldTime : public ThreadTime
{
public:
    UnheldTime() : ThreadTime(Counting::ALL_BUT_HELD_BACK) {}
};

}  // namespace testing_support
