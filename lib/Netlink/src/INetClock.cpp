#include "Netlink/INetClock.h"

#include <sys/time.h>

std::int64_t CSystemNetClock::GetTimeOfDayMs() const
{
    timeval now{};
    gettimeofday(&now, nullptr);
    // Wraps like the 32-bit time the library's peers use; only low-32-bit differences count.
    const std::uint32_t ms = static_cast<std::uint32_t>(now.tv_sec) * 1000u +
                             static_cast<std::uint32_t>(now.tv_usec / 1000);
    return static_cast<std::int32_t>(ms);
}
