#include "quire/qu_timer.h"

#include <sys/time.h>
#include <time.h>

namespace quire
{
namespace qu_timer
{

namespace
{

std::int64_t (*s_systime_source)() = nullptr;

struct tm Local(std::int64_t t)
{
    const time_t seconds = static_cast<time_t>(t);
    struct tm fields
    {
    };
    localtime_r(&seconds, &fields);
    return fields;
}

}  // namespace

std::uint64_t get_ticks()
{
    struct timeval now
    {
    };
    gettimeofday(&now, nullptr);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
           static_cast<std::uint64_t>(now.tv_usec) / 1000u;
}

void set_systime_source(std::int64_t (*source)())
{
    s_systime_source = source;
}

std::int64_t get_systime()
{
    if (s_systime_source != nullptr)
    {
        return s_systime_source();
    }
    return static_cast<std::int64_t>(::time(nullptr));
}

double get_time(std::int64_t t)
{
    return static_cast<double>(t) * 1000.0;
}

int get_milli(std::int64_t)
{
    return 0;
}

int get_year(std::int64_t t)
{
    return Local(t).tm_year;
}

int get_fullyear(std::int64_t t)
{
    return Local(t).tm_year + 1900;
}

int get_month(std::int64_t t)
{
    return Local(t).tm_mon;
}

int get_date(std::int64_t t)
{
    return Local(t).tm_mday;
}

int get_day(std::int64_t t)
{
    return Local(t).tm_wday;
}

int get_hours(std::int64_t t)
{
    return Local(t).tm_hour;
}

int get_minutes(std::int64_t t)
{
    return Local(t).tm_min;
}

int get_seconds(std::int64_t t)
{
    return Local(t).tm_sec;
}

}  // namespace qu_timer
}  // namespace quire
