// The Date class: a snapshot of the clock, read in local time.
#include "quire/as_date.h"

#include "quire/as_environment.h"
#include "quire/fn_call.h"
#include "quire/log.h"
#include "quire/qu_timer.h"

namespace quire
{

namespace
{

/// A getter: the field of this Date's time; undefined when this is not a Date.
template <class Field>
void date_getter(const fn_call& call, Field field)
{
    const as_date* date = cast_to<as_date>(call.this_ptr);
    if (date != nullptr && call.result != nullptr)
    {
        call.result->set_double(static_cast<double>(field(date->get_time())));
    }
}

}  // namespace

as_date::as_date(player* owner) : as_object(owner), m_time(qu_timer::get_systime()) {}

void as_global_date_ctor(const fn_call& call)
{
    if (call.nargs > 0)
    {
        log_error("Additional parameters are not supported yet\n");
    }
    const smart_ptr<as_date> date(
        new as_date(call.env != nullptr ? call.env->get_player() : nullptr));
    static constexpr struct
    {
        const char* name;
        void (*entry)(const fn_call&);
    } GETTERS[] = {
        {"getDate", [](const fn_call& c) { date_getter(c, qu_timer::get_date); }},
        {"getDay", [](const fn_call& c) { date_getter(c, qu_timer::get_day); }},
        {"getFullYear", [](const fn_call& c) { date_getter(c, qu_timer::get_fullyear); }},
        {"getHours", [](const fn_call& c) { date_getter(c, qu_timer::get_hours); }},
        {"getMilliseconds", [](const fn_call& c) { date_getter(c, qu_timer::get_milli); }},
        {"getMinutes", [](const fn_call& c) { date_getter(c, qu_timer::get_minutes); }},
        {"getMonth", [](const fn_call& c) { date_getter(c, qu_timer::get_month); }},
        {"getSeconds", [](const fn_call& c) { date_getter(c, qu_timer::get_seconds); }},
        {"getTime", [](const fn_call& c) { date_getter(c, qu_timer::get_time); }},
        {"getYear", [](const fn_call& c) { date_getter(c, qu_timer::get_year); }},
    };
    for (const auto& getter : GETTERS)
    {
        as_value value;
        value.set_as_c_function(getter.entry);
        date->builtin_member(qu_stringi(getter.name), value);
    }
    if (call.result != nullptr)
    {
        *call.result = as_value(date.get());
    }
}

}  // namespace quire
