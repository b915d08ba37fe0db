#pragma once

#include <cstdint>

namespace quire
{
namespace qu_timer
{

/// Milliseconds since the epoch from the system clock.
std::uint64_t get_ticks();
/// Seconds since the epoch: the C library's time, or the installed source.
std::int64_t get_systime();
/// Replaces the source of get_systime (tests install a fixed one); null restores the C library.
void set_systime_source(std::int64_t (*source)());

/// The calendar fields of t (seconds since the epoch) in the local time zone.
double get_time(std::int64_t t);  ///< t in milliseconds
int get_milli(std::int64_t t);    ///< always 0: times carry no milliseconds
int get_year(std::int64_t t);     ///< years since 1900
int get_fullyear(std::int64_t t);
int get_month(std::int64_t t);  ///< 0 to 11
int get_date(std::int64_t t);   ///< day of the month, 1 to 31
int get_day(std::int64_t t);    ///< day of the week, 0 Sunday
int get_hours(std::int64_t t);
int get_minutes(std::int64_t t);
int get_seconds(std::int64_t t);

}  // namespace qu_timer
}  // namespace quire
