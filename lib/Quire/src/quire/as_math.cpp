// The Math object.
#include "quire/as_math.h"

#include "quire/as_object.h"
#include "quire/fn_call.h"
#include "quire/qu_random.h"

#include <cmath>
#include <limits>

namespace quire
{

namespace
{

void set_number(const fn_call& call, double value)
{
    if (call.result != nullptr)
    {
        call.result->set_double(value);
    }
}

double number_arg(const fn_call& call, int n)
{
    return call.arg(n).to_number();
}

}  // namespace

void math_fabs(const fn_call& call)
{
    set_number(call, std::fabs(number_arg(call, 0)));
}

void math_random(const fn_call& call)
{
    set_number(call, static_cast<double>(qu_random::next_random()) /
                         static_cast<double>(std::numeric_limits<std::uint32_t>::max()));
}

void math_round(const fn_call& call)
{
    set_number(call, std::floor(number_arg(call, 0) + 0.5));
}

void math_atan2(const fn_call& call)
{
    set_number(call, std::atan2(number_arg(call, 0), number_arg(call, 1)));
}

void math_max(const fn_call& call)
{
    const double first = number_arg(call, 0);
    const double second = number_arg(call, 1);
    set_number(call, first > second ? first : second);
}

void math_min(const fn_call& call)
{
    const double first = number_arg(call, 0);
    const double second = number_arg(call, 1);
    set_number(call, first < second ? first : second);
}

void math_pow(const fn_call& call)
{
    set_number(call, std::pow(number_arg(call, 0), number_arg(call, 1)));
}

smart_ptr<as_object> math_init(player* owner)
{
    smart_ptr<as_object> math(new as_object(owner));
    static constexpr struct
    {
        const char* name;
        double value;
    } CONSTANTS[] = {
        {"e", 2.718281828459045},        {"ln2", 0.6931471805599453},
        {"log2e", 1.4426950408889634},   {"ln10", 2.302585092994046},
        {"log10e", 0.4342944819032518},  {"pi", 3.141592653589793},
        {"sqrt1_2", 0.7071067811865476}, {"sqrt2", 1.4142135623730951},
    };
    for (const auto& constant : CONSTANTS)
    {
        math->builtin_member(qu_stringi(constant.name), as_value(constant.value));
    }
    static constexpr struct
    {
        const char* name;
        void (*entry)(const fn_call&);
    } FUNCTIONS[] = {
        {"abs", math_fabs},
        {"acos", [](const fn_call& c) { set_number(c, std::acos(number_arg(c, 0))); }},
        {"asin", [](const fn_call& c) { set_number(c, std::asin(number_arg(c, 0))); }},
        {"atan", [](const fn_call& c) { set_number(c, std::atan(number_arg(c, 0))); }},
        {"ceil", [](const fn_call& c) { set_number(c, std::ceil(number_arg(c, 0))); }},
        {"cos", [](const fn_call& c) { set_number(c, std::cos(number_arg(c, 0))); }},
        {"exp", [](const fn_call& c) { set_number(c, std::exp(number_arg(c, 0))); }},
        {"floor", [](const fn_call& c) { set_number(c, std::floor(number_arg(c, 0))); }},
        {"log", [](const fn_call& c) { set_number(c, std::log(number_arg(c, 0))); }},
        {"sin", [](const fn_call& c) { set_number(c, std::sin(number_arg(c, 0))); }},
        {"sqrt", [](const fn_call& c) { set_number(c, std::sqrt(number_arg(c, 0))); }},
        {"tan", [](const fn_call& c) { set_number(c, std::tan(number_arg(c, 0))); }},
        {"random", math_random},
        {"round", math_round},
        {"atan2", math_atan2},
        {"max", math_max},
        {"min", math_min},
        {"pow", math_pow},
    };
    for (const auto& function : FUNCTIONS)
    {
        as_value value;
        value.set_as_c_function(function.entry);
        math->builtin_member(qu_stringi(function.name), value);
    }
    return math;
}

}  // namespace quire
