#include "zell/ZellTime.h"

#include <atomic>
#include <ctime>

namespace zell
{
namespace
{

std::atomic<ZellClockFunc> s_clock{nullptr};

double MonotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

double _GetTime()
{
    ZellClockFunc clock = s_clock.load();
    return clock != nullptr ? clock() : MonotonicSeconds();
}

void SetZellClock(ZellClockFunc clock)
{
    s_clock.store(clock);
}

}  // namespace zell
